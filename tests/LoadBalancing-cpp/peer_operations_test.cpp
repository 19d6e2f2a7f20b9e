// The request layer's exact dictionaries and flags, recorded by a scripted peer.
#include <gtest/gtest.h>

#include "LbTestSupport.h"

using namespace LbTest;

namespace
{
	struct PeerOnly
	{
		RecordingListener listener;
		FakeClient owner;
		// Calls go straight to the request layer, so a test can inspect a single request without
		// first walking the client through its connection states.
		FakePeer& peer() { return *owner.peer; }
	};

	// One text key and one byte key. Wherever custom properties are filtered, tier has to stay and
	// byte key 7 has to disappear.
	Hashtable tierTable()
	{
		Hashtable t;
		t.put(L"tier", 3);
		t.put(nByte(7), 1);
		return t;
	}
}

TEST(PeerOperations, RoomEntryParametersFollowTheOptions)
{
	PeerOnly p;
	const JVector<JString> none;
	// Default options: 249 only with text keys, 250, 248 with only key 250, 241, 232.
	ASSERT_TRUE(p.peer().opCreateRoom(JString(L"r1"), RoomOptions(), tierTable(), none));
	SentRequest r = p.peer().last();
	EXPECT_EQ(r.code, OperationCode::CREATE_ROOM);
	// The keys are compared in the order in which they were added, so moving a put in the request
	// code fails this check even if the content is the same.
	EXPECT_EQ(r.keys(), (std::vector<int> {249, 250, 248, 241, 232, 255}));
	EXPECT_TRUE(r.reliable);
	EXPECT_FALSE(r.encrypt);
	EXPECT_EQ(r.channel, 0);
	const Hashtable player = ValueObject<Hashtable>(r.at(249)).getDataCopy();
	// Two entries went in and one came out: the byte key was dropped.
	EXPECT_EQ(player.getSize(), 1u);
	const Hashtable room = ValueObject<Hashtable>(r.at(248)).getDataCopy();
	ASSERT_EQ(room.getSize(), 1u);
	EXPECT_EQ(room.getKeyAt(0).getType(), TypeCode::BYTE);
	// The type of an array's value is that of its elements, so an empty list of texts shows as
	// STRING with 0 elements.
	EXPECT_EQ(room.getValueAt(0).getType(), TypeCode::STRING);
	EXPECT_EQ(room.getValueAt(0).getElementCount(), 0u);

	// Every optional field set.
	JVector<JString> plugins;
	plugins.addElement(JString(L"p"));
	JVector<JString> users;
	users.addElement(JString(L"u2"));
	const RoomOptions all(false, false, 2, tierTable(), JVector<JString>(), JString(L"lob"), 3, -1, 5, true, &plugins, true);
	// The empty name and the empty player table are left out, so neither 255 nor 249 is among the
	// keys. A time of -1 is still sent as 235, unlike the -2 tried below.
	ASSERT_TRUE(p.peer().opCreateRoom(JString(), all, Hashtable(), users));
	r = p.peer().last();
	EXPECT_EQ(r.keys(), (std::vector<int> {250, 248, 241, 213, 212, 235, 236, 232, 237, 204, 239, 238}));
	const Hashtable roomAll = ValueObject<Hashtable>(r.at(248)).getDataCopy();
	// The options contribute four byte keys and the custom table only tier, as its byte key 7 is
	// filtered out here too.
	EXPECT_EQ(roomAll.getSize(), 5u);  // tier, 253, 254, 255, 250
	EXPECT_EQ(*ValueObject<nByte>(*roomAll.getValue(KeyObject<nByte>(255))).getDataAddress(), 2);
	EXPECT_FALSE(roomAll.contains(KeyObject<nByte>(7)));

	// TTL edge: -2 and 0 are not sent.
	ASSERT_TRUE(p.peer().opCreateRoom(JString(L"r"), RoomOptions().setPlayerTtl(-2), Hashtable(), none));
	EXPECT_FALSE(p.peer().last().has(235));
}

TEST(PeerOperations, JoinRoomModes)
{
	PeerOnly p;
	const JVector<JString> none;
	struct Case
	{
		bool create, rejoin;
		int slice;
		std::vector<int> keys;
	} cases[] = {
		{true, true, 4, {250, 248, 241, 232, 255, 215}},
		{false, false, 0, {249, 250, 255}},
		{false, true, 2, {249, 250, 255, 215, 205}},
	};
	// With create and rejoin both set, create wins: the mode is CREATE_IF_NOT_EXISTS and the slice
	// of 4 is not sent. With neither, there is no mode at all. A plain rejoin sends its mode and
	// the slice of 2 under 205.
	for(const Case& c : cases)
	{
		ASSERT_TRUE(p.peer().opJoinRoom(JString(L"room"), RoomOptions(), tierTable(), c.create, c.rejoin, c.slice, none));
		std::vector<int> keys = p.peer().last().keys();
		// The expected lists of the create cases start at 250, so the leading 249 is taken off
		// before comparing.
		if(c.create)
			keys.erase(keys.begin());  // 249 present too
		EXPECT_EQ(keys, c.keys) << c.create << c.rejoin;
	}
	EXPECT_EQ(*ValueObject<nByte>(p.peer().sent[0].at(215)).getDataAddress(), JoinMode::CREATE_IF_NOT_EXISTS);
	EXPECT_EQ(*ValueObject<nByte>(p.peer().sent[2].at(215)).getDataAddress(), JoinMode::REJOIN);
	const std::size_t before = p.peer().sent.size();
	// Without create there must be a name to join. The call fails before anything is sent, so the
	// number of recorded requests stays the same.
	EXPECT_FALSE(p.peer().opJoinRoom(JString(), RoomOptions(), Hashtable(), false, false, 0, none));
	EXPECT_EQ(p.peer().sent.size(), before);
}

TEST(PeerOperations, SmallRequests)
{
	PeerOnly p;
	FakePeer& peer = p.peer();
	JVector<nByte> empty;
	struct Case
	{
		const char* name;
		// Held as a callable so that each request is made inside the loop, where last() then
		// refers to exactly that one.
		std::function<bool()> call;
		nByte code;
		std::vector<int> keys;
		bool reliable;
		nByte channel;
	} cases[] = {
		{"lobby empty name", [&] { return peer.opJoinLobby(JString(), 2); }, 229, {}, true, 0},
		{"lobby named", [&] { return peer.opJoinLobby(JString(L"l"), 2); }, 229, {213, 212}, true, 0},
		{"lobby type 0", [&] { return peer.opJoinLobby(JString(L"l"), 0); }, 229, {213}, true, 0},
		{"leave lobby", [&] { return peer.opLeaveLobby(); }, 228, {}, true, 0},
		{"leave room", [&] { return peer.opLeaveRoom(true, true); }, 254, {233, 234}, true, 0},
		{"random", [&] { return peer.opJoinRandomRoom(tierTable(), 2, 1, JString(L"l"), 0, JString(L"f"), JVector<JString>()); }, 225, {248, 223, 213, 245}, true, 0},
		{"random bare", [&] { return peer.opJoinRandomRoom(Hashtable(), 0, 0, JString(), 0, JString(), JVector<JString>()); }, 225, {}, true, 0},
		{"groups", [&] { return peer.opChangeGroups(nullptr, &empty); }, 248, {238}, true, 0},
		{"web rpc", [&] { return peer.opWebRpc(JString(L"p"), Object(), true); }, 219, {209, 208, 234}, true, 0},
		{"regions", [&] { return peer.opGetRegions(true, JString(L"a")); }, 220, {224}, true, 0},
		{"player props", [&] { return peer.opSetPropertiesOfPlayer(2, tierTable(), tierTable(), WebFlags(WebFlags::SEND_AUTH_COOKIE)); }, 252, {251, 254, 250, 231}, true, 0},
		{"room props", [&] { return peer.opSetPropertiesOfRoom(tierTable(), Hashtable(), WebFlags(WebFlags::HTTP_FORWARD)); }, 252, {251, 250, 234}, true, 0},
		{"lobby stats none", [&] { return peer.opLobbyStats(JVector<LobbyStatsRequest>()); }, 221, {}, true, 0},
		{"raise", [&] { static const int targets[] = {2, 3}; return peer.opRaiseEvent(false, 5, 100, RaiseEventOptions(1, 0, targets, 2, 1, 4)); }, 253, {245, 244, 252, 246, 240}, false, 1},
		{"slice 10", [&] { return peer.opRaiseEvent(false, 5, 100, RaiseEventOptions(1, 10)); }, 253, {247}, true, 1},
		{"slice 12", [&] { return peer.opRaiseEvent(false, 5, 100, RaiseEventOptions(0, 12, nullptr, 0, 0, 0, WebFlags(), 7)); }, 253, {247, 205}, true, 0},
	};
	// Some rows show rules of their own. An empty lobby name drops the type with it, even a type
	// of 2. For groups, a null list is left out but an empty one is sent. Caching 10 and 12 turn
	// an unreliable event into a reliable one without content, and only 12 adds the slice index
	// under 205.
	for(const Case& c : cases)
	{
		ASSERT_TRUE(c.call()) << c.name;
		EXPECT_EQ(peer.last().code, c.code) << c.name;
		EXPECT_EQ(peer.last().keys(), c.keys) << c.name;
		EXPECT_EQ(peer.last().reliable, c.reliable) << c.name;
		EXPECT_EQ(peer.last().channel, c.channel) << c.name;
		// Only the region request, code 220, may be encrypted without the test objecting.
		EXPECT_FALSE(peer.last().encrypt && c.code != 220) << c.name;
	}
	// A null list is refused despite its count of 3, and below a valid list is refused with a
	// count of 0.
	EXPECT_FALSE(peer.opFindFriends(nullptr, 3));
	const JString ids[] = {JString(L"a"), JString(L"b")};
	EXPECT_FALSE(peer.opFindFriends(ids, 0));
	ASSERT_TRUE(peer.opFindFriends(ids, 2));
	EXPECT_EQ(peer.last().keys(), std::vector<int> {1});
}

TEST(PeerOperations, AuthenticateSendsTokenOrCredentialsAndLogsNoSecret)
{
	PeerOnly p;
	FakePeer& peer = p.peer();
	JVector<nByte> data;
	data.addElement(9);
	AuthenticationValues values;
	values.setUserID(JString(L"u1")).setParameters(JString(L"token=SECRETPARAM")).setData(data);
	// Type 255 sends neither parameters nor data.
	ASSERT_TRUE(peer.opAuthenticate(JString(L"app"), JString(L"1.0"), true, values, true, JString(L"eu")));
	EXPECT_EQ(peer.last().keys(), (std::vector<int> {211, 224, 220, 210, 225}));
	EXPECT_TRUE(peer.last().encrypt);
	values.setType(AuthenticationType::CUSTOM);
	// With type CUSTOM the credentials are added as 217, 216 and 214. The flag that is now false
	// takes 211 out, and the empty region takes out 210.
	ASSERT_TRUE(peer.opAuthenticate(JString(L"app"), JString(L"1.0"), true, values, false, JString()));
	EXPECT_EQ(peer.last().keys(), (std::vector<int> {224, 220, 225, 217, 216, 214}));
	ASSERT_TRUE(peer.opAuthenticateOnce(JString(L"app"), JString(L"1.0"), 1, 0, values, true, JString(L"eu")));
	EXPECT_EQ(peer.last().keys(), (std::vector<int> {224, 220, 210, 225, 217, 216, 214, 194, 193, 195}));
	EXPECT_TRUE(peer.last().encrypt);
	for(const std::string& line : p.owner.listener.logs)
	{
		EXPECT_EQ(line.find("SECRETPARAM"), std::string::npos) << line;
		// The data is the single byte 9, so this is how the array would end if it were printed.
		EXPECT_EQ(line.find("9]"), std::string::npos) << line;
	}
	// Makes the searches above meaningful: the requests were logged, with the marker in place of
	// the secrets.
	EXPECT_TRUE(p.owner.listener.logged("<redacted>"));
}

TEST(PeerOperations, RedactionCoversTheEncryptionKey)
{
	Params parameters;
	Dictionary<nByte, Object> encryption;
	encryption.put(0, ValueObject<nByte>(0));
	// The first byte is 171 in decimal, the form in which a printed byte array would show it, so
	// that number is searched for below. The key sits in a dictionary nested under 192, which
	// redaction has to cover too.
	const nByte key[32] = {0xAB, 0xCD};
	encryption.put(1, ValueObject<nByte*>(key, 32));
	parameters.put(192, ValueObject<Dictionary<nByte, Object>>(encryption));
	parameters.put(221, text("tok"));
	parameters.put(225, text("user"));
	const std::string shown = narrow(Internal::redactSecrets(parameters).toString());
	EXPECT_EQ(shown.find("171"), std::string::npos) << shown;
	EXPECT_EQ(shown.find("tok\""), std::string::npos) << shown;
	// Redaction is selective: the user ID under 225 has to stay readable.
	EXPECT_NE(shown.find("user"), std::string::npos) << shown;
}
