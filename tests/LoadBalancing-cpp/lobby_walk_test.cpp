// The client against the local relay's lobby roles over UDP and TCP: regions by ping,
// token authentication, master, rooms on the game server, events between two clients,
// failures held until the master, refused tokens, and logs without secrets.
#include <gtest/gtest.h>

#include <functional>

#include "EGTime.h"
#include "LbTestSupport.h"
#include "lobby.h"

using namespace LbTest;
using LocalRelay::LobbyRole;
using LocalRelay::Transport;

namespace
{
	// The key is one repeated character, so the log check in TwoPlayersMeetInARoom can find even a
	// part of it by searching for a run of that character.
	std::vector<std::uint8_t> backendKey()
	{
		return std::vector<std::uint8_t>(32, 'k');
	}

	// Each test gets a fresh relay in the same process, and the integer parameter chooses the
	// transport for both sides. Nothing moves by itself: clients and relay advance only while a
	// test loop services them.
	class LobbyWalk : public ::testing::TestWithParam<int>
	{
	protected:
		void SetUp() override
		{
			LocalRelay::LobbyOptions options;
			options.regions = {"us", "eu"};
			// Only us is slowed, by 40 ms, so choosing by ping has to settle on eu. Later checks
			// and the addresses asked from the relay count on that region.
			options.regionDelayMs["us"] = 40;
			options.backendKey = backendKey();
			// The relay reads its time from the fixture's member, so token lifetimes are measured
			// against a fixed moment and not against the clock of the machine.
			options.clock = [this] { return clockNow; };
			lobby = std::make_unique<LocalRelay::Lobby>(options);
			// A fatal failure here keeps the test body from running, so no test works with a relay
			// that did not start.
			ASSERT_TRUE(lobby->start());
		}

		nByte protocol() const { return static_cast<nByte>(GetParam()); }
		// Must agree with protocol(), which passes the same parameter to the client: 0 is UDP and
		// 1 is TCP. If they differed, the client would be given an address meant for the other
		// transport.
		Transport transport() const { return GetParam() ? Transport::TCP : Transport::UDP; }

		struct Player
		{
			Player(nByte protocol) : client(listener, JString(L"app-1"), JString(L"1.0"), protocol, false, RegionSelectionMode::BEST_PING)
			{
				// Everything is logged, which gives the search for secrets in the logs the most
				// text to look through.
				client.setLogLevel(DebugLevel::ALL);
			}
			// Declared before the client because the client is constructed with a reference to it.
			// Members are destroyed in reverse order, so the listener also outlives the client.
			RecordingListener listener;
			Client client;
		};

		// Runs clients and relay in turn until the condition holds, or gives up after the limit.
		// The condition is tested first, so one that is already true costs no service call. Only
		// the players listed are serviced: a client left out neither sends nor receives during the
		// wait, so all those the condition depends on have to be named.
		bool pump(const std::function<bool()>& done, std::initializer_list<Player*> players, int limitMs = 8000)
		{
			const int start = getTimeMilliseconds();
			while(!done())
			{
				if(getTimeMilliseconds() - start > limitMs)
					return false;
				for(Player* p : players)
					p->client.service();
				lobby->service(1);
			}
			return true;
		}

		// The relay itself issues the token, so it matches the key and the fixed clock. A negative
		// lifetime gives one that has already expired.
		AuthenticationValues credentials(const std::string& user, int lifetimeSec = 600) const
		{
			AuthenticationValues values;
			values.setType(AuthenticationType::CUSTOM).setParameters(JString(("token=" + lobby->backendToken(user, lifetimeSec)).c_str()));
			return values;
		}

		// True means that an answer arrived, not that it was a good one: a refused login also ends
		// the wait. Callers check the arguments of connectReturn themselves. As the count is only
		// compared with 0, this suits the first connect of a player, and a connect that cannot
		// even start returns without waiting.
		bool connect(Player& p, const AuthenticationValues& values, const char* name)
		{
			return p.client.connect(values, JString(name), JString(lobby->nameServerAddress(transport()).c_str()), ServerType::NAME_SERVER)
				&& pump([&] { return p.listener.count("connectReturn") > 0; }, {&p});
		}

		// Declared before the relay, whose clock callback reads it, and therefore destroyed after
		// it.
		long long clockNow = 1700000000;
		std::unique_ptr<LocalRelay::Lobby> lobby;
	};

	std::string transportName(const ::testing::TestParamInfo<int>& info)
	{
		return info.param ? "Tcp" : "Udp";
	}

	// The parameter may be absent, in which case the lookup gives a null pointer. That has to be
	// tested before the table is read.
	bool hasTier(const LocalRelay::LobbyRequest& request)
	{
		const Object* table = request.parameters.getValue(ParameterCode::ROOM_PROPERTIES);
		return table && ValueObject<Hashtable>(*table).getDataCopy().contains(JString(L"tier"));
	}
}

TEST_P(LobbyWalk, TwoPlayersMeetInARoom)
{
	Player alice(protocol());
	ASSERT_TRUE(connect(alice, credentials("alice"), "Alice")) << alice.listener.callText();
	EXPECT_TRUE(alice.listener.has("connectReturn(0,|local)")) << alice.listener.callText();
	EXPECT_EQ(alice.client.getState(), ClientState::InLobby);
	EXPECT_EQ(narrow(alice.client.getBestPingRegion()), "eu");
	EXPECT_EQ(narrow(alice.client.getUserID()), "alice");

	Hashtable tier;
	tier.put(L"tier", 3);
	// The name is left empty, so the relay picks one. That is why the room name is read back below
	// and only its room- prefix is checked.
	ASSERT_TRUE(alice.client.opCreateRoom(JString(), RoomOptions().setCustomRoomProperties(tier).setMaxPlayers(4)));
	ASSERT_TRUE(pump([&] { return alice.client.getState() == ClientState::InRoom; }, {&alice})) << alice.listener.callText();
	EXPECT_TRUE(alice.listener.has("createRoomReturn(1,1,1,0,)")) << alice.listener.callText();
	// One create call leads to two requests, first to the master and then to the game server. Only
	// the second carries the room's properties, so tier must be missing from the first.
	const std::vector<LocalRelay::LobbyRequest> onMaster = lobby->requestsOf(LobbyRole::MASTER, OperationCode::CREATE_ROOM);
	const std::vector<LocalRelay::LobbyRequest> onGame = lobby->requestsOf(LobbyRole::GAME_SERVER, OperationCode::CREATE_ROOM);
	ASSERT_EQ(onMaster.size(), 1u);
	ASSERT_EQ(onGame.size(), 1u);
	EXPECT_FALSE(hasTier(onMaster[0]));
	EXPECT_TRUE(hasTier(onGame[0]));
	EXPECT_EQ(onGame[0].region, "eu");
	const JString room = alice.client.getRoomName();
	EXPECT_EQ(narrow(room).rfind("room-", 0), 0u);

	Player bob(protocol());
	ASSERT_TRUE(connect(bob, credentials("bob"), "Bob"));
	ASSERT_TRUE(bob.client.opJoinRoom(room));
	// Alice's own entry accounts for her first join event and Bob's for the second. Waiting for
	// Bob's state alone could end before Alice has heard of him, and the player counts below would
	// then depend on timing.
	ASSERT_TRUE(pump([&] { return bob.client.getState() == ClientState::InRoom && alice.listener.count("joinEvent") >= 2; }, {&alice, &bob}));
	EXPECT_EQ(bob.client.getCurrentRoom()->getPlayers().getSize(), 2u);
	EXPECT_EQ(alice.client.getCurrentRoom()->getPlayers().getSize(), 2u);
	EXPECT_EQ(narrow(alice.client.getCurrentRoom()->getPlayerForNumber(2)->getName()), "Bob");
	EXPECT_TRUE(bob.client.getCurrentRoom()->getCustomProperties().contains(JString(L"tier")));

	// A property change and a custom event reach the other player.
	Hashtable score;
	score.put(L"score", 5);
	ASSERT_TRUE(bob.client.opSetPropertiesOfRoom(score));
	ASSERT_TRUE(bob.client.opRaiseEvent(true, 42, 80));
	// The event and the property change are separate messages, so the wait covers both before
	// either is checked.
	ASSERT_TRUE(pump([&] { return alice.listener.count("customEvent") > 0 && alice.listener.count("roomPropertiesChanged") > 0; }, {&alice, &bob}));
	EXPECT_TRUE(alice.listener.has("customEvent(2,80)"));
	EXPECT_EQ(*ValueObject<int>(alice.listener.lastContent).getDataAddress(), 42);
	EXPECT_TRUE(alice.client.getCurrentRoom()->getCustomProperties().contains(JString(L"score")));
	// Expected values that do not hold are refused.
	Hashtable wrong;
	wrong.put(L"score", 6);
	ASSERT_TRUE(bob.client.opSetPropertiesOfRoom(score, wrong));

	// Alice leaves: Bob becomes master client, Alice is back on the master.
	EXPECT_EQ(bob.client.getCurrentRoom()->getMasterClientID(), 1);
	ASSERT_TRUE(alice.client.opLeaveRoom());
	// The two clients learn of the leave over separate connections, so the wait needs both
	// callbacks and assumes no order between them.
	ASSERT_TRUE(pump([&] { return alice.listener.count("leaveRoomReturn") > 0 && bob.listener.count("leaveEvent") > 0; }, {&alice, &bob}));
	EXPECT_TRUE(alice.listener.has("leaveRoomReturn(0)")) << alice.listener.callText();
	EXPECT_EQ(bob.client.getCurrentRoom()->getMasterClientID(), 2);
	EXPECT_EQ(bob.client.getCurrentRoom()->getPlayers().getSize(), 1u);

	// A create refused on the game server is reported once, back on the master.
	lobby->failNext(LobbyRole::GAME_SERVER, OperationCode::CREATE_ROOM, 32765, "refused here");
	// The armed failure hits only the game server, so the master accepts the create and Alice
	// moves over before it is refused. The count of 2 includes her successful create from before.
	ASSERT_TRUE(alice.client.opCreateRoom(JString(L"second")));
	ASSERT_TRUE(pump([&] { return alice.listener.count("createRoomReturn") >= 2; }, {&alice, &bob}));
	EXPECT_TRUE(alice.listener.has("createRoomReturn(0,0,0,32765,refused here)")) << alice.listener.callText();
	EXPECT_EQ(alice.listener.count("createRoomReturn"), 2);
	// When the refusal is reported she is already back in the lobby, so the application could try
	// again straight from the callback.
	EXPECT_EQ(alice.client.getState(), ClientState::InLobby);

	// The logs at level 4 hold neither token nor key.
	const std::string relayToken = alice.listener.lastToken;
	// The clock has not moved, so the same user and lifetime are used to get the token Alice
	// logged in with.
	const std::string backendToken = lobby->backendToken("alice", 600);
	// The substr calls below start 64 characters before the end. With a shorter token that
	// subtraction would wrap around and substr would throw.
	ASSERT_GT(relayToken.size(), 64u);
	for(const std::string& line : alice.listener.logs)
	{
		// The MAC parts: the user id in them is no secret.
		EXPECT_EQ(line.find(relayToken.substr(relayToken.size() - 64)), std::string::npos) << line;
		EXPECT_EQ(line.find(backendToken.substr(backendToken.size() - 64)), std::string::npos) << line;
		EXPECT_EQ(line.find("kkkkkkkk"), std::string::npos) << line;
	}
	for(const LocalRelay::LobbyRequest& r : lobby->requests())
		EXPECT_FALSE(r.parameters.contains(ParameterCode::TOKEN) && narrow(ValueObject<JString>(*r.parameters.getValue(ParameterCode::TOKEN)).getDataCopy()) != "<redacted>");
}

TEST_P(LobbyWalk, TheMasterAnswersFriendsAndStatistics)
{
	Player alice(protocol());
	Player bob(protocol());
	ASSERT_TRUE(connect(alice, credentials("alice"), "A"));
	ASSERT_TRUE(connect(bob, credentials("bob"), "B"));
	// Only a lower bound, because Alice is not serviced while Bob connects and her figure may date
	// from before he arrived.
	EXPECT_GE(alice.client.getCountPlayersOnline(), 1);
	ASSERT_TRUE(bob.client.opCreateRoom(JString(L"bobs")));
	ASSERT_TRUE(pump([&] { return bob.client.getState() == ClientState::InRoom; }, {&alice, &bob}));
	// One friend who is in a room and one the relay has never seen. The answers are read by
	// position, bob at 0 and zed at 1.
	const JString ids[] = {JString(L"bob"), JString(L"zed")};
	ASSERT_TRUE(alice.client.opFindFriends(ids, 2));
	ASSERT_TRUE(alice.client.opLobbyStats());
	ASSERT_TRUE(pump([&] { return alice.listener.count("friendListUpdate") && alice.listener.count("lobbyStatsResponse"); }, {&alice, &bob}));
	ASSERT_EQ(alice.client.getFriendList().getSize(), 2u);
	EXPECT_TRUE(alice.client.getFriendList()[0].getIsOnline());
	EXPECT_EQ(narrow(alice.client.getFriendList()[0].getRoom()), "bobs");
	EXPECT_FALSE(alice.client.getFriendList()[1].getIsOnline());
	ASSERT_EQ(alice.listener.lobbyStats.getSize(), 1u);
	EXPECT_EQ(alice.listener.lobbyStats[0].getRoomCount(), 1);
	// A later lobby join lists the room.
	ASSERT_TRUE(alice.client.opLeaveLobby());
	ASSERT_TRUE(pump([&] { return alice.client.getState() == ClientState::MasterReady; }, {&alice, &bob}));
	// Earlier list notifications are already in the count. Comparing with this number makes the
	// wait end only on one caused by the new lobby join.
	const int lists = alice.listener.count("roomListChanged");
	ASSERT_TRUE(alice.client.opJoinLobby());
	ASSERT_TRUE(pump([&] { return alice.listener.count("roomListChanged") > lists; }, {&alice, &bob}));
	EXPECT_EQ(alice.client.getRoomList().getSize(), 1u);
	// A random join finds it.
	ASSERT_TRUE(alice.client.opJoinRandomRoom());
	ASSERT_TRUE(pump([&] { return alice.client.getState() == ClientState::InRoom; }, {&alice, &bob}));
	// Alice is player 2 in Bob's room, which has no custom properties and now holds two players.
	EXPECT_TRUE(alice.listener.has("joinRandomRoomReturn(2,0,2,0,)")) << alice.listener.callText();
}

TEST_P(LobbyWalk, RefusedCredentialsEndOffline)
{
	AuthenticationValues none;
	none.setUserID(JString(L"anyone"));
	AuthenticationValues forged = credentials("mallory");
	// The shape is right and the expiry lies 600 seconds ahead, so the last part, 64 zeros in
	// place of a real MAC, is what has to get it refused.
	forged.setParameters(JString(("token=" + std::to_string(clockNow + 600) + ".6d616c6c6f7279." + std::string(64, '0')).c_str()));
	AuthenticationValues expired = credentials("old", -5);
	for(const AuthenticationValues* values : {&none, &forged, &expired})
	{
		// A new player for each case, since connect() waits for the first connectReturn and an old
		// one would end that wait at once.
		Player p(protocol());
		ASSERT_TRUE(connect(p, *values, "P")) << p.listener.callText();
		EXPECT_EQ(p.listener.calls.back(), "connectReturn(32767,invalid authentication|)");
		EXPECT_EQ(p.client.getDisconnectCause(), DisconnectCause::INVALID_AUTHENTICATION);
		// The refusal is reported before the connection is fully closed, so the client needs more
		// servicing to reach Offline.
		ASSERT_TRUE(pump([&] { return p.client.getState() == ClientState::Offline; }, {&p}));
	}
}

TEST_P(LobbyWalk, AMasterRefusesAForgedRelayToken)
{
	Player p(protocol());
	p.client.setJoinLobbyAfterConnect(false);
	// The connect() helper is not used because it goes through the name server. Going straight to
	// the master means that no relay token was ever issued to this client.
	ASSERT_TRUE(p.client.connect(AuthenticationValues(), JString(L"P"), JString(lobby->masterAddress("eu", transport()).c_str()), ServerType::MASTER_SERVER));
	ASSERT_TRUE(pump([&] { return p.listener.count("connectReturn") > 0; }, {&p}));
	EXPECT_EQ(p.listener.calls.back(), "connectReturn(32767,invalid authentication|)");
	EXPECT_EQ(p.client.getDisconnectCause(), DisconnectCause::INVALID_AUTHENTICATION);
}

TEST_P(LobbyWalk, MalformedRequestsGetErrorCodesAndServiceGoesOn)
{
	// A relay token from a real walk, then a bare peer with requests of wrong shapes.
	Player p(protocol());
	ASSERT_TRUE(connect(p, credentials("carol"), "C"));
	const JString token(p.listener.lastToken.c_str());
	// Keeps only return codes and statuses, in order of arrival. It is declared before the peer
	// that refers to it, so it is still there when the peer is destroyed.
	struct Bare : RelayKit::Relay::RelayListener
	{
		void debugReturn(int, const JString&) override {}
		void onOperationResponse(const OperationResponse& r) override { codes.push_back(r.getReturnCode()); }
		void onStatusChanged(int s) override { statuses.push_back(s); }
		void onEvent(const EventData&) override {}
		std::vector<int> codes;
		std::vector<int> statuses;
	} listener;
	RelayKit::Relay::RelayPeer peer(listener, protocol());
	// The counterpart of pump() for the bare peer: it services peer and relay in turn until the
	// condition holds or five seconds have passed.
	const auto step = [&](const std::function<bool()>& done) {
		const int start = getTimeMilliseconds();
		while(!done() && getTimeMilliseconds() - start < 5000)
		{
			peer.service();
			lobby->service(1);
		}
		return done();
	};
	// Sends one request and waits for one more code than before. Answers are matched by count
	// alone, so requests must not overlap. On a timeout the result is 99999, which equals none of
	// the expected codes, so silence fails the check instead of repeating the previous code.
	const auto ask = [&](nByte code, const Params& parameters, bool encrypt) {
		const std::size_t before = listener.codes.size();
		EXPECT_TRUE(peer.opCustom(OperationRequest(code, parameters), true, 0, encrypt));
		return step([&] { return listener.codes.size() > before; }) ? listener.codes.back() : 99999;
	};
	ASSERT_TRUE(peer.connect(JString(lobby->gameServerAddress("eu", transport()).c_str()), JString(L"app")));
	ASSERT_TRUE(step([&] { return !listener.statuses.empty(); }));
	// Encryption can be set up only once connected, and the second status is awaited before the
	// first encrypted request goes out.
	peer.establishEncryption();
	ASSERT_TRUE(step([&] { return listener.statuses.size() > 1; }));
	Params bad;
	bad.put(ParameterCode::ROOM_NAME, value(5));
	EXPECT_EQ(ask(OperationCode::CREATE_ROOM, bad, false), -3);  // not authenticated
	Params auth;
	auth.put(ParameterCode::TOKEN, ValueObject<JString>(token));
	EXPECT_EQ(ask(OperationCode::AUTHENTICATE, auth, false), -2);  // not encrypted
	Params wrongToken;
	wrongToken.put(ParameterCode::TOKEN, value(7));
	EXPECT_EQ(ask(OperationCode::AUTHENTICATE, wrongToken, true), 32767);
	// The same parameters that were refused unencrypted are accepted now, so neither earlier
	// refusal closed the connection or spoiled the token.
	EXPECT_EQ(ask(OperationCode::AUTHENTICATE, auth, true), 0);
	// The request that gave -3 before authentication now gives -2: the login is checked before the
	// shape of the parameters.
	EXPECT_EQ(ask(OperationCode::CREATE_ROOM, bad, false), -2);  // a name that is no text
	EXPECT_EQ(ask(OperationCode::SET_PROPERTIES, Params(), false), -3);  // in no room
	Params named;
	named.put(ParameterCode::ROOM_NAME, text("m1"));
	// A number where a table belongs does not stop the create, which returns 0. Changing
	// properties is stricter and returns -2 when no table is given.
	named.put(ParameterCode::ROOM_PROPERTIES, value(7));
	EXPECT_EQ(ask(OperationCode::CREATE_ROOM, named, false), 0);
	EXPECT_EQ(ask(OperationCode::SET_PROPERTIES, bad, false), -2);  // no table
	Params noCode;
	noCode.put(ParameterCode::DATA, value(1));
	noCode.put(ParameterCode::EVENT_CODE, text("x"));
	EXPECT_EQ(ask(OperationCode::RAISE_EVENT, noCode, false), -2);
	// An operation code the relay does not know is answered with an error as well, so a caller is
	// not left waiting.
	EXPECT_EQ(ask(77, Params(), false), -2);
	EXPECT_EQ(ask(OperationCode::LEAVE_ROOM, Params(), false), 0);
	// The room m1 was created above and its only player has just left, so it must be gone.
	EXPECT_EQ(lobby->roomCount(), 0);
}

// Runs the whole suite twice, with 0 for UDP and 1 for TCP. The name function gives each run a
// readable suffix.
INSTANTIATE_TEST_SUITE_P(Transports, LobbyWalk, ::testing::Values(0, 1), transportName);
