// Shared by the chat tests: a scripted peer that records every request and injects
// statuses, responses and events, and a listener that records its calls.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client.h"
#include "EventData.h"
#include "KeyObject.h"
#include "OperationResponse.h"
#include "StatusCode.h"
#include "ValueObject.h"

namespace ChatTest
{
	using namespace RelayKit::Common;
	using namespace RelayKit::Chat;
	using RelayKit::Relay::EventData;
	using RelayKit::Relay::OperationRequest;
	using RelayKit::Relay::OperationResponse;
	using Params = Dictionary<nByte, Object>;
	namespace Status = RelayKit::Relay::StatusCode;

	inline std::string narrow(const JString& s)
	{
		std::string out;
		for(unsigned int i = 0; i < s.length(); ++i)
			out += static_cast<unsigned int>(s.cstr()[i]) < 0x80 ? static_cast<char>(s.cstr()[i]) : '?';
		return out;
	}

	struct SentRequest
	{
		nByte code;
		Params parameters;
		bool reliable;
		nByte channel;
		bool encrypt;

		// The parameter keys in the order they were put.
		std::vector<int> keys() const
		{
			std::vector<int> out;
			for(unsigned int i = 0; i < parameters.getHashtable().getSize(); ++i)
				out.push_back(*static_cast<const nByte*>(parameters.getHashtable().getKeyAt(i).getData()));
			return out;
		}
		Object at(nByte key) const
		{
			const Object* value = parameters.getValue(key);
			return value ? *value : Object();
		}
	};

	class FakePeer : public Peer
	{
	public:
		FakePeer(RelayKit::Relay::RelayListener& listener, nByte protocol) : Peer(listener, protocol), mListener(listener) {}

		bool connect(const JString& address, const JString& applicationId) override
		{
			connects.push_back(narrow(address));
			appIds.push_back(narrow(applicationId));
			return acceptConnect;
		}
		void disconnect() override { ++disconnects; }
		void service(bool) override {}
		bool establishEncryption() override
		{
			++keyExchanges;
			return true;
		}
		bool opCustom(const OperationRequest& request, bool reliable, nByte channel, bool encrypt) override
		{
			if(!acceptOps)
				return false;
			sent.push_back({request.getOperationCode(), request.getParameters(), reliable, channel, encrypt});
			return true;
		}
		int getConnectionState() const override { return connectionState; }

		void status(int code) { mListener.onStatusChanged(code); }
		void respond(const OperationResponse& response) { mListener.onOperationResponse(response); }
		void event(const EventData& event) { mListener.onEvent(event); }

		const SentRequest& last() const { return sent.back(); }

		bool acceptConnect = true;
		bool acceptOps = true;
		int connectionState = 3;
		std::vector<std::string> connects;
		std::vector<std::string> appIds;
		int disconnects = 0;
		int keyExchanges = 0;
		std::vector<SentRequest> sent;
	private:
		RelayKit::Relay::RelayListener& mListener;
	};

	class RecordingListener : public Listener
	{
	public:
		void debugReturn(int level, const JString& line) override { logs.push_back(std::to_string(level) + " " + narrow(line)); }
		void onClientStateChange(int state) override { add("state", state); }
		void connectionErrorReturn(int code) override { add("connectionError", code); }
		void clientErrorReturn(int code) override { add("clientError", code); }
		void warningReturn(int code) override { add("warning", code); }
		void serverErrorReturn(int code) override { add("serverError", code); }
		void connectReturn(int code, const JString& text) override { add("connectReturn", code, narrow(text)); }
		void disconnectReturn() override { add("disconnectReturn"); }
		void subscribeChannelsReturn(const JVector<JString>& channels, const JVector<bool>& results) override
		{
			std::string text;
			for(unsigned int i = 0; i < channels.getSize(); ++i)
				text += narrow(channels[i]) + "=" + (i < results.getSize() ? (results[i] ? "1" : "0") : "?") + ";";
			add("subscribed", static_cast<int>(results.getSize()), text);
		}
		void unsubscribeChannelsReturn(const JVector<JString>& channels) override { add("unsubscribed", static_cast<int>(channels.getSize())); }
		void onUserStatusUpdate(const JString& user, int status, bool given, const Object& message) override
		{
			add("status", status, narrow(user) + (given ? ",given," : ",none,") + narrow(message.toString()));
		}
		void onChannelMessages(const JString& channel, const JVector<JString>& senders, const JVector<Object>& messages) override
		{
			add("messages", static_cast<int>(senders.getSize()), narrow(channel) + "," + std::to_string(messages.getSize()));
		}
		void onPrivateMessageReceived(const JString& sender, const Object& message, const JString& channel) override
		{
			add("private", 0, narrow(sender) + "," + narrow(message.toString()) + "," + narrow(channel));
		}

		bool logged(const std::string& text) const
		{
			return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
		}
		std::string callText() const
		{
			std::string out;
			for(const std::string& c : calls)
				out += c + " ";
			return out;
		}
		void clear()
		{
			calls.clear();
			logs.clear();
		}

		std::vector<std::string> calls;
		std::vector<std::string> logs;
	private:
		void add(const std::string& name, int value = 0, const std::string& text = "")
		{
			calls.push_back(name + "(" + std::to_string(value) + (text.empty() ? "" : "," + text) + ")");
		}
	};

	// A client on a scripted peer.
	struct FakeClient
	{
		explicit FakeClient(nByte protocol = 0, const wchar_t* appID = L"app-id-1")
			: client(listener, JString(appID), JString(L"1.0"),
				  [this](RelayKit::Relay::RelayListener& l, nByte p) {
					  auto made = std::make_unique<FakePeer>(l, p);
					  peer = made.get();
					  return std::unique_ptr<Peer>(std::move(made));
				  },
				  protocol)
		{
			client.setLogLevel(DebugLevel::ALL);
		}

		RecordingListener listener;
		FakePeer* peer = nullptr;
		Client client;
	};

	inline OperationResponse response(nByte code, short returnCode = 0, const char* text = "")
	{
		OperationResponse r(code, returnCode);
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
	inline Object bools(std::initializer_list<bool> list)
	{
		bool values[16] = {};
		int n = 0;
		for(bool b : list)
			values[n++] = b;
		return ValueObject<bool*>(values, n);
	}
	inline Object objects(std::initializer_list<Object> list)
	{
		std::vector<Object> v(list);
		return ValueObject<Object*>(v.data(), static_cast<int>(v.size()));
	}
	inline JVector<JString> names(std::initializer_list<const char*> list)
	{
		JVector<JString> out;
		for(const char* s : list)
			out.addElement(JString(s));
		return out;
	}
	inline EventData event(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters)
	{
		Params p;
		for(const auto& [key, v] : parameters)
			p.put(key, v);
		return EventData(code, p);
	}
}
