// The client's states and server hops against a scripted peer: ports, the walk from
// name server to a room and back, statuses, failures held until the master, region pings.
#include <gtest/gtest.h>

#include "LbTestSupport.h"

using namespace LbTest;
namespace Status = RelayKit::Relay::StatusCode;

namespace
{
	// Codes and addresses travel as two parallel arrays, matched by position. They may differ in
	// length, which RegionChoice uses.
	OperationResponse regions(std::initializer_list<const char*> codes, std::initializer_list<const char*> servers)
	{
		OperationResponse r = response(OperationCode::GET_REGIONS);
		r.addParameter(ParameterCode::REGION, texts(codes));
		r.addParameter(ParameterCode::ADDRESS, texts(servers));
		return r;
	}

	// Name server up to the authentication request.
	void toNameServerAuth(FakeClient& c)
	{
		// A failed ASSERT leaves only this helper, not the test that called it, so look at the
		// first failure reported.
		ASSERT_TRUE(c.client.connect(AuthenticationValues(), JString(L"me"), JString(L"ns.local")));
		c.peer->status(Status::CONNECT);
		c.peer->status(Status::ENCRYPTION_ESTABLISHED);
		// The region list is still unanswered here. The client authenticates only after the test
		// has responded with regions and one of them has been chosen.
		ASSERT_EQ(c.peer->last().code, OperationCode::GET_REGIONS);
	}

	// From connect to MasterReady (no lobby).
	void toMaster(FakeClient& c)
	{
		// Without this the client would send JOIN_LOBBY after authenticating on the master, and
		// the check for MasterReady at the end would fail.
		c.client.setJoinLobbyAfterConnect(false);
		toNameServerAuth(c);
		// In the default mode FIRST_LISTED the client takes "eu" by itself, so the authentication
		// request follows at once.
		c.peer->respond(regions({"eu", "us"}, {"m-eu.local", "m-us.local"}));
		ASSERT_EQ(c.peer->last().code, OperationCode::AUTHENTICATE);
		OperationResponse auth = response(OperationCode::AUTHENTICATE);
		// This address is where the client goes after the disconnect. It brings its own port, so
		// no default is added.
		auth.addParameter(ParameterCode::ADDRESS, text("master.local:1"));
		auth.addParameter(ParameterCode::TOKEN, text("tok"));
		auth.addParameter(ParameterCode::USER_ID, text("u1"));
		auth.addParameter(ParameterCode::CLUSTER, text("label"));
		c.peer->respond(auth);
		// The answer alone doesn't move the client on. It first leaves the name server, and only
		// the DISCONNECT status starts the connection to the master.
		ASSERT_EQ(c.client.getState(), ClientState::NameServerLeaving);
		c.peer->status(Status::DISCONNECT);
		ASSERT_EQ(c.client.getState(), ClientState::MasterConnecting);
		c.peer->status(Status::CONNECT);
		c.peer->status(Status::ENCRYPTION_ESTABLISHED);
		ASSERT_EQ(c.peer->last().code, OperationCode::AUTHENTICATE);
		c.peer->respond(response(OperationCode::AUTHENTICATE));
		ASSERT_EQ(c.client.getState(), ClientState::MasterReady);
	}

	// From MasterReady into a room created as "r1", local player number 1.
	void toRoom(FakeClient& c, const RoomOptions& options = RoomOptions())
	{
		ASSERT_TRUE(c.client.opCreateRoom(JString(L"r1"), options));
		OperationResponse created = response(OperationCode::CREATE_ROOM);
		created.addParameter(ParameterCode::ADDRESS, text("gs.local:2"));
		c.peer->respond(created);
		// The master's answer only gives the address of the game server. The room isn't joined
		// yet, so no createRoomReturn is due at this point.
		ASSERT_EQ(c.client.getState(), ClientState::MasterLeaving);
		// A disconnect in a leaving state is one step of a hop: the client connects to the next
		// server and doesn't go offline.
		c.peer->status(Status::DISCONNECT);
		c.peer->status(Status::CONNECT);
		ASSERT_EQ(c.client.getState(), ClientState::GameServerConnected);
		c.peer->status(Status::ENCRYPTION_ESTABLISHED);
		c.peer->respond(response(OperationCode::AUTHENTICATE));
		ASSERT_EQ(c.client.getState(), ClientState::RoomJoining);
		// The client repeats the create request on the game server by itself. The helper stops
		// with that request unanswered, and the caller finishes with joinedAs or with a refusal.
		ASSERT_EQ(c.peer->last().code, OperationCode::CREATE_ROOM);
	}

	// The game server's answer to a create or join: the local player's number, and the numbers of
	// all players in the room, the local one included.
	OperationResponse joinedAs(nByte code, int local, std::initializer_list<int> numbers)
	{
		OperationResponse r = response(code);
		r.addParameter(ParameterCode::PLAYER_NUMBER, value(local));
		r.addParameter(ParameterCode::PLAYER_NUMBERS, ints(numbers));
		return r;
	}
}

TEST(ClientFlow, DefaultPorts)
{
	// The default port depends on both protocol and server type: protocol 0 gives 5058 for type 0
	// and 5055 for type 1. An address that has a port is returned as it is. A bare IPv6 address is
	// put in brackets first, so that the port's colon can be told from its own.
	struct Case
	{
		nByte protocol, serverType;
		const char* in;
		const char* out;
	} cases[] = {
		{0, 0, "ns.example.net", "ns.example.net:5058"},
		{0, 0, "ns.example.net:9000", "ns.example.net:9000"},
		{1, 1, "10.0.0.1", "10.0.0.1:4530"},
		{1, 0, "localhost", "localhost:4533"},
		{0, 1, "::1", "[::1]:5055"},
		{0, 1, "[::1]:7000", "[::1]:7000"},
		{0, 0, "[::1]", "[[::1]]:5058"},
	};
	for(const Case& k : cases)
	{
		FakeClient c(k.protocol);
		EXPECT_EQ(narrow(c.client.withDefaultPort(JString(k.in), k.serverType)), k.out) << k.in;
	}
	FakeClient c;
	ASSERT_TRUE(c.client.connect());
	// Called without arguments, connect goes to localhost with the name server's default port.
	EXPECT_EQ(c.peer->connects.back(), "localhost:5058");
	// The peer gets the application ID without hyphens: "app-id-1" arrives as "appid1".
	EXPECT_EQ(c.peer->appIds.back(), "appid1");
}

TEST(ClientFlow, WalksToAMasterAndReportsTheLabel)
{
	FakeClient c;
	toMaster(c);
	// The whole text is compared, so this also proves that no other callback came in between. The
	// token is reported before the connect result.
	EXPECT_EQ(c.listener.callText(), "tokenReceived(0) connectReturn(0,|label) ");
	EXPECT_EQ(narrow(c.client.getUserID()), "u1");
	EXPECT_EQ(c.peer->connects, (std::vector<std::string> {"ns.local:5058", "master.local:1"}));
	// Authentication always travels encrypted; on the master only the token goes.
	EXPECT_TRUE(c.peer->last().encrypt);
	EXPECT_EQ(c.peer->last().keys(), std::vector<int> {221});
	// Keys are exchanged anew on each server, here once on the name server and once on the master.
	EXPECT_EQ(c.peer->keyExchanges, 2);
}

TEST(ClientFlow, JoinsTheDefaultLobbyAfterConnectWhenAsked)
{
	FakeClient c;
	toNameServerAuth(c);
	c.peer->respond(regions({"eu"}, {"m"}));
	OperationResponse auth = response(OperationCode::AUTHENTICATE);
	auth.addParameter(ParameterCode::ADDRESS, text("m.local"));
	c.peer->respond(auth);
	c.peer->status(Status::DISCONNECT);
	c.peer->status(Status::CONNECT);
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	EXPECT_EQ(c.peer->last().code, OperationCode::JOIN_LOBBY);
	// With the lobby join switched on, the result of connecting is held back until the lobby has
	// answered.
	EXPECT_EQ(c.listener.count("connectReturn"), 0);
	c.peer->respond(response(OperationCode::JOIN_LOBBY));
	EXPECT_EQ(c.client.getState(), ClientState::InLobby);
	EXPECT_EQ(c.listener.count("connectReturn"), 1);
	// The automatic join is part of connecting, so connectReturn stands for both and
	// joinLobbyReturn stays silent.
	EXPECT_EQ(c.listener.count("joinLobbyReturn"), 0);
	EXPECT_FALSE(c.client.opJoinLobby());
	EXPECT_TRUE(c.listener.logged("already in a room"));
}

TEST(ClientFlow, CreatesARoomAndComesBackAfterLeaving)
{
	FakeClient c;
	toMaster(c);
	Hashtable tier;
	tier.put(L"tier", 3);
	ASSERT_TRUE(c.client.opCreateRoom(JString(L"r1"), RoomOptions().setCustomRoomProperties(tier).setMaxPlayers(2)));
	// The master gets no custom property; the room record keeps it.
	const Hashtable sentRoom = ValueObject<Hashtable>(c.peer->last().at(248)).getDataCopy();
	EXPECT_FALSE(sentRoom.contains(JString(L"tier")));
	// The built-in properties use nByte keys and the custom ones use strings, which is how the
	// client can hold back only the custom ones.
	EXPECT_TRUE(sentRoom.contains(KeyObject<nByte>(255)));
	EXPECT_TRUE(c.client.getCurrentRoom()->getCustomProperties().contains(JString(L"tier")));
	EXPECT_EQ(c.client.getCurrentRoom()->getMaxPlayers(), 2);
	// The master names the room.
	OperationResponse created = response(OperationCode::CREATE_ROOM);
	created.addParameter(ParameterCode::ADDRESS, text("gs.local:2"));
	c.peer->respond(created);
	EXPECT_EQ(narrow(c.client.getRoomName()), "r1");
	c.peer->status(Status::DISCONNECT);
	EXPECT_EQ(c.peer->connects.back(), "gs.local:2");
	c.peer->status(Status::CONNECT);
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	// The repeat carries the custom property and leaves the cached join type.
	ASSERT_EQ(c.peer->last().code, OperationCode::CREATE_ROOM);
	EXPECT_TRUE(ValueObject<Hashtable>(c.peer->last().at(248)).getDataCopy().contains(JString(L"tier")));
	EXPECT_EQ(c.client.getCachedJoinType(), CachedJoinType::CREATE);

	// The local player is number 2 and joins beside players 1 and 3, so the local player and the
	// master client differ.
	OperationResponse joined = joinedAs(OperationCode::CREATE_ROOM, 2, {1, 2, 3});
	Hashtable roomProps;
	roomProps.put(L"tier", 3);
	// Key 255 is the maximum number of players. The server's 4 must replace the 2 requested in the
	// options.
	roomProps.put(nByte(255), nByte(4));
	roomProps.put(L"gone", Object());
	joined.addParameter(ParameterCode::ROOM_PROPERTIES, value(roomProps));
	c.peer->respond(joined);
	EXPECT_EQ(c.client.getState(), ClientState::InRoom);
	// One room property is reported out of the three sent: "tier" is custom, 255 is built in, and
	// "gone" has a null value and so isn't kept.
	EXPECT_EQ(c.listener.calls.back(), "createRoomReturn(2,1,0,0,)");
	MutableRoom* room = c.client.getCurrentRoom();
	EXPECT_EQ(room->getPlayers().getSize(), 3u);
	EXPECT_EQ(room->getMasterClientID(), 1);
	EXPECT_EQ(room->getMaxPlayers(), 4);
	EXPECT_EQ(c.client.getLocalPlayer()->getNumber(), 2);

	// A leave of the master client moves it; our own leave goes back to the master.
	EventData leave(EventCode::LEAVE);
	Params lp;
	lp.put(ParameterCode::PLAYER_NUMBER, value(1));
	c.peer->event(EventData(EventCode::LEAVE, lp));
	// With player 1 gone, 2 and 3 remain and the role passes to 2.
	EXPECT_EQ(room->getMasterClientID(), 2);
	ASSERT_TRUE(c.client.opLeaveRoom());
	c.peer->respond(response(OperationCode::LEAVE_ROOM));
	// The application isn't told yet. The leave is reported only when the client is back on the
	// master.
	EXPECT_EQ(c.client.getState(), ClientState::GameServerLeaving);
	c.peer->status(Status::DISCONNECT);
	EXPECT_EQ(c.client.getState(), ClientState::MasterReconnecting);
	c.peer->status(Status::CONNECT);
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	EXPECT_EQ(c.client.getState(), ClientState::MasterReadyAgain);
	// The callback comes after the second authentication on the master, when the client is in
	// MasterReadyAgain and the trip is complete.
	EXPECT_EQ(c.listener.calls.back(), "leaveRoomReturn(0)");
}

TEST(ClientFlow, ACreateRefusedOnTheGameServerIsReportedOnceBackOnTheMaster)
{
	FakeClient c;
	toMaster(c);
	toRoom(c);
	c.peer->respond(response(OperationCode::CREATE_ROOM, 32766, "exists"));
	// The refusal came on the game server, so the client keeps it, returns to the master and
	// reports it from there.
	EXPECT_EQ(c.listener.count("createRoomReturn"), 0);
	EXPECT_EQ(c.client.getState(), ClientState::GameServerLeaving);
	c.peer->status(Status::DISCONNECT);
	c.peer->status(Status::CONNECT);
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	EXPECT_EQ(c.listener.calls.back(), "createRoomReturn(0,0,0,32766,exists)");
	// The held error has to be cleared once reported. Otherwise the next return to the master
	// would be taken for a failed create again.
	EXPECT_EQ(c.client.getPendingErrorCode(), 0);
	// The next return from a game server is a plain leave.
	toRoom(c);
	c.peer->respond(joinedAs(OperationCode::CREATE_ROOM, 1, {1}));
	ASSERT_TRUE(c.client.opLeaveRoom());
	c.peer->respond(response(OperationCode::LEAVE_ROOM));
	c.peer->status(Status::DISCONNECT);
	c.peer->status(Status::CONNECT);
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	EXPECT_EQ(c.listener.calls.back(), "leaveRoomReturn(0)");
	// One report for the refusal and one for the later success; the plain leave adds none.
	EXPECT_EQ(c.listener.count("createRoomReturn"), 2);
}

TEST(ClientFlow, StatusesReachTheListenerAndSetTheCause)
{
	// Connection errors also set a disconnect cause. The server error, the warning, the send error
	// and the plain disconnect leave it at 0.
	struct Case
	{
		int status;
		const char* call;
		int cause;
	} cases[] = {
		{-1, "serverError(-1)", 0},
		{Status::CONNECT_FAILED, "connectionError(1023)", 2},
		{Status::SEND_ERROR_CLOSED, "connectionError(1026)", 6},
		{Status::RECEIVE_ERROR, "connectionError(1039)", 6},
		{Status::TIMEOUT_DISCONNECT, "connectionError(1040)", 5},
		{Status::DISCONNECT_BY_SERVER, "connectionError(1041)", 3},
		{Status::DISCONNECT_BY_SERVER_REASON_3, "connectionError(1042)", 1},
		{Status::DISCONNECT_BY_SERVER_REASON_1, "connectionError(1043)", 4},
		{Status::QUEUE_SENT_WARNING, "warning(1037)", 0},
		{Status::SEND_ERROR, "clientError(1030)", 0},
		{Status::DISCONNECT, "disconnectReturn(0)", 0},
	};
	for(const Case& k : cases)
	{
		// A new client for each row, so that the text holds this row's call alone and no cause is
		// left over from the row before.
		FakeClient c;
		ASSERT_TRUE(c.client.connect());
		c.peer->status(k.status);
		EXPECT_EQ(c.listener.callText(), std::string(k.call) + " ") << k.status;
		EXPECT_EQ(c.client.getDisconnectCause(), k.cause) << k.status;
	}
	FakeClient c;
	// An unknown status is only logged, which is why no callback is checked here.
	c.peer->status(4711);
	EXPECT_TRUE(c.listener.logged("received unknown status-code from server"));
}

TEST(ClientFlow, OfflineFromAnyStateOnDisconnectWithoutAHop)
{
	FakeClient c;
	toMaster(c);
	toRoom(c);
	c.peer->respond(joinedAs(OperationCode::CREATE_ROOM, 1, {1}));
	// Taken before the disconnect, so that the last check can show that no further connection was
	// tried.
	const std::size_t connects = c.peer->connects.size();
	// The client is in a room and hasn't asked to leave, so the same status that elsewhere starts
	// a hop ends the session here.
	c.peer->status(Status::DISCONNECT);
	EXPECT_EQ(c.client.getState(), ClientState::Offline);
	EXPECT_EQ(c.listener.count("disconnectReturn"), 1);
	EXPECT_EQ(c.peer->connects.size(), connects);
}

TEST(ClientFlow, AuthenticationFailureEndsTheFlow)
{
	struct Case
	{
		short code;
		// The cause expected for each return code. The last row has a code with no cause of its
		// own, which leaves 0.
		int cause;
	} cases[] = {{32767, 7}, {32757, 8}, {32756, 9}, {-3, 10}, {32755, 11}, {-1, 0}};
	for(const Case& k : cases)
	{
		FakeClient c;
		toNameServerAuth(c);
		c.peer->respond(regions({"eu"}, {"m"}));
		c.peer->respond(response(OperationCode::AUTHENTICATE, k.code, "no"));
		EXPECT_EQ(c.listener.calls.back(), "connectReturn(" + std::to_string(k.code) + ",no|)");
		// The application gets the error at once, but the client counts as offline only after the
		// peer has confirmed the disconnect.
		EXPECT_EQ(c.client.getState(), ClientState::ClosingConnection);
		EXPECT_EQ(c.client.getDisconnectCause(), k.cause);
		c.peer->status(Status::DISCONNECT);
		EXPECT_EQ(c.client.getState(), ClientState::Offline);
	}
}

TEST(ClientFlow, RegionChoice)
{
	// An empty list ends the flow in FIRST_LISTED and BEST_PING.
	for(nByte mode : {RegionSelectionMode::FIRST_LISTED, RegionSelectionMode::BEST_PING})
	{
		FakeClient c(0, mode);
		toNameServerAuth(c);
		c.peer->respond(regions({}, {}));
		EXPECT_EQ(c.listener.calls.back(), "connectReturn(" + std::to_string(ErrorCode::NO_REGIONS) + ",no regions|)");
		EXPECT_EQ(c.peer->disconnects, 1);
	}
	// Parallel arrays are read to the shortest.
	{
		FakeClient c(0, RegionSelectionMode::SELECT);
		toNameServerAuth(c);
		c.peer->respond(regions({"eu", "us", "asia"}, {"a", "b"}));
		// Three codes but two addresses: "asia" has none and is dropped.
		EXPECT_EQ(c.listener.calls.back(), "availableRegions(2)");
		// In SELECT mode the client waits after availableRegions, and this call is what sends the
		// authentication.
		EXPECT_TRUE(c.client.selectRegion(JString(L"us")));
		EXPECT_EQ(narrow(ValueObject<JString>(c.peer->last().at(210)).getDataCopy()), "us");
	}
	// Sums 209 and 205 both average 41: the first region wins; strays change nothing.
	{
		FakeClient c(0, RegionSelectionMode::BEST_PING);
		toNameServerAuth(c);
		c.peer->respond(regions({"eu", "us"}, {"a", "b"}));
		EXPECT_EQ(c.peer->pinged, (std::vector<std::string> {"ax5", "bx5"}));
		EXPECT_FALSE(c.client.selectRegion(JString(L"us")));
		// The lowest time of all, but from an address that wasn't asked for. If it counted, the
		// result would change.
		c.peer->ping("elsewhere", 1);
		// The sum is 41 + 4 * 42 = 209, and 209 / 5 is cut to 41, the same as 205 / 5 for "b".
		// With fractions kept, "b" would win over 41.8.
		for(unsigned int ms : {41u, 42u, 42u, 42u, 42u})
			c.peer->ping("a", ms);
		for(int i = 0; i < 4; ++i)
			c.peer->ping("b", 41);
		// Nine of the ten results are in. The client must not choose before the last region has
		// all five.
		EXPECT_NE(c.peer->last().code, OperationCode::AUTHENTICATE);
		c.peer->ping("b", 41);
		ASSERT_EQ(c.peer->last().code, OperationCode::AUTHENTICATE);
		EXPECT_EQ(narrow(c.client.getBestPingRegion()), "eu");
		// A later connect reuses the region without pinging.
		c.peer->status(Status::DISCONNECT);
		toNameServerAuth(c);
		c.peer->respond(regions({"eu", "us"}, {"a", "b"}));
		// Still the two entries from the first connect, so the region found then was used again.
		EXPECT_EQ(c.peer->pinged.size(), 2u);
		EXPECT_EQ(c.peer->last().code, OperationCode::AUTHENTICATE);
	}
}

TEST(ClientFlow, OperationRefusals)
{
	FakeClient c;
	// These calls are refused in the client itself because of its state, with false and a log line
	// as the only signs.
	EXPECT_FALSE(c.client.opLeaveRoom());
	EXPECT_TRUE(c.listener.logged("no gameroom is currently joined"));
	EXPECT_FALSE(c.client.opLeaveLobby());
	EXPECT_TRUE(c.listener.logged("lobby isn't currently joined"));
	EXPECT_FALSE(c.client.reconnectAndRejoin());
	EXPECT_TRUE(c.listener.logged("No gameserver address known."));
	EXPECT_FALSE(c.client.selectRegion(JString(L"eu")));
	EXPECT_TRUE(c.listener.logged("explicitly specified in the constructor"));
	EXPECT_FALSE(c.client.opJoinRoom(JString()));
	// A refused call must leave no join type behind, since that value decides how a later result
	// is reported.
	EXPECT_EQ(c.client.getCachedJoinType(), 0);
	EXPECT_FALSE(c.client.opFindFriends(nullptr, 0));
	// The same holds for the friend request: a refused one must not count as pending.
	EXPECT_FALSE(c.client.getIsFriendRequestPending());
	EXPECT_FALSE(c.client.setLogLevel(5));
	// A request the peer refuses leaves the room and the join type.
	c.peer->acceptOps = false;
	EXPECT_FALSE(c.client.opCreateRoom(JString(L"x")));
	EXPECT_EQ(c.client.getCachedJoinType(), 0);
	// Requests have to be accepted again before toMaster, whose steps depend on them being sent.
	c.peer->acceptOps = true;
	toMaster(c);
	toRoom(c);
	c.peer->respond(joinedAs(OperationCode::CREATE_ROOM, 1, {1}));
	EXPECT_FALSE(c.client.opCreateRoom(JString(L"y")));
	EXPECT_TRUE(c.listener.logged("already in a gameroom"));
	EXPECT_FALSE(c.client.opLobbyStats());
	EXPECT_TRUE(c.listener.logged("lobby stats can't be retrieved while being inside a game room"));
}

TEST(ClientFlow, ARefusedHopEndsOfflineInsteadOfWaiting)
{
	FakeClient c;
	toNameServerAuth(c);
	c.peer->respond(regions({"eu"}, {"m"}));
	c.peer->respond(response(OperationCode::AUTHENTICATE));  // no address
	// The peer will turn down the next connect call, which the client makes when the disconnect
	// below arrives.
	c.peer->acceptConnect = false;
	c.peer->status(Status::DISCONNECT);
	// A refused connect brings no later status. If the client went into a connecting state anyway,
	// nothing would ever take it out again.
	EXPECT_EQ(c.client.getState(), ClientState::Offline);
	// The code is that of CONNECT_FAILED, so the application sees the same error as for a
	// connection that fails later.
	EXPECT_EQ(c.listener.calls.back(), "connectionError(1023)");
	EXPECT_EQ(c.client.getDisconnectCause(), DisconnectCause::EXCEPTION_ON_CONNECT);
}

TEST(ClientFlow, EncryptionDataOnTheNameServer)
{
	// A key is set only for mode 0 with 32 bytes. A key of 8 bytes, or another mode, is skipped
	// with the log line given; a null line means that none is expected.
	struct Case
	{
		nByte mode;
		int keyBytes;
		const char* line;
		std::size_t keysSet;
	} cases[] = {
		{0, 32, nullptr, 1},
		{0, 8, "encryption key of 8 bytes ignored", 0},
		{10, 32, "UDP packet encryption is not supported on this platform.", 0},
		{7, 32, "Unsupported encryption mode!", 0},
	};
	for(const Case& k : cases)
	{
		FakeClient c;
		toNameServerAuth(c);
		c.peer->respond(regions({"eu"}, {"m"}));
		OperationResponse auth = response(OperationCode::AUTHENTICATE);
		auth.addParameter(ParameterCode::ADDRESS, text("m.local"));
		Dictionary<nByte, Object> data;
		// Entry 0 holds the mode and entry 1 the key bytes.
		data.put(0, value(k.mode));
		// 0x5A is 90, so a key printed as an array would contain "90, 90". The loop over the logs
		// searches for just that.
		const std::vector<nByte> key(static_cast<std::size_t>(k.keyBytes), 0x5A);
		data.put(1, ValueObject<nByte*>(key.data(), k.keyBytes));
		auth.addParameter(ParameterCode::ENCRYPTION_DATA, value(data));
		c.peer->respond(auth);
		// The flow goes on to the master in every case; the key never reaches a log.
		EXPECT_EQ(c.client.getState(), ClientState::NameServerLeaving) << int(k.mode);
		EXPECT_EQ(c.peer->payloadKeys.size(), k.keysSet) << int(k.mode);
		if(k.line)
			EXPECT_TRUE(c.listener.logged(k.line)) << k.line;
		for(const std::string& l : c.listener.logs)
			EXPECT_EQ(l.find("90, 90"), std::string::npos) << l;
	}
}

TEST(ClientFlow, EncryptionFailureOnTheGameServerIsHeldUntilTheMaster)
{
	FakeClient c;
	toMaster(c);
	// This call is answered with JOIN_ROOM, like a plain join. The client has to remember which
	// call it was in order to use the right callback at the end.
	ASSERT_TRUE(c.client.opJoinOrCreateRoom(JString(L"r2")));
	OperationResponse joined = response(OperationCode::JOIN_ROOM);
	joined.addParameter(ParameterCode::ADDRESS, text("gs.local:2"));
	c.peer->respond(joined);
	c.peer->status(Status::DISCONNECT);
	c.peer->status(Status::CONNECT);
	// The game server is reached, but the room request is never repeated there, so the failure
	// takes the place of its answer.
	c.peer->status(Status::ENCRYPTION_FAILED);
	EXPECT_EQ(c.listener.count("joinOrCreateRoomReturn"), 0);
	EXPECT_EQ(c.client.getState(), ClientState::GameServerLeaving);
	c.peer->status(Status::DISCONNECT);
	c.peer->status(Status::CONNECT);
	// Encryption works on the master this time. The error reported below is therefore the one kept
	// from the game server.
	c.peer->status(Status::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	// Player number and both property counts are 0 because no room was entered, and 1049 comes
	// through as the error code.
	EXPECT_EQ(c.listener.calls.back(), "joinOrCreateRoomReturn(0,0,0,1049,Encryption failed to establish)");
}
