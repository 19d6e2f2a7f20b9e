// The chat client's states against a scripted peer: ports and the peer's application
// id, the walk from the name server to the front end, refusals, statuses, and the
// relay's events (including malformed ones).
#include <gtest/gtest.h>

#include "ChatTestSupport.h"

using namespace ChatTest;

namespace
{
	// The token in the parameters is a fixed text that a later test searches the log for, to prove
	// it is never written there.
	AuthenticationValues tokenValues(const char* user = "u1")
	{
		AuthenticationValues v;
		v.setType(AuthenticationType::CUSTOM).setParameters(JString(L"token=tok123")).setUserID(JString(user));
		return v;
	}

	// From connect to state 7 on the front end.
	void toFrontEnd(FakeClient& f, const char* user = "u1")
	{
		// Plays the server's side of the whole walk: connect, keys, authenticate, the reply with a
		// secret and an address, disconnect, and the same again on the front end. A failed ASSERT
		// leaves only this helper and not the calling test, so when the walk breaks, the first
		// failure reported is the one to read.
		ASSERT_TRUE(f.client.connect(tokenValues(user), JString(L"ns.local")));
		f.peer->status(Status::CONNECT);
		ASSERT_EQ(f.client.getState(), ClientState::ConnectedToNameServer);
		f.peer->status(Status::ENCRYPTION_ESTABLISHED);
		ASSERT_EQ(f.peer->last().code, OperationCode::AUTHENTICATE);
		OperationResponse auth = response(OperationCode::AUTHENTICATE);
		auth.addParameter(ParameterCode::SECRET, text("sec456"));
		auth.addParameter(ParameterCode::ADDRESS, text("fe.local:9"));
		f.peer->respond(auth);
		ASSERT_EQ(f.client.getState(), ClientState::Authenticated);
		// The client asked for this disconnect itself after the reply. Only when it is reported
		// does it start the second connection, to the address it was given.
		f.peer->status(Status::DISCONNECT);
		ASSERT_EQ(f.client.getState(), ClientState::ConnectingToFrontEnd);
		// The count is taken before the connection opens, to show that CONNECT alone sends nothing
		// and that the established encryption then sends exactly one request.
		const size_t sent = f.peer->sent.size();
		f.peer->status(Status::CONNECT);
		ASSERT_EQ(f.peer->sent.size(), sent) << "the secret waits for the keys";
		f.peer->status(Status::ENCRYPTION_ESTABLISHED);
		ASSERT_EQ(f.peer->sent.size(), sent + 1);
		// On the front end the secret stands for the whole login: it is the only parameter, and it
		// goes out encrypted.
		ASSERT_EQ(f.peer->last().keys(), std::vector<int> {ParameterCode::SECRET});
		ASSERT_EQ(narrow(ValueObject<JString>(f.peer->last().at(ParameterCode::SECRET)).getDataCopy()), "sec456");
		ASSERT_TRUE(f.peer->last().encrypt);
		f.peer->respond(response(OperationCode::AUTHENTICATE));
		ASSERT_EQ(f.client.getState(), ClientState::ConnectedToFrontEnd);
	}

	// Plays the relay's answer to a subscription. The two lists may differ in length, which the
	// malformed cases make use of.
	void subscribe(FakeClient& f, std::initializer_list<const char*> channels, std::initializer_list<bool> results)
	{
		f.peer->event(event(EventCode::SUBSCRIBE, {{ParameterCode::CHANNELS, texts(channels)}, {ParameterCode::SUBSCRIBE_RESULTS, bools(results)}}));
	}

	// Returns the names in the client's own order, so comparisons also pin that channels stay in
	// the order they were joined.
	std::vector<std::string> publicNames(const Client& c)
	{
		std::vector<std::string> out;
		for(unsigned int i = 0; i < c.getPublicChannels().getSize(); ++i)
			out.push_back(narrow(c.getPublicChannels()[i]->getName()));
		return out;
	}
}

TEST(ChatClient, PortsAndThePeersApplicationId)
{
	struct Case
	{
		nByte protocol;
		const wchar_t* address;
		const char* expected;
	};
	// An address without a port gets the default of its protocol, 5058 for 0 and 4533 for 1. A
	// port already in the address is kept: "ns.local:7000" is the same for both.
	for(const Case& c : {Case {0, L"ns.local", "ns.local:5058"}, Case {1, L"ns.local", "ns.local:4533"}, Case {0, L"ns.local:7000", "ns.local:7000"},
			Case {1, L"ns.local:7000", "ns.local:7000"}})
	{
		FakeClient f(c.protocol, L"0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0");
		ASSERT_TRUE(f.client.connect(AuthenticationValues(), JString(c.address)));
		EXPECT_EQ(f.peer->connects.back(), c.expected);
		// The peer gets the application id with its dashes removed, 32 characters instead of 36,
		// while the authenticate request below carries it unchanged.
		EXPECT_EQ(f.peer->appIds.back(), "0b1c2d3e4f5061728394a5b6c7d8e9f0");
		EXPECT_EQ(f.client.getState(), ClientState::ConnectingToNameServer);
		f.peer->status(Status::CONNECT);
		f.peer->status(Status::ENCRYPTION_ESTABLISHED);
		EXPECT_EQ(narrow(ValueObject<JString>(f.peer->last().at(ParameterCode::APPLICATION_ID)).getDataCopy()), "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0");
		EXPECT_EQ(narrow(ValueObject<JString>(f.peer->last().at(ParameterCode::REGION)).getDataCopy()), "EU");
	}
	EXPECT_EQ(narrow(Client::getDefaultNameServerAddress()), "localhost");

	FakeClient refused;
	// The peer exists from construction on, so it can be told to refuse before the first connect.
	// A refused connect is reported by the return value alone: the state stays Uninitialized and
	// the listener hears nothing.
	refused.peer->acceptConnect = false;
	EXPECT_FALSE(refused.client.connect(AuthenticationValues(), JString(L"ns.local")));
	EXPECT_EQ(refused.client.getState(), ClientState::Uninitialized);
	EXPECT_TRUE(refused.listener.calls.empty());
}

TEST(ChatClient, WalksToTheFrontEndAndKeepsTheUserId)
{
	FakeClient f;
	toFrontEnd(f);
	// The numbers are the client states in walking order: 1 and 2 for the name server, 4 once it
	// has accepted the login, 6 and 7 for the front end. connectReturn comes once, at the very
	// end, and not after the name server's reply.
	EXPECT_EQ(f.listener.callText(), "state(1) state(2) state(4) state(6) state(7) connectReturn(0) ");
	EXPECT_EQ(f.peer->connects.back(), "fe.local:9");
	// The one disconnect is the client leaving the name server to move on to the front end.
	EXPECT_EQ(f.peer->disconnects, 1);
	// The name-server authenticate went once, encrypted; a second 1048 sends nothing.
	EXPECT_EQ(std::count_if(f.peer->sent.begin(), f.peer->sent.end(), [](const SentRequest& r) { return r.keys().front() == 224; }), 1);
	EXPECT_TRUE(f.listener.logged("connected to nameserver"));
	EXPECT_TRUE(f.listener.logged("connected to frontend"));
	EXPECT_TRUE(f.listener.logged("Server returned secret <redacted> and front end address fe.local:9"));
	// Neither the token sent by the client nor the secret returned by the server may show up in
	// the log, even with every level switched on.
	for(const char* secret : {"tok123", "sec456"})
		EXPECT_FALSE(f.listener.logged(secret)) << secret;

	// An empty user id keeps the one held; a new one replaces it.
	ASSERT_TRUE(f.client.connect(AuthenticationValues(), JString(L"ns.local")));
	EXPECT_EQ(narrow(f.client.getUserID()), "u1");
	ASSERT_TRUE(f.client.connect(tokenValues("u2"), JString(L"ns.local")));
	EXPECT_EQ(narrow(f.client.getUserID()), "u2");
}

TEST(ChatClient, OperationsOutsideTheFrontEndAreRefused)
{
	FakeClient f;
	ASSERT_TRUE(f.client.connect(tokenValues(), JString(L"ns.local")));
	f.peer->status(Status::CONNECT);
	f.peer->status(Status::ENCRYPTION_ESTABLISHED);
	const size_t before = f.peer->sent.size();
	// Drops what the connecting logged, so the lines counted below come from the refused
	// operations alone.
	f.listener.clear();
	const Object message = text("m");
	EXPECT_FALSE(f.client.opSubscribe(names({"a"}), 100));
	EXPECT_FALSE(f.client.opUnsubscribe(names({"a"})));
	EXPECT_FALSE(f.client.opPublishMessage(JString(L"a"), message));
	EXPECT_FALSE(f.client.opSendPrivateMessage(JString(L"u"), message));
	EXPECT_FALSE(f.client.opSetOnlineStatus(2));
	EXPECT_FALSE(f.client.opSetOnlineStatus(2, message));
	EXPECT_FALSE(f.client.opAddFriends(names({"f"})));
	EXPECT_FALSE(f.client.opRemoveFriends(names({"f"})));
	// A refusal happens before anything reaches the peer, so the number of sent requests has not
	// moved.
	EXPECT_EQ(f.peer->sent.size(), before);
	// One line is expected per call, in call order, each ending in state 2, the connected name
	// server. Both forms of opSetOnlineStatus log the same name.
	const std::vector<std::string> lines = {"opSubscribe: the client is in the wrong state: 2", "opUnsubscribe: the client is in the wrong state: 2",
		"opPublishMessage: the client is in the wrong state: 2", "opSendPrivateMessage: the client is in the wrong state: 2",
		"setOnlineStatus: the client is in the wrong state: 2", "setOnlineStatus: the client is in the wrong state: 2",
		"opAddFriends: the client is in the wrong state: 2", "opRemoveFriends: the client is in the wrong state: 2"};
	ASSERT_EQ(f.listener.logs.size(), lines.size());
	for(size_t i = 0; i < lines.size(); ++i)
	{
		// Level 1 comes first in the recorded line, so a refusal is logged as an error and not as
		// a mere note.
		EXPECT_EQ(f.listener.logs[i].rfind("1 ", 0), 0u) << f.listener.logs[i];
		EXPECT_NE(f.listener.logs[i].find(lines[i]), std::string::npos) << f.listener.logs[i];
	}

	// The counterpart: the same calls go through on the front end, which shows that the state was
	// the reason for the refusals.
	FakeClient ready;
	toFrontEnd(ready);
	EXPECT_TRUE(ready.client.opSubscribe(names({"a"}), 100));
	EXPECT_TRUE(ready.client.opPublishMessage(JString(L"a"), message));
	EXPECT_EQ(ready.peer->last().code, OperationCode::PUBLISH);
}

TEST(ChatClient, StatusCodes)
{
	struct Case
	{
		int status;
		// What the peer answers when the client asks for its connection state while handling the
		// status.
		int peerState;
		const char* calls;
	};
	// From state 7 on the front end.
	const std::vector<Case> cases = {
		{Status::DISCONNECT, 0, "state(9) disconnectReturn(0) "},
		{Status::ENCRYPTION_FAILED, 3, "state(8) connectReturn(1049,Encryption failed to establish) "},
		{Status::TIMEOUT_DISCONNECT, 3, "connectionError(1040) state(8) "},
		{Status::DISCONNECT_BY_SERVER, 4, "connectionError(1041) "},
		{Status::CONNECT_FAILED, 0, "connectionError(1023) "},
		{Status::SEND_ERROR, 3, "clientError(1030) "},
		{Status::QUEUE_SENT_WARNING, 3, "warning(1037) "},
		{-2, 3, "serverError(-2) "},
		{1028, 3, ""},
	};
	for(const Case& c : cases)
	{
		FakeClient f;
		toFrontEnd(f);
		f.listener.clear();
		// Set only after the walk, so that the peer reports the default state during it.
		f.peer->connectionState = c.peerState;
		// The walk itself has already caused one disconnect, so only the difference is compared.
		const int disconnects = f.peer->disconnects;
		f.peer->status(c.status);
		EXPECT_EQ(f.listener.callText(), c.calls) << c.status;
		// In this table a move to state 8 and a disconnect request to the peer go together: a
		// timeout or failed encryption makes the client hang up, while DISCONNECT_BY_SERVER with
		// peer state 4 only reports the error and leaves the state alone.
		const bool disconnected = std::string(c.calls).find("state(8)") != std::string::npos;
		EXPECT_EQ(f.peer->disconnects - disconnects, disconnected ? 1 : 0) << c.status;
	}
	// The table shows that 1028 calls no listener method; this shows that it still leaves a trace
	// in the log, even on a client that never connected.
	FakeClient unknown;
	unknown.peer->status(1028);
	EXPECT_TRUE(unknown.listener.logged("received unknown status-code from server"));
}

// A name server that names no front end: the peer does not start a connect to an empty
// address and so never reports an outcome. The client fails at once with the status of
// a failed connection attempt and ends, instead of waiting in state 6.
TEST(ChatClient, AnEmptyFrontEndAddressFailsAtOnce)
{
	{
		// A listener that ignores everything, needed only to construct a real peer.
		struct Quiet : RelayKit::Relay::RelayListener
		{
			void debugReturn(int, const JString&) override {}
			void onOperationResponse(const OperationResponse&) override {}
			void onStatusChanged(int) override {}
			void onEvent(const EventData&) override {}
		} quiet;
		// Uses the real Peer to back up the fake: the scripted refusal further down copies what
		// this one does with an empty address.
		Peer real(quiet, 0);
		EXPECT_FALSE(real.connect(JString(), JString(L"app-id-1"))) << "the premise: a real peer refuses it";
	}
	FakeClient f;
	ASSERT_TRUE(f.client.connect(tokenValues(), JString(L"ns.local")));
	f.peer->status(Status::CONNECT);
	f.peer->status(Status::ENCRYPTION_ESTABLISHED);
	OperationResponse bare = response(OperationCode::AUTHENTICATE);
	// The reply has a secret but no ADDRESS. The client accepts it and holds an empty front-end
	// address, which does no harm until the disconnect makes it connect there.
	bare.addParameter(ParameterCode::SECRET, text("sec456"));
	f.peer->respond(bare);
	ASSERT_EQ(f.client.getState(), ClientState::Authenticated);
	ASSERT_EQ(f.client.getFrontEndAddress().length(), 0u);
	// Set only now, since the first connect to the name server had to succeed. With state 0 the
	// peer also counts as disconnected, so no later status would come to end the attempt.
	f.peer->acceptConnect = false;
	f.peer->connectionState = 0;
	f.listener.clear();
	f.peer->status(Status::DISCONNECT);
	EXPECT_EQ(f.peer->connects.back(), "");
	// All three calls come out of the single DISCONNECT status: the client enters state 6, reports
	// the refused connect as 1023 and ends in state 9.
	EXPECT_EQ(f.listener.callText(), "state(6) connectionError(1023) state(9) ");
	EXPECT_EQ(f.client.getState(), ClientState::Disconnected);
	EXPECT_EQ(f.peer->disconnects, 1) << "only the name server's";
}

TEST(ChatClient, AuthenticationRefused)
{
	// The same refusal is played on both servers and must give the same calls. For the front end
	// the first authenticate has to succeed, so that the second one is the one refused.
	for(const bool onFrontEnd : {false, true})
	{
		FakeClient f;
		ASSERT_TRUE(f.client.connect(tokenValues(), JString(L"ns.local")));
		f.peer->status(Status::CONNECT);
		f.peer->status(Status::ENCRYPTION_ESTABLISHED);
		if(onFrontEnd)
		{
			OperationResponse auth = response(OperationCode::AUTHENTICATE);
			auth.addParameter(ParameterCode::SECRET, text("s"));
			auth.addParameter(ParameterCode::ADDRESS, text("fe:1"));
			f.peer->respond(auth);
			f.peer->status(Status::DISCONNECT);
			f.peer->status(Status::CONNECT);
			f.peer->status(Status::ENCRYPTION_ESTABLISHED);
		}
		f.listener.clear();
		f.peer->respond(response(OperationCode::AUTHENTICATE, 32767, "Invalid token"));
		// The state changes before the listener is told, so a handler of connectReturn already
		// finds the client disconnecting. The server's code and text are passed on as they came.
		EXPECT_EQ(f.listener.callText(), "state(8) connectReturn(32767,Invalid token) ");
		EXPECT_TRUE(f.listener.logged("Authentication failed with errorcode 32767: Invalid token"));
		EXPECT_EQ(f.client.getState(), ClientState::Disconnecting);
	}

	// The name-server authenticate cannot be queued: an error line, still state 2.
	FakeClient f;
	// Connecting still works while operations are refused, so the failure falls exactly on the
	// authenticate request.
	f.peer->acceptOps = false;
	ASSERT_TRUE(f.client.connect(tokenValues(), JString(L"ns.local")));
	f.peer->status(Status::CONNECT);
	f.peer->status(Status::ENCRYPTION_ESTABLISHED);
	EXPECT_TRUE(f.listener.logged("1 Error calling OpAuthenticate! Did not work. Check log output, CustomAuthenticationValues and if you're connected. State: 2"));
	EXPECT_EQ(f.client.getState(), ClientState::ConnectedToNameServer);
}

TEST(ChatClient, SubscribeUnsubscribeAndChannelMessages)
{
	FakeClient f;
	toFrontEnd(f);
	f.listener.clear();
	// B is refused by its false result and must not join the list. In the next event A comes a
	// second time and must still be listed only once, giving A, C, D.
	subscribe(f, {"A", "B"}, {true, false});
	subscribe(f, {"A", "C", "D"}, {true, true, true});
	EXPECT_EQ(publicNames(f.client), (std::vector<std::string> {"A", "C", "D"}));
	EXPECT_EQ(f.listener.calls[0], "subscribed(2,A=1;B=0;)");

	f.peer->event(event(EventCode::CHAT_MESSAGES, {{ParameterCode::CHANNEL, text("A")}, {ParameterCode::SENDERS, texts({"x", "y"})},
		{ParameterCode::MESSAGES, objects({text("hi"), value(5)})}}));
	// The two senders and two messages of the event are stored as pairs in the channel, and the
	// listener gets both lists in one call.
	ASSERT_EQ(f.client.getPublicChannel(JString(L"A"))->getMessageCount(), 2u);
	EXPECT_EQ(f.listener.calls.back(), "messages(2,A,2)");

	f.peer->event(event(EventCode::CHAT_MESSAGES, {{ParameterCode::CHANNEL, text("B")}, {ParameterCode::SENDERS, texts({"x"})},
		{ParameterCode::MESSAGES, objects({text("hi")})}}));
	EXPECT_TRUE(f.listener.logged("2 ") && f.listener.logged("Got message from unsubscribed channel B"));
	// The last recorded call is still the one for A, so a message for a channel that is not joined
	// reaches the log but not the listener.
	EXPECT_EQ(f.listener.calls.back(), "messages(2,A,2)");

	f.peer->event(event(EventCode::UNSUBSCRIBE, {{ParameterCode::CHANNELS, texts({"C"})}}));
	// Only C leaves the list; A and D keep their order.
	EXPECT_EQ(publicNames(f.client), (std::vector<std::string> {"A", "D"}));
	EXPECT_EQ(f.listener.calls.back(), "unsubscribed(1)");

	// Reconnecting empties the lists.
	f.peer->event(event(EventCode::PRIVATE_MESSAGE, {{ParameterCode::SENDER, text("v")}, {ParameterCode::MESSAGE, text("p")}}));
	// One public and one private conversation exist at this point. Both lists are emptied by
	// connect itself, before the server has answered anything.
	ASSERT_TRUE(f.client.connect(tokenValues(), JString(L"ns.local")));
	EXPECT_EQ(f.client.getPublicChannels().getSize(), 0u);
	EXPECT_EQ(f.client.getPrivateChannels().getSize(), 0u);
}

TEST(ChatClient, PrivateMessagesAndTheirEcho)
{
	FakeClient f;
	// The user id matters here: a private message whose sender equals it is the client's own, sent
	// back by the relay.
	toFrontEnd(f, "me");
	f.listener.clear();
	f.peer->event(event(EventCode::PRIVATE_MESSAGE, {{ParameterCode::SENDER, text("U")}, {ParameterCode::MESSAGE, text("hello")}}));
	// An echo names the own user as the sender and the other side in USER_ID. It has to be filed
	// under U, so both messages end up in one conversation and no channel called "me" appears.
	f.peer->event(event(EventCode::PRIVATE_MESSAGE, {{ParameterCode::SENDER, text("me")}, {ParameterCode::USER_ID, text("U")}, {ParameterCode::MESSAGE, text("back")}}));
	ASSERT_EQ(f.client.getPrivateChannels().getSize(), 1u);
	const Channel* u = f.client.getPrivateChannel(JString(L"U"));
	ASSERT_NE(u, nullptr);
	EXPECT_EQ(narrow(u->getSenders()[1]), "me");
	EXPECT_EQ(f.listener.callText(), "private(0,U,\"hello\",U) private(0,me,\"back\",U) ");

	// A private conversation keeps at most its 100 messages.
	for(int i = 0; i < 120; ++i)
		f.peer->event(event(EventCode::PRIVATE_MESSAGE, {{ParameterCode::SENDER, text("U")}, {ParameterCode::MESSAGE, value(i)}}));
	// 2 earlier messages and 120 new ones make 122, so the oldest 22 fall out. What is left runs
	// from 20 to 119, with the newest at index 99.
	EXPECT_EQ(u->getMessageCount(), PRIVATE_HISTORY_LENGTH);
	EXPECT_EQ(u->getMessages()[99], value(119));
}

TEST(ChatClient, StatusUpdates)
{
	FakeClient f;
	// Status updates are handled without any connection made first. The first event has no MESSAGE
	// and the second has one; its presence decides the "given" flag.
	f.peer->event(event(EventCode::STATUS_UPDATE, {{ParameterCode::SENDER, text("F")}, {ParameterCode::STATUS, value(2)}}));
	f.peer->event(event(EventCode::STATUS_UPDATE, {{ParameterCode::SENDER, text("F")}, {ParameterCode::STATUS, value(3)}, {ParameterCode::MESSAGE, text("away")}}));
	// Compared only up to the comma, so the test does not depend on how an absent message is
	// written as text.
	EXPECT_EQ(f.listener.calls[0].rfind("status(2,F,none,", 0), 0u) << f.listener.calls[0];
	EXPECT_EQ(f.listener.calls[1], "status(3,F,given,\"away\")");
}

TEST(ChatClient, MalformedEventsReadAsDefaults)
{
	FakeClient f;
	toFrontEnd(f);
	// Results shorter than the names; names of the wrong type; results of the wrong type.
	subscribe(f, {"A", "B", "C"}, {true});
	// A number in place of the names reads as an empty list, so the true result has no channel to
	// belong to.
	f.peer->event(event(EventCode::SUBSCRIBE, {{ParameterCode::CHANNELS, value(7)}, {ParameterCode::SUBSCRIBE_RESULTS, bools({true})}}));
	f.peer->event(event(EventCode::SUBSCRIBE, {{ParameterCode::CHANNELS, texts({"E"})}, {ParameterCode::SUBSCRIBE_RESULTS, texts({"1"})}}));
	// Only A had both a readable name and a true result. B and C had no result, and E's results
	// were texts, so all three count as not subscribed.
	EXPECT_EQ(publicNames(f.client), (std::vector<std::string> {"A"}));

	// Senders longer than messages, then messages that are not an array.
	f.peer->event(event(EventCode::CHAT_MESSAGES, {{ParameterCode::CHANNEL, text("A")}, {ParameterCode::SENDERS, texts({"x", "y", "z"})},
		{ParameterCode::MESSAGES, objects({text("1")})}}));
	f.peer->event(event(EventCode::CHAT_MESSAGES, {{ParameterCode::CHANNEL, text("A")}, {ParameterCode::SENDERS, texts({"x"})}, {ParameterCode::MESSAGES, text("1")}}));
	// Three senders with one message give one stored entry, as the shorter list sets the count.
	// The second event adds none, yet the listener is still called, with zero of each.
	EXPECT_EQ(f.client.getPublicChannel(JString(L"A"))->getMessageCount(), 1u);
	EXPECT_EQ(f.listener.calls.back(), "messages(0,A,0)");

	// Wrong types everywhere else; unknown codes are ignored.
	f.peer->event(event(EventCode::PRIVATE_MESSAGE, {{ParameterCode::SENDER, value(1)}}));
	// A number as sender reads as an empty name and a text as status reads as 0, so the listener
	// gets "status(0,,none,". The event with code 9 after it must not add a call, or it would be
	// the last one.
	f.peer->event(event(EventCode::STATUS_UPDATE, {{ParameterCode::SENDER, value(1)}, {ParameterCode::STATUS, text("x")}}));
	f.peer->event(event(9, {}));
	EXPECT_EQ(f.listener.calls.back().rfind("status(0,,none,", 0), 0u) << f.listener.calls.back();

	// A name-server reply without its secret and address still moves on, to an empty address.
	FakeClient g;
	ASSERT_TRUE(g.client.connect(tokenValues(), JString(L"ns.local")));
	g.peer->status(Status::CONNECT);
	OperationResponse bare = response(OperationCode::AUTHENTICATE);
	// A secret of the wrong type is treated like a missing one: the client still goes to
	// Authenticated and holds an empty address.
	bare.addParameter(ParameterCode::SECRET, value(5));
	g.peer->respond(bare);
	EXPECT_EQ(g.client.getState(), ClientState::Authenticated);
	EXPECT_EQ(g.client.getFrontEndAddress().length(), 0u);
}
