// Realtime kit, peer layer: the peer over one TCP connection.
#pragma once

#include "Internal/Operation.h"
#include "Internal/PeerBase.h"
#include "JVector.h"

namespace RelayKit::Relay::Internal
{
	// TCP gives order and reliability: each message gets a 7-byte header and goes into
	// one outgoing queue; received messages are dispatched one per call; a small ping
	// keeps the connection alive and measures the round-trip time; a connection from
	// which nothing arrives for disconnectTimeout ends with 1040.
	//
	// Message: 0xFB, total length with the header (uint32), 0x00, 0x01, payload.
	// Ping: 0xF0 and the sender's clock (5 bytes). Ping answer: 0xF0, the server's
	// time and the echoed clock (9 bytes).
	class TPeer : public PeerBase
	{
	public:
		static constexpr Common::nByte MESSAGE_MAGIC = 0xFB;
		static constexpr Common::nByte PING_MAGIC = 0xF0;
		static constexpr int HEADER_BYTES = 7;
		static constexpr int PING_BYTES = 5;
		static constexpr int PING_ANSWER_BYTES = 9;

		TPeer(std::shared_ptr<PeerSettings> settings, Common::DebugLogger& logger, Common::nByte connectionProtocol);
		~TPeer() override;

		void onConnect(int error) override;
		void onReceiveData(const Common::nByte* data, int length, int error) override;
		void disconnect() override;
		void serviceBasic() override;
		bool sendOutgoingCommands() override;
		bool sendAcksOnly() override;
		bool dispatchIncomingCommands() override;
		void fetchServerTimestamp() override;
		int getQueuedIncomingReliableCount() const override { return static_cast<int>(mIncomingMessages.getSize()); }
		int getQueuedIncomingCount() const override { return static_cast<int>(mIncomingMessages.getSize()); }
		int getQueuedOutgoingCount() const override { return static_cast<int>(mOutgoingMessages.getSize()); }
	protected:
		void cleanup() override;
		void reset() override;
		void send(Common::nByte commandType, const Common::nByte* data, int length, Common::nByte channelId) override;
		bool serializeOperation(const OperationRequest& request, ByteBuffer& out, bool encrypt, Common::nByte messageType) override;
		void clearAllQueues() override;
		void onInternalResponseOne(const OperationResponse& response) override;
		void initCallback() override;
		RelayConnect* createConnection(RelayConnectListener* listener) override;

		void sendPing();
		void readPingAnswer(int serverTime, int sentClock);

		int mTimeOfLastSend = 0;
		// The init request went out and its answer is awaited (since mTimeOfLastAck).
		bool mInitSent = false;
		Common::JVector<Operation> mOutgoingMessages {40, 10};
		Common::JVector<Operation> mIncomingMessages {40, 10};
	};
}
