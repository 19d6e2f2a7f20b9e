// Publish to the own echo through the chat client (opPublishMessage, the relay's event 0
// through onEvent into the channel record and onChannelMessages), against a bare RelayPeer
// that sends the same publish request as a custom operation and waits for the same event,
// both authenticated on the same front end of the local relay's chat roles. One thread
// services the client and the relay in turn over 127.0.0.1 (UDP).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "BaseCharString.h"
#include "Client.h"
#include "EGTime.h"
#include "StatusCode.h"
#include "ValueObject.h"
#include "chat.h"

using namespace RelayKit::Common;
using RelayKit::Relay::EventData;
using RelayKit::Relay::OperationRequest;
using RelayKit::Relay::OperationResponse;
using Params = Dictionary<nByte, Object>;
namespace Status = RelayKit::Relay::StatusCode;

namespace
{
	constexpr const wchar_t* kChannel = L"c1";

	LocalRelay::Chat& relay()
	{
		// Made once by the first caller and never deleted, so both benchmarks use the same running
		// relay until the process ends.
		static LocalRelay::Chat* chat = [] {
			LocalRelay::ChatOptions options;
			options.backendKey = std::vector<std::uint8_t>(32, 'b');
			auto* made = new LocalRelay::Chat(options);
			if(!made->start())
				throw std::runtime_error("chat roles did not start");
			return made;
		}();
		return *chat;
	}

	// Alternates one client turn and one relay turn until done() holds. done() is tested first, so
	// a condition that is already met returns without servicing anything. The 30 second limit
	// covers the whole wait and ends in an exception rather than a hang.
	void pump(const std::function<bool()>& done, const std::function<void()>& serviceClient)
	{
		const int start = getTimeMilliseconds();
		while(!done())
		{
			if(getTimeMilliseconds() - start > 30000)
				throw std::runtime_error("no progress");
			serviceClient();
			relay().service(0);
		}
	}

	class Counting : public RelayKit::Chat::Listener
	{
	public:
		void debugReturn(int, const JString&) override {}
		void onClientStateChange(int) override {}
		void connectionErrorReturn(int) override {}
		void clientErrorReturn(int) override {}
		void warningReturn(int) override {}
		void serverErrorReturn(int) override {}
		// Three states: 0 while no answer has come, 1 for accepted, -1 for any error code. The
		// caller pumps until the value leaves 0 and then tests for 1, so a refusal ends the wait
		// at once instead of running into the time limit.
		void connectReturn(int errorCode, const JString&) override { connected = errorCode == 0 ? 1 : -1; }
		void disconnectReturn() override {}
		void subscribeChannelsReturn(const JVector<JString>&, const JVector<bool>&) override { ++subscribed; }
		void unsubscribeChannelsReturn(const JVector<JString>&) override {}
		void onUserStatusUpdate(const JString&, int, bool, const Object&) override {}
		// Counts callbacks, not the messages inside them. That is enough here because only one
		// publish is outstanding at a time.
		void onChannelMessages(const JString&, const JVector<JString>&, const JVector<Object>&) override { ++messages; }
		void onPrivateMessageReceived(const JString&, const Object&, const JString&) override {}
		int connected = 0;
		int subscribed = 0;
		long long messages = 0;
	};

	class Bare : public RelayKit::Relay::RelayListener
	{
	public:
		void debugReturn(int, const JString&) override {}
		void onOperationResponse(const OperationResponse& r) override { last = r; ++responses; }
		// Slot 0 counts CONNECT, 1 ENCRYPTION_ESTABLISHED, 2 DISCONNECT and 3 everything else.
		// These are counts rather than flags because the peer connects and disconnects twice, and
		// a waiter has to tell the second time from the first.
		void onStatusChanged(int code) override { ++statuses[code == Status::CONNECT ? 0 : code == Status::ENCRYPTION_ESTABLISHED ? 1 : code == Status::DISCONNECT ? 2 : 3]; }
		void onEvent(const EventData& e) override
		{
			// Event 0 is the published message coming back. Other codes are tallied apart, and the
			// subscribe step waits on that tally.
			if(e.getCode() == 0)
				++messages;
			else
				++others;
		}
		OperationResponse last {0, 0};
		int responses = 0;
		int statuses[4] = {};
		long long messages = 0;
		int others = 0;
	};

	Object textValue(const char* text)
	{
		return ValueObject<JString>(JString(text));
	}

	// Key 1 carries the channel and key 3 the message. The text must stay the same as the one in
	// BM_ChatClientPublishEcho, or the two sides would send payloads of different size.
	Params publishRequest()
	{
		Params p;
		p.put(1, ValueObject<JString>(JString(kChannel)));
		p.put(3, textValue("a clan chat line of ordinary length, thirty-odd words in all"));
		return p;
	}

	void BM_ChatClientPublishEcho(benchmark::State& state)
	{
		// Declared before the client, which is built on a reference to it, so it is destroyed
		// after the client.
		Counting listener;
		RelayKit::Chat::Client client(listener, JString(L"chat-app"), JString(L"1.0"));
		const auto serviceClient = [&] { client.service(); };
		RelayKit::Chat::AuthenticationValues values;
		values.setType(0).setParameters(JString(("token=" + relay().backendToken("alice", "c1", 3600)).c_str()));
		if(!client.connect(values, JString(relay().nameServerAddress(LocalRelay::Transport::UDP).c_str())))
			throw std::runtime_error("no connect");
		pump([&] { return listener.connected != 0; }, serviceClient);
		if(listener.connected != 1)
			throw std::runtime_error("not accepted");
		JVector<JString> channels;
		channels.addElement(JString(kChannel));
		// The echo is received as a channel message, so the subscription has to be confirmed
		// before the first publish.
		client.opSubscribe(channels);
		pump([&] { return listener.subscribed > 0; }, serviceClient);
		const Object message = textValue("a clan chat line of ordinary length, thirty-odd words in all");
		for(auto _ : state)
		{
			// The count is taken before publishing, so the echo can't slip in unnoticed. One round
			// is one publish and the wait for its echo, with nothing else in flight.
			const long long before = listener.messages;
			client.opPublishMessage(JString(kChannel), message);
			pump([&] { return listener.messages > before; }, serviceClient);
		}
		client.disconnect();
		// Disconnecting takes further service turns, so the client is pumped until it reports
		// state 9 before it and its listener go out of scope.
		pump([&] { return client.getState() == 9; }, serviceClient);
	}

	void BM_BarePeerPublishEcho(benchmark::State& state)
	{
		Bare listener;
		RelayKit::Relay::RelayPeer peer(listener, 0);
		const auto servicePeer = [&] { peer.service(); };
		// Connects and then exchanges keys, in that order, waiting for each status. It runs once
		// for the name server and once for the front end, so it compares against counts taken at
		// entry: if statuses[0] is already 1 on the second call, it waits for 2.
		const auto open = [&](const std::string& where) {
			const int connects = listener.statuses[0];
			const int keys = listener.statuses[1];
			if(!peer.connect(JString(where.c_str()), JString(L"chatapp")))
				throw std::runtime_error("no connect");
			pump([&] { return listener.statuses[0] > connects; }, servicePeer);
			peer.establishEncryption();
			pump([&] { return listener.statuses[1] > keys; }, servicePeer);
		};
		// Sends one request and pumps until the response count rises. Since no second request is
		// sent meanwhile, last holds the answer to this one. A nonzero return code throws, so
		// callers only see successful answers.
		const auto ask = [&](nByte code, const Params& parameters, bool encrypt) {
			const int before = listener.responses;
			peer.opCustom(OperationRequest(code, parameters), true, 0, encrypt);
			pump([&] { return listener.responses > before; }, servicePeer);
			if(listener.last.getReturnCode())
				throw std::runtime_error("refused");
			return listener.last;
		};
		open(relay().nameServerAddress(LocalRelay::Transport::UDP));
		Params auth;
		// Keys 217 and 216 take the values that the client benchmark passes through setType and
		// setParameters.
		auth.put(217, ValueObject<nByte>(0));
		auth.put(216, textValue(("token=" + relay().backendToken("bob", "c1", 3600)).c_str()));
		const OperationResponse named = ask(230, auth, true);
		// The name server's answer gives two things for the next connection: the secret under key
		// 221 and the front end's address under key 230. The number 230 serves both as the
		// operation code of the request and as this parameter key.
		const Object secret = named.getParameterByKey(221);
		const JString frontEnd = ValueObject<JString>(named.getParameterByKey(230)).getDataCopy();
		// Taken before the first disconnect and used for both. With ends at 0, the wait below
		// needs a count of 1 and the one at the end of the function a count of 2.
		const int ends = listener.statuses[2];
		peer.disconnect();
		pump([&] { return listener.statuses[2] > ends; }, servicePeer);
		open(frontEnd.toUTF8().cstr());
		Params pass;
		// The front end gets the secret from the first answer instead of the token.
		pass.put(221, secret);
		ask(230, pass, true);
		const JString names[] = {JString(kChannel)};
		Params subscribe;
		subscribe.put(0, ValueObject<JString*>(names, 1));
		// Sent without ask() because the confirmation is awaited as an event with a nonzero code,
		// not as an operation response.
		peer.opCustom(OperationRequest(0, subscribe), true, 0, false);
		pump([&] { return listener.others > 0; }, servicePeer);
		// Built once outside the loop, so a round measures sending and the echo, not assembling
		// the parameters.
		const OperationRequest publish(2, publishRequest());
		for(auto _ : state)
		{
			const long long before = listener.messages;
			peer.opCustom(publish, true, 0, false);
			pump([&] { return listener.messages > before; }, servicePeer);
		}
		peer.disconnect();
		pump([&] { return listener.statuses[2] > ends + 1; }, servicePeer);
	}
}

BENCHMARK(BM_ChatClientPublishEcho)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BarePeerPublishEcho)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
