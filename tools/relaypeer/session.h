// Local relay peer: what one client connection carries, whatever the transport.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "EventData.h"
#include "Internal/ByteBuffer.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "Serializer.h"
#include "ValueObject.h"

namespace LocalRelay
{
	using RelayKit::Common::nByte;

	class Server;

	enum class Transport
	{
		UDP,
		TCP
	};

	// How the service answers a key exchange.
	enum class KeyExchangeMode
	{
		NORMAL,
		RETURN_ERROR,   // return code -1
		NO_PUBLIC_KEY   // return code 0 without the public key
	};

	struct InitInfo
	{
		bool received = false;
		bool text = false;            // the text form (with custom data)
		std::string applicationId;    // binary form: bytes 9-40 up to the first zero
		bool ipv6 = false;
		RelayKit::Common::Object customData;
		std::vector<std::uint8_t> bytes;
	};

	struct ReceivedOperation
	{
		nByte code = 0;
		RelayKit::Common::Dictionary<nByte, RelayKit::Common::Object> parameters;
		bool encrypted = false;
		bool reliable = true;
		nByte channel = 0;
		int messageBytes = 0;
	};

	// A parameter of another type than asked reads as absent.
	template<typename T>
	bool readParameter(const ReceivedOperation& operation, nByte key, T& out)
	{
		const RelayKit::Common::Object* value = operation.parameters.getValue(key);
		if(!value)
			return false;
		RelayKit::Common::ValueObject<T> view(*value);
		if(!view.getDataAddress())
			return false;
		out = view.getDataCopy();
		return true;
	}

	// The service's side of the message layer: init requests, operations, the key
	// exchange and encrypted bodies. The transports deliver whole client payloads to
	// onMessage and carry whatever transmit gets.
	class Session
	{
	public:
		Session(Server& server, int id, Transport transport);
		virtual ~Session();
		Session(const Session&) = delete;
		Session& operator=(const Session&) = delete;

		int id() const { return mId; }
		Transport transport() const { return mTransport; }
		const InitInfo& init() const { return mInit; }
		bool hasKey() const { return mHasKey; }
		const std::vector<ReceivedOperation>& operations() const { return mOperations; }
		// Payloads that were not understood (bad magic, undecryptable, malformed).
		int rejectedMessages() const { return mRejected; }
		bool isClosed() const { return mClosed; }

		// Sends a response or an event; encryption needs the exchanged key. The
		// reliability and the channel matter over UDP only.
		bool sendResponse(const RelayKit::Relay::OperationResponse& response, bool encrypt = false, bool reliable = true, nByte channel = 0);
		bool sendEvent(const RelayKit::Relay::EventData& event, bool encrypt = false, bool reliable = true, nByte channel = 0);
		// Any message bytes as they are.
		void sendRawMessage(const nByte* data, int length, bool reliable = true, nByte channel = 0) { transmit(data, length, reliable, channel); }
		// UDP: a disconnect command with the reason; TCP: the connection is closed.
		virtual void disconnect(nByte reason) = 0;
	protected:
		// One whole payload from the client.
		void onMessage(const nByte* data, int length, bool reliable, nByte channel);
		virtual void transmit(const nByte* message, int length, bool reliable, nByte channel) = 0;
		void close() { mClosed = true; }

		Server& mServer;
	private:
		void onInit(const nByte* data, int length);
		void onKeyExchange(const RelayKit::Relay::OperationRequest& request);
		bool sendBody(nByte messageType, const RelayKit::Common::Serializer& body, bool encrypt, bool reliable, nByte channel);

		int mId;
		Transport mTransport;
		InitInfo mInit;
		bool mHasKey = false;
		nByte mKey[32] = {};
		std::vector<ReceivedOperation> mOperations;
		int mRejected = 0;
		bool mClosed = false;
	};
}
