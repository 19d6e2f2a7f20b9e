// Shared by the kit clients' tests: a scripted peer over any client's peer class that
// records every request and injects statuses, responses and events, and the value makers
// the tests build replies with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "EventData.h"
#include "Internal/MessageBody.h"
#include "JString.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "RelayListener.h"
#include "ValueObject.h"

namespace KitTest
{
	using RelayKit::Common::Dictionary;
	using RelayKit::Common::JString;
	using RelayKit::Common::nByte;
	using RelayKit::Common::Object;
	using RelayKit::Common::ValueObject;

	// A test hands the scripted peer to a client, lets the client send and inspects the recorded
	// requests, then plays the server by calling status, respond or event. These go straight to
	// the listener on the caller's stack, so the client has reacted by the time they return.
	// Nothing is answered unasked: even an accepted connect reports no status until the test sends
	// one. feedRecords drives the same three calls from raw bytes.
	inline std::string narrow(const JString& s)
	{
		std::string out;
		for(unsigned int i = 0; i < s.length(); ++i)
			out += static_cast<unsigned int>(s.cstr()[i]) < 0x80 ? static_cast<char>(s.cstr()[i]) : '?';
		return out;
	}

	// The field order matters, because opCustom fills the struct by position.
	struct SentRequest
	{
		nByte code;
		Dictionary<nByte, Object> parameters;
		bool reliable;
		nByte channel;
		bool encrypt;

		bool has(nByte key) const { return parameters.contains(key); }
		// A missing key yields an empty object rather than a failure; has() tells the two apart.
		// The empty object is static because a reference to it is returned.
		const Object& at(nByte key) const
		{
			static const Object none;
			const Object* value = parameters.getValue(key);
			return value ? *value : none;
		}
		// The parameter keys in the order they were put.
		std::vector<int> keys() const
		{
			std::vector<int> out;
			// The cast is valid because the dictionary's keys are of type nByte.
			for(unsigned int i = 0; i < parameters.getHashtable().getSize(); ++i)
				out.push_back(*static_cast<const nByte*>(parameters.getHashtable().getKeyAt(i).getData()));
			return out;
		}
	};

	// PeerT must have a constructor taking a listener and a protocol, and virtual methods matching
	// the overrides. The listener is kept a second time here so that the injecting calls can reach
	// it.
	template<class PeerT>
	class ScriptedPeer : public PeerT
	{
	public:
		ScriptedPeer(RelayKit::Relay::RelayListener& listener, nByte protocol) : PeerT(listener, protocol), mListener(listener) {}

		bool connect(const JString& address, const JString& applicationId) override
		{
			connects.push_back(narrow(address));
			appIds.push_back(narrow(applicationId));
			// Attempts are recorded even when they are refused.
			return acceptConnect;
		}
		void disconnect() override { ++disconnects; }
		void service(bool) override { ++services; }
		bool establishEncryption() override
		{
			++keyExchanges;
			return true;
		}
		bool opCustom(const RelayKit::Relay::OperationRequest& request, bool reliable, nByte channel, bool encrypt) override
		{
			// A refused operation leaves no trace in sent, so countOf counts accepted ones only.
			if(!acceptOps)
				return false;
			sent.push_back({request.getOperationCode(), request.getParameters(), reliable, channel, encrypt});
			return true;
		}

		void status(int code) { mListener.onStatusChanged(code); }
		void respond(const RelayKit::Relay::OperationResponse& response) { mListener.onOperationResponse(response); }
		void event(const RelayKit::Relay::EventData& event) { mListener.onEvent(event); }

		// Needs at least one recorded request; on an empty list the behaviour is undefined.
		const SentRequest& last() const { return sent.back(); }
		int countOf(nByte code) const
		{
			return static_cast<int>(std::count_if(sent.begin(), sent.end(), [code](const SentRequest& r) { return r.code == code; }));
		}

		bool acceptConnect = true;
		bool acceptOps = true;
		std::vector<std::string> connects;
		std::vector<std::string> appIds;
		int disconnects = 0;
		int services = 0;
		int keyExchanges = 0;
		std::vector<SentRequest> sent;
	protected:
		RelayKit::Relay::RelayListener& mListener;
	};

	inline RelayKit::Relay::OperationResponse response(nByte code, short returnCode = 0, const char* text = "")
	{
		RelayKit::Relay::OperationResponse r(code, returnCode);
		r.setDebugMessage(text);
		return r;
	}

	template<typename T> Object value(const T& v) { return ValueObject<T>(v); }
	inline Object text(const char* s) { return ValueObject<JString>(JString(s)); }
	inline Object texts(std::initializer_list<const char*> list)
	{
		std::vector<JString> v;
		for(const char* s : list)
			v.emplace_back(s);
		return ValueObject<JString*>(v.data(), static_cast<int>(v.size()));
	}

	// Feeds a fuzzer's input to a scripted peer as up to 64 records of kind (1 byte), length
	// (2 bytes, big-endian) and body: kind & 3 = 0 an operation response, 1 an event, 2 a
	// status code, 3 other(kind >> 2, length) for the client's own operations.
	template<class Peer, class Other>
	void feedRecords(Peer& peer, const std::uint8_t* data, std::size_t size, Other other)
	{
		std::size_t at = 0;
		int records = 0;
		// Fewer than three bytes left cannot hold a header and end the loop.
		while(at + 3 <= size && records++ < 64)
		{
			const std::uint8_t kind = data[at];
			// The high byte comes first: 0x01 0x02 gives 258.
			const std::size_t length = (static_cast<std::size_t>(data[at + 1]) << 8) | data[at + 2];
			at += 3;
			// at is at most size here, so the subtraction cannot wrap. A record longer than the
			// remaining input ends the feeding.
			if(length > size - at)
				break;
			const std::uint8_t* body = data + at;
			at += length;
			switch(kind & 3)
			{
			case 0:
			{
				RelayKit::Relay::OperationResponse response(0, 0);
				// A body that cannot be decoded is dropped, and the next record still follows.
				if(RelayKit::Relay::Internal::MessageBody::readOperationResponse(body, static_cast<int>(length), response))
					peer.respond(response);
				break;
			}
			case 1:
			{
				RelayKit::Relay::EventData event(0);
				if(RelayKit::Relay::Internal::MessageBody::readEvent(body, static_cast<int>(length), event))
					peer.event(event);
				break;
			}
			case 2:
				// The two bytes are read as a signed number: 0xFF 0xFE gives -2. Shorter bodies
				// are ignored, and so are bytes past the second.
				if(length >= 2)
					peer.status(static_cast<short>((body[0] << 8) | body[1]));
				break;
			default:
				// The upper six bits choose the operation, 0 to 63: kind 0x17 has 3 in its low
				// bits and passes 5. The body is skipped; only its length is handed over.
				other(static_cast<std::uint8_t>(kind >> 2), length);
				break;
			}
		}
	}
}
