// Responses and events as outside input: records kept current, malformed values read as
// defaults, parallel arrays read to the shortest, nothing indexed out of range.
#include <gtest/gtest.h>

#include "LbTestSupport.h"

using namespace LbTest;

namespace
{
	// Packs code and value pairs into a parameter table, so a test can hand the client an event
	// with missing entries or values of the wrong type, which no well-behaved server would send.
	EventData eventWith(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters)
	{
		Params p;
		for(const auto& e : parameters)
			p.put(e.first, e.second);
		return EventData(code, p);
	}

	// Names become text keys, the only form the room list handler accepts. Entries with other keys
	// have to be merged in separately, as RoomListAndUpdates does with putAll.
	Hashtable roomTable(std::initializer_list<std::pair<const char*, Hashtable>> rooms)
	{
		Hashtable t;
		for(const auto& r : rooms)
			t.put(JString(r.first), r.second);
		return t;
	}

	// The mark that takes a room off the list: byte key 251 set to true. An update carrying it
	// drops a known room and adds nothing for an unknown one.
	Hashtable removedMark()
	{
		Hashtable t;
		t.put(nByte(251), true);
		return t;
	}
}

TEST(ClientInput, TokenOnAnyResponse)
{
	FakeClient c;
	OperationResponse r = response(OperationCode::LOBBY_STATS, 5);
	r.addParameter(ParameterCode::TOKEN, text("tok"));
	c.peer->respond(r);
	// The front of the call list is checked, so the token has to be reported before anything the
	// lobby statistics response itself triggers.
	EXPECT_EQ(c.listener.calls.front(), "tokenReceived(0)");
	// The search includes the closing quote that would follow a printed text value. A bare tok
	// would also match harmless words such as token.
	for(const std::string& l : c.listener.logs)
		EXPECT_EQ(l.find("tok\""), std::string::npos) << l;
}

TEST(ClientInput, RoomEvents)
{
	FakeClient c;
	// The pointer is taken once and read after each event, so the test relies on the client
	// keeping the same room object through joins and leaves.
	MutableRoom* room = c.client.getCurrentRoom();
	Hashtable p;
	p.put(L"s", 1);
	// Player 3 joins with one property. The number array under 252 also lists 1, but the count
	// checked next stays at 1, so a bare number there creates no player record.
	c.peer->event(eventWith(EventCode::JOIN, {{254, value(3)}, {249, value(p)}, {252, ints({1, 3})}}));
	EXPECT_EQ(room->getPlayers().getSize(), 1u);
	// The same number joins again, now without properties. The known record is reused instead of a
	// second one being added, and the listener still gets a player both times.
	c.peer->event(eventWith(EventCode::JOIN, {{254, value(3)}}));
	EXPECT_EQ(room->getPlayers().getSize(), 1u);
	EXPECT_EQ(c.listener.joinedPlayerFound, (std::vector<bool> {true, true}));
	// With 233 set to true the player is only marked inactive and can still be looked up by
	// number. The plain leave that follows removes the record, and the count drops to 0.
	c.peer->event(eventWith(EventCode::LEAVE, {{254, value(3)}, {233, value(true)}}));
	EXPECT_TRUE(room->getPlayerForNumber(3)->getIsInactive());
	c.peer->event(eventWith(EventCode::LEAVE, {{254, value(3)}}));
	EXPECT_EQ(room->getPlayers().getSize(), 0u);
	// Nobody with number 8 ever joined. The miss is logged and the listener is still told, which
	// brings its leave events to three.
	c.peer->event(eventWith(EventCode::LEAVE, {{254, value(8)}}));
	EXPECT_TRUE(c.listener.logged("player 8 who is leaving the room, has not been found"));
	EXPECT_EQ(c.listener.count("leaveEvent"), 3);

	// Property changes: byte keys only reach the room handler with an empty table.
	Hashtable bytesOnly;
	bytesOnly.put(nByte(255), JString(L"n"));
	// 253 carries 3, a player who has left by now, and the callback is still the one for room
	// properties. The filtered table gives its count of 0.
	c.peer->event(eventWith(EventCode::PROPERTIES_CHANGED, {{253, value(3)}, {251, value(bytesOnly)}}));
	EXPECT_EQ(c.listener.calls.back(), "roomPropertiesChanged(0)");
	// Here the table holds the text key s, so one entry passes the filter and is also stored in
	// the room's custom properties.
	c.peer->event(eventWith(EventCode::PROPERTIES_CHANGED, {{253, value(0)}, {251, value(p)}}));
	EXPECT_EQ(c.listener.calls.back(), "roomPropertiesChanged(1)");
	EXPECT_TRUE(room->getCustomProperties().contains(JString(L"s")));

	// Custom events: sender and content, or a null content.
	c.peer->event(eventWith(100, {{254, value(2)}, {245, value(7)}}));
	EXPECT_EQ(c.listener.calls.back(), "customEvent(2,100)");
	EXPECT_EQ(c.listener.lastContent.getType(), TypeCode::INTEGER);
	// The sender is a text, which reads as 0, and 245 is absent, which gives a null content. The
	// event is delivered all the same.
	c.peer->event(eventWith(100, {{254, text("two")}}));
	EXPECT_EQ(c.listener.calls.back(), "customEvent(0,100)");
	EXPECT_EQ(c.listener.lastContent.getType(), TypeCode::EG_NULL);
}

TEST(ClientInput, RoomListAndUpdates)
{
	FakeClient c;
	Hashtable bad;
	// One entry is wrong in its key, a byte with a table, and the next in its value, a name with a
	// number. Both halves of the entry check are exercised, and only a and b survive out of four.
	bad.put(nByte(5), Hashtable());
	bad.put(JString(L"notable"), 3);
	Hashtable list = roomTable({{"a", Hashtable()}, {"b", Hashtable()}});
	list.putAll(bad);
	c.peer->event(eventWith(EventCode::ROOM_LIST, {{222, value(list)}}));
	EXPECT_EQ(c.client.getRoomList().getSize(), 2u);
	EXPECT_TRUE(c.listener.logged("room list entry that is not a name to a table skipped"));
	Hashtable full;
	full.put(nByte(252), nByte(2));
	// Applied to the list a, b: a gets new data, zz is unknown and ignored, b goes and c is added.
	// The result is a, c in that order, with the player count of 2 read from byte key 252.
	c.peer->event(eventWith(EventCode::ROOM_LIST_UPDATE, {{222, value(roomTable({{"a", full}, {"zz", removedMark()}, {"b", removedMark()}, {"c", Hashtable()}}))}}));
	ASSERT_EQ(c.client.getRoomNameList().getSize(), 2u);
	EXPECT_EQ(narrow(c.client.getRoomNameList()[0]), "a");
	EXPECT_EQ(narrow(c.client.getRoomNameList()[1]), "c");
	EXPECT_EQ(c.client.getRoomList()[0]->getPlayerCount(), 2);
	// A full list replaces what is known where an update merges into it: a and c are gone and only
	// d is left.
	c.peer->event(eventWith(EventCode::ROOM_LIST, {{222, value(roomTable({{"d", Hashtable()}}))}}));
	EXPECT_EQ(c.client.getRoomList().getSize(), 1u);
	// One notification for each of the three events, including the first one with its skipped
	// entries.
	EXPECT_EQ(c.listener.count("roomListChanged"), 3);
}

TEST(ClientInput, StatisticsAndFriends)
{
	FakeClient c;
	c.peer->event(eventWith(EventCode::APP_STATS, {{229, value(10)}, {228, value(3)}, {227, value(4)}}));
	EXPECT_EQ(c.client.getCountPlayersOnline(), 10);
	EXPECT_EQ(c.client.getCountGamesRunning(), 3);
	EXPECT_EQ(c.client.getMasterPeerCount(), 4);

	// Counts missing behind the names read 0, with or without names.
	JVector<LobbyStatsRequest> asked;
	asked.addElement(LobbyStatsRequest(JString(L"x"), 1));
	asked.addElement(LobbyStatsRequest(JString(L"y"), 2));
	// The client has to remember this request. The response below carries no names, so its counts
	// are paired by position with the lobbies asked for: x gets 5, and y, behind the end of the
	// array, gets 0.
	ASSERT_TRUE(c.client.opLobbyStats(asked));
	OperationResponse stats = response(OperationCode::LOBBY_STATS);
	stats.addParameter(229, ints({5}));
	c.peer->respond(stats);
	ASSERT_EQ(c.listener.lobbyStats.getSize(), 2u);
	EXPECT_EQ(c.listener.lobbyStats[0].getPeerCount(), 5);
	EXPECT_EQ(c.listener.lobbyStats[1].getPeerCount(), 0);
	EXPECT_EQ(narrow(c.listener.lobbyStats[1].getName()), "y");
	// Three names come with a single entry under 228 and no array under 229 at all. The result is
	// as long as the names, and r at index 2 reads 0 rooms.
	c.peer->event(eventWith(EventCode::LOBBY_STATS, {{213, texts({"p", "q", "r"})}, {228, ints({1})}}));
	ASSERT_EQ(c.listener.lobbyStats.getSize(), 3u);
	EXPECT_EQ(c.listener.lobbyStats[2].getRoomCount(), 0);

	const JString ids[] = {JString(L"f1"), JString(L"f2"), JString(L"f3")};
	ASSERT_TRUE(c.client.opFindFriends(ids, 3));
	// Only one friend request may be open at a time. This second one is refused until the response
	// below clears the pending flag.
	EXPECT_FALSE(c.client.opFindFriends(ids, 3));
	OperationResponse friends = response(OperationCode::FIND_FRIENDS);
	// Three friends were asked for and three rooms come back, but only two online flags. The list
	// stops at two entries, as a third would read past the end of the flags.
	const bool online[] = {true, false};
	friends.addParameter(1, ValueObject<bool*>(online, 2));
	friends.addParameter(2, texts({"r1", "", "r3"}));
	c.peer->respond(friends);
	EXPECT_EQ(c.client.getFriendList().getSize(), 2u);
	// A shortened answer still completes the request: the list time is set and the pending flag is
	// cleared.
	EXPECT_NE(c.client.getFriendListTime(), 0);
	EXPECT_FALSE(c.client.getIsFriendRequestPending());
}

TEST(ClientInput, MalformedRoomResponsesKeepTheClientGoing)
{
	FakeClient c;
	// Without the automatic lobby join the client stops at MasterReady after authentication, the
	// state asserted before the join.
	c.client.setJoinLobbyAfterConnect(false);
	ASSERT_TRUE(c.client.connect(AuthenticationValues(), JString(L"me"), JString(L"m.local"), ServerType::MASTER_SERVER));
	c.peer->status(RelayKit::Relay::StatusCode::CONNECT);
	c.peer->status(RelayKit::Relay::StatusCode::ENCRYPTION_ESTABLISHED);
	c.peer->respond(response(OperationCode::AUTHENTICATE));
	ASSERT_EQ(c.client.getState(), ClientState::MasterReady);
	ASSERT_TRUE(c.client.opJoinRoom(JString(L"r")));
	OperationResponse joined = response(OperationCode::JOIN_ROOM);
	joined.addParameter(230, value(5));  // an address that is no text
	c.peer->respond(joined);
	// Set before the disconnect is reported, so that a connect attempted while handling it is not
	// accepted. The client then has to end up Offline instead of waiting for a server it has no
	// address for.
	c.peer->acceptConnect = false;
	c.peer->status(RelayKit::Relay::StatusCode::DISCONNECT);
	EXPECT_EQ(c.client.getState(), ClientState::Offline);

	// Player properties keyed by something else than numbers are skipped.
	FakeClient d;
	d.client.setJoinLobbyAfterConnect(false);
	ASSERT_TRUE(d.client.connect(AuthenticationValues(), JString(), JString(L"m.local"), ServerType::MASTER_SERVER));
	d.peer->status(RelayKit::Relay::StatusCode::CONNECT);
	d.peer->status(RelayKit::Relay::StatusCode::ENCRYPTION_ESTABLISHED);
	d.peer->respond(response(OperationCode::AUTHENTICATE));
	ASSERT_TRUE(d.client.opJoinRoom(JString(L"r")));
	OperationResponse ok = response(OperationCode::JOIN_ROOM);
	ok.addParameter(230, text("gs.local:1"));
	d.peer->respond(ok);
	// With a usable address the same disconnect is part of the move from the master to the game
	// server. The client then goes through connect, encryption and authentication once more before
	// the second join response counts as entering the room.
	d.peer->status(RelayKit::Relay::StatusCode::DISCONNECT);
	d.peer->status(RelayKit::Relay::StatusCode::CONNECT);
	d.peer->status(RelayKit::Relay::StatusCode::ENCRYPTION_ESTABLISHED);
	d.peer->respond(response(OperationCode::AUTHENTICATE));
	OperationResponse entered = response(OperationCode::JOIN_ROOM);
	entered.addParameter(254, value(2));
	// The number array arrives as an array of texts. It must not be read as integers, and entering
	// the room has to work without it.
	entered.addParameter(252, texts({"1"}));
	Hashtable players;
	// Three entries, one usable: the first has a text key, the second a number instead of a table,
	// and only player 2 is well formed.
	players.put(JString(L"1"), Hashtable());
	players.put(1, 5);
	players.put(2, Hashtable());
	entered.addParameter(249, value(players));
	d.peer->respond(entered);
	EXPECT_EQ(d.client.getState(), ClientState::InRoom);
	// The local player number is 2, there are 0 room properties, and the 1 counts the player entry
	// that survived. Error code 0 and an empty error text close the call.
	EXPECT_EQ(d.listener.calls.back(), "joinRoomReturn(2,0,1,0,)");
	EXPECT_TRUE(d.listener.logged("player properties entry that is not a number to a table skipped"));
}
