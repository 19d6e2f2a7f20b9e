// Shared by the chat tests: a scripted peer that records every request and injects
// statuses, responses and events, and a listener that records its calls.
#pragma once

#include "../Relay-cpp/ScriptedPeer.h"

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

	using KitTest::narrow;
	using KitTest::SentRequest;
	using KitTest::response;
	using KitTest::value;
	using KitTest::text;
	using KitTest::texts;

	// Adds a connection state that a test can set, so a status can be played against whatever
	// state the client will find when it asks the peer.
	class FakePeer : public KitTest::ScriptedPeer<Peer>
	{
	public:
		using ScriptedPeer::ScriptedPeer;
		int getConnectionState() const override { return connectionState; }

		int connectionState = 3;
	};

	// Turns each callback into one short line such as "state(7)" or "messages(2,A,2)", so a test
	// can compare the kind, the values and the order of calls as text. Log lines are kept apart
	// from them in logs.
	class RecordingListener : public Listener
	{
	public:
		// The level goes in front, as in "1 opSubscribe: ...", so a test can check the severity
		// together with the text.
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
			// Writes "A=1;B=0;" for channels A and B with results true and false. A channel beyond
			// the end of the results gets "?", so a listener call with lists of unequal length
			// shows up and reads nothing out of range.
			std::string text;
			for(unsigned int i = 0; i < channels.getSize(); ++i)
				text += narrow(channels[i]) + "=" + (i < results.getSize() ? (results[i] ? "1" : "0") : "?") + ";";
			add("subscribed", static_cast<int>(results.getSize()), text);
		}
		void unsubscribeChannelsReturn(const JVector<JString>& channels) override { add("unsubscribed", static_cast<int>(channels.getSize())); }
		void onUserStatusUpdate(const JString& user, int status, bool given, const Object& message) override
		{
			// "given" and "none" keep apart a status sent without a message and one whose message
			// merely looks empty.
			add("status", status, narrow(user) + (given ? ",given," : ",none,") + narrow(message.toString()));
		}
		void onChannelMessages(const JString& channel, const JVector<JString>& senders, const JVector<Object>& messages) override
		{
			// The sender count comes first and the message count last, so a mismatch between the
			// two lists would be visible in the recorded line.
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
		// Every call is followed by a space, the last one too, so expected texts end in a space
		// and no calls at all give an empty string.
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
		// The value is written even when the callback has none, which is why disconnectReturn
		// appears as "disconnectReturn(0)". An empty text is dropped together with its comma.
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
					  // The client owns the peer; this plain pointer is only for the test to drive
					  // it and is good only while the client keeps that peer.
					  peer = made.get();
					  return std::unique_ptr<Peer>(std::move(made));
				  },
				  protocol)
		{
			// Lets every level through, so tests can look for any log line the client writes after
			// construction.
			client.setLogLevel(DebugLevel::ALL);
		}

		// The order of these members matters. The client takes the listener by reference, and its
		// constructor already runs the lambda that sets peer. If peer stood after client, its
		// nullptr initializer would run later and wipe the pointer.
		RecordingListener listener;
		FakePeer* peer = nullptr;
		Client client;
	};

	// Copies the list into a plain array because std::vector<bool> has no bool pointer to pass.
	// The array has room for 16 values, so a longer list must not be given.
	inline Object bools(std::initializer_list<bool> list)
	{
		bool values[16] = {};
		int n = 0;
		for(bool b : list)
			values[n++] = b;
		return ValueObject<bool*>(values, n);
	}
	// Takes values of mixed types, as a message list may hold a text next to a number.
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
	// Builds an event as the relay would send it. Nothing is checked here, so a test can leave out
	// parameters or give them the wrong type on purpose.
	inline EventData event(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters)
	{
		Params p;
		for(const auto& [key, v] : parameters)
			p.put(key, v);
		return EventData(code, p);
	}
}
