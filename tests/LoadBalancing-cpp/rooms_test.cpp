// Rooms and players: the master client, ownership, property caching, merging and texts.
#include <gtest/gtest.h>

#include "LbTestSupport.h"

using namespace LbTest;

namespace
{
	// The keys are wide strings, so these entries count as custom properties and not as well-known
	// ones.
	Hashtable props(std::initializer_list<std::pair<const wchar_t*, int>> entries)
	{
		Hashtable t;
		for(const auto& e : entries)
			t.put(e.first, e.second);
		return t;
	}
}

TEST(Rooms, MasterClientIsTheLowestNumber)
{
	MutableRoom room(JString(L"r"), Hashtable(), nullptr);
	// The numbers are added out of order, so neither the first nor the last one added passes for
	// the lowest. Once 1 is removed the role moves to 2, and an empty room reports 0.
	room.addPlayer(3, Hashtable());
	room.addPlayer(1, Hashtable());
	room.addPlayer(2, Hashtable());
	EXPECT_EQ(room.getMasterClientID(), 1);
	EXPECT_TRUE(room.removePlayer(1));
	EXPECT_EQ(room.getMasterClientID(), 2);
	EXPECT_FALSE(room.removePlayer(9));
	EXPECT_FALSE(room.setPlayerIsInactive(9, true));
	room.removeAllPlayers();
	EXPECT_EQ(room.getMasterClientID(), 0);
	MutableRoom other(JString(L"o"), Hashtable(), nullptr);
	other.addPlayer(5, Hashtable());
	EXPECT_EQ(other.getMasterClientID(), 5);
}

TEST(Rooms, StorePlayerReactivatesAndMerges)
{
	MutableRoom room(JString(L"r"), Hashtable(), nullptr);
	room.addPlayer(2, props({{L"a", 1}}));
	room.setPlayerIsInactive(2, true);
	// Storing a number that is already present updates that player: the inactive mark goes, and
	// "b" joins "a" instead of replacing it.
	room.storePlayer(2, props({{L"b", 2}}));
	ASSERT_EQ(room.getPlayers().getSize(), 1u);
	Player* p = room.getPlayerForNumber(2);
	EXPECT_FALSE(p->getIsInactive());
	EXPECT_EQ(p->getCustomProperties().getSize(), 2u);
}

TEST(Rooms, CachingSplitsWellKnownAndCustomKeys)
{
	// Byte keys are the room's own settings, here 255 for the player limit and 253 for open; the
	// string key is custom.
	Hashtable t;
	t.put(nByte(255), nByte(4));
	t.put(nByte(253), false);
	t.put(L"k", 1);
	Room room(JString(L"r"), t);
	EXPECT_EQ(room.getMaxPlayers(), 4);
	EXPECT_FALSE(room.getIsOpen());
	EXPECT_EQ(room.getCustomProperties().getSize(), 1u);
	// A null value deletes; a wrong type reads as the default.
	Hashtable change;
	change.put(JString(L"k"), Object());
	change.put(nByte(255), JString(L"four"));
	room.cacheProperties(change);
	EXPECT_EQ(room.getCustomProperties().getSize(), 0u);
	EXPECT_EQ(room.getMaxPlayers(), 0);
	Hashtable named;
	named.put(nByte(255), JString(L"ann"));
	// The string "255" is a different key from the byte 255, so it must not replace the name.
	named.put(L"255", JString(L"not a name"));
	Player player(1, named, nullptr);
	EXPECT_EQ(narrow(player.getName()), "ann");
}

TEST(Rooms, RemoveAllKeepsTheLocalPlayerAndAssignOwnsItsCopies)
{
	FakeClient c;
	MutablePlayer* local = c.client.getLocalPlayer();
	MutableRoom room(JString(L"r"), Hashtable(), &c.client);
	room.addPlayer(1, Hashtable());
	room.addLocalPlayer(local);
	MutableRoom copy(JString(L"c"), Hashtable(), nullptr);
	copy.addPlayer(7, Hashtable());
	// Assigning drops player 7 and takes over both players of room. Player 1 becomes a new object
	// that belongs to copy, while the local player is shared by pointer because the client owns
	// it.
	copy.assign(room);
	ASSERT_EQ(copy.getPlayers().getSize(), 2u);
	EXPECT_NE(copy.getPlayers()[0], room.getPlayers()[0]);
	EXPECT_EQ(copy.getPlayers()[1], static_cast<Player*>(local));
	EXPECT_EQ(copy.getPlayers()[0]->getRoom(), &copy);
	// Both rooms hold the local player, so neither may delete it when emptied; the client would be
	// left with a dangling pointer.
	copy.removeAllPlayers();
	room.removeAllPlayers();
	EXPECT_EQ(c.client.getLocalPlayer(), local);
	EXPECT_EQ(local->getNumber(), -1);
}

TEST(Rooms, LocalPlayerSendsOnlyRealChanges)
{
	FakeClient c;
	MutablePlayer* local = c.client.getLocalPlayer();
	// Outside a room nothing can be sent; the record still changes.
	local->mergeCustomProperties(props({{L"a", 1}}));
	EXPECT_EQ(c.peer->sent.size(), 0u);
	EXPECT_EQ(local->getCustomProperties().getSize(), 1u);
}

TEST(Rooms, Texts)
{
	Hashtable t;
	t.put(nByte(255), nByte(2));
	// Key 252 is the player count, shown as "pl: 1". Open and visible read true because their keys
	// are not set.
	t.put(nByte(252), nByte(1));
	Room room(JString(L"r"), t);
	EXPECT_EQ(narrow(room.toString()), "r={r pl: 1 max: 2 open: true}");
	MutableRoom mutableRoom(JString(L"m"), t, nullptr);
	mutableRoom.addPlayer(1, Hashtable());
	// The player's name is empty, which leaves two spaces after "name:".
	EXPECT_EQ(narrow(mutableRoom.toString(false, false, true)), "m={masterClient: 1 m pl: 1 max: 2 open: true visible: true expectedUsers: [] players: 1={num: 1 name:  userID: }}");
}
