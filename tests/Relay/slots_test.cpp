// The connection slots on a scripted kit peer: the connect with the lobby token, regions,
// stale callbacks, the room requests and results, and the match event records sent and
// received with their integrity, filter and sender rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HOST/recorder.h"
#include "LbTestSupport.h"
#include "Serializer.h"
#include "ValueObject.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/networklogic.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "testkit/engineinit.h"

using namespace LbTest;
namespace Status = RelayKit::Relay::StatusCode;

namespace {

// Points at the peer the factory made last. The kit client owns that peer through a unique_ptr, so
// this is a borrowed pointer that later connects may replace.
FakePeer* g_peer = nullptr;
std::vector<int32_t> g_errors;
std::vector<SlotCall> g_calls;
// A null token stands for a lobby that has not answered yet. The & and = are in the text so that
// the connect test can see them escaped.
const char* g_token = "tok&en=1";
int g_tokenAsks = 0, g_forgets = 0;
std::string g_address;

// The environment as the slots ask for it: "PADD" gives the address a test chose, empty by
// default, and another tag gives "paid1", which the connect test finds again as the app id.
const char* Env(const char* tag) { return std::strcmp(tag, "PADD") == 0 ? g_address.c_str() : "paid1"; }
// Counts each ask, so a test can tell a connect that still waits for its token from one that has
// given up.
const char* Token() {
  ++g_tokenAsks;
  return g_token;
}
void Forget() { ++g_forgets; }

// Every call of a test's slot reaches the real kit client on a scripted peer.
class Slots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testkit::InitEngineServices(); }
  void SetUp() override {
    tvMatchNetValues = MatchNetValues{};
    g_errors.clear();
    g_calls.clear();
    g_token = "tok&en=1";
    g_tokenAsks = g_forgets = 0;
    g_address.clear();
    tvHandler_SetErrorObserver([](int32_t code) { g_errors.push_back(code); });
    SetSlotCallObserver([](const SlotCall& c) { g_calls.push_back(c); });
    // The raw pointer is noted before the unique_ptr moves on to the client; afterwards the local
    // one is null and the peer could no longer be reached from here.
    SetConnectionPeerFactory([](RelayKit::Relay::RelayListener& l, nByte p) {
      auto made = std::make_unique<FakePeer>(l, p);
      g_peer = made.get();
      return std::unique_ptr<Peer>(std::move(made));
    });
    RelayNetDoor door;
    door.environmentText = Env;
    door.lobbyToken = Token;
    door.forgetLobbyToken = Forget;
    tvRelayDoor_Install(door);
    // Comes last, so that remote lines recorded during the set-up are not counted by a test.
    host::ClearRecordedCalls();
  }
  // The slots are global and outlive the fixture, so both are disconnected, their filters switched
  // off and pending errors taken. The observers go last and still hear what these calls raise.
  void TearDown() override {
    for (int slot = 0; slot < 2; ++slot) {
      DisconnectConnectionSlot(slot);
      SetConnectionEventFilter(slot, 0);
      TakeConnectionError(slot, nullptr, 0);
    }
    tvHandler_SetErrorObserver(nullptr);
    SetSlotCallObserver(nullptr);
  }

  // Dereferences the slot's logic without a check, so a test connects the slot before it uses
  // this.
  NetworkLogic& Logic(int slot = 0) { return *tvRelay_Logic(slot); }

  void Connect(int slot = 0, const char* region = "eu", const char* user = "user-0001") {
    ConnectConnectionSlot(slot, user, sid_, 5, 2, region, 0);
  }

  // From the connect to state 3 on the master.
  void ToMaster(int slot = 0, const char* region = "eu") {
    Connect(slot, region);
    g_peer->status(Status::CONNECT);
    g_peer->status(Status::ENCRYPTION_ESTABLISHED);
    // The two lists are parallel: the region at one index has its address at the same index in the
    // other, so "eu" belongs to "m-eu.local".
    OperationResponse regions = response(OperationCode::GET_REGIONS);
    regions.addParameter(ParameterCode::REGION, texts({"eu", "us"}));
    regions.addParameter(ParameterCode::ADDRESS, texts({"m-eu.local", "m-us.local"}));
    g_peer->respond(regions);
    OperationResponse auth = response(OperationCode::AUTHENTICATE);
    auth.addParameter(ParameterCode::ADDRESS, text("master.local:1"));
    auth.addParameter(ParameterCode::TOKEN, text("relay-token"));
    g_peer->respond(auth);
    // The first AUTHENTICATE answer named the master's address, so the client drops this link and
    // opens one there. The peer only plays the statuses; the second AUTHENTICATE answer, without
    // an address, is what ends in kSlotConnected.
    g_peer->status(Status::DISCONNECT);
    g_peer->status(Status::CONNECT);
    g_peer->status(Status::ENCRYPTION_ESTABLISHED);
    g_peer->respond(response(OperationCode::AUTHENTICATE));
    // A failed ASSERT leaves only this helper, not the test that called it, so failures reported
    // further down may merely follow from this one.
    ASSERT_EQ(GetConnectionState(slot), kSlotConnected) << Logic(slot).client.getState();
  }

  // The request the master answered, as the game server receives it.
  const SentRequest& ToGameServer(nByte code) {
    // The code must be that of the pending request, since the master's answer to it carries the
    // game server's address. After the hop and a new authentication the client sends the same
    // request again, now in full, and that is what the caller gets.
    OperationResponse hop = response(code);
    hop.addParameter(ParameterCode::ADDRESS, text("gs.local:2"));
    g_peer->respond(hop);
    g_peer->status(Status::DISCONNECT);
    g_peer->status(Status::CONNECT);
    g_peer->status(Status::ENCRYPTION_ESTABLISHED);
    g_peer->respond(response(OperationCode::AUTHENTICATE));
    // A reference into the fake peer: a caller that goes on to send or reconnect takes a copy, as
    // the room request test does.
    return g_peer->last();
  }

  // Takes the slot all the way into a room as member localNr. The number matters to the event
  // tests, because a member's event that bears the slot's own number is not accepted.
  void EnterRoom(int slot, int localNr) {
    ToMaster(slot);
    JoinOrCreateConnectionRoom(slot, "room-1", "tier,3", 0, 0);
    ToGameServer(OperationCode::JOIN_ROOM);
    OperationResponse joined = response(OperationCode::JOIN_ROOM);
    joined.addParameter(ParameterCode::PLAYER_NUMBER, value(localNr));
    g_peer->respond(joined);
    ASSERT_EQ(GetConnectionState(slot), kSlotInRoom);
  }

  // Counts the recorded host calls that report this code. The space after the number keeps a
  // search for 72 from matching 720.
  static int RemoteLines(int code) {
    int n = 0;
    for (const std::string& c : host::RecordedCalls())
      if (c.find("ErrorCode=" + std::to_string(code) + " ") != std::string::npos) ++n;
    return n;
  }
  // Gives everything behind "Message=", which is 8 characters long, in the last recorded call that
  // has one, or an empty string if none has.
  static std::string LastRemoteLine() {
    std::string last;
    for (const std::string& c : host::RecordedCalls())
      if (c.find("Message=") != std::string::npos) last = c.substr(c.find("Message=") + 8);
    return last;
  }

  // 32 hex digits and the terminating zero make the 33 bytes; the room request test looks for this
  // text in the player properties.
  char sid_[33] = "0123456789abcdef0123456789abcdef";
};

// FNV-1a written out byte by byte, as a second reading of the integrity rule.
uint32_t NaiveFnv(const std::vector<uint8_t>& bytes) {
  // Starts from the FNV offset basis, which is also the result for no bytes at all. Each byte is
  // XORed in before the multiplication by the FNV prime, and the unsigned 32-bit product wraps,
  // which the hash relies on.
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}
// Adds one covered field: a type byte, then the raw bytes of the value. The width follows from the
// deduced type, so callers must pass exactly int32_t, int64_t, float or double; an int32_t adds 1
// + 4 = 5 bytes.
template <class T>
void Append(std::vector<uint8_t>& out, uint8_t type, T v) {
  out.push_back(type);
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  out.insert(out.end(), raw, raw + sizeof(T));
}

// The content of a received event as the kit delivers it.
Object Content(const Params& fields) { return ValueObject<Params>(fields); }

}  // namespace

TEST_F(Slots, IntegrityOfAFixedRecordIsFrozen) {
  EventRecord* record = EventRecord_New();
  EventRecord_SetInt(record, 0, 7);
  EventRecord_SetFloat(record, 1, 1.5f);
  EventRecord_SetText(record, 2, "ab", 2);
  EventRecord_SetBytes(record, 3, "zz", 2);  // byte blocks are not covered
  EventRecord_SetInt(record, 255, 99);       // nor is the integrity field itself
  std::vector<uint8_t> bytes;
  // The covered bytes hold the type and value of each field but not its key, and a text goes in
  // without length or terminator: 5 for the int, 5 for the float and 3 for "ab" make 13.
  Append(bytes, 1, int32_t{7});
  Append(bytes, 2, 1.5f);
  bytes.insert(bytes.end(), {3, 'a', 'b'});
  EXPECT_EQ(EventRecord_Integrity(*record), NaiveFnv(bytes));
  // The literal pins the rule itself; comparing with NaiveFnv alone would not notice a change made
  // to both calculations alike.
  EXPECT_EQ(EventRecord_Integrity(*record), 0xfca4dbfcu);
  EventRecord_Free(record);
}

TEST_F(Slots, ConnectWaitsForTheLobbyTokenAndAuthenticatesWithIt) {
  g_token = nullptr;
  Connect();
  EXPECT_EQ(GetConnectionState(0), kSlotConnecting);
  EXPECT_TRUE(g_peer->connects.empty());
  // The connect has asked once already and each service call asks once more while the token is
  // null, which gives the 3 asks below. Nothing may reach the peer before the token is there.
  ServiceConnections();
  ServiceConnections();
  EXPECT_EQ(g_tokenAsks, 3);
  EXPECT_TRUE(g_peer->connects.empty());
  g_token = "tok&en=1";
  ServiceConnections();
  ASSERT_EQ(g_peer->connects.size(), 1u);
  EXPECT_EQ(g_peer->connects[0], "localhost:5058");  // no "PADD": the kit's name server
  EXPECT_EQ(g_peer->appIds[0], "paid1");
  g_peer->status(Status::CONNECT);
  g_peer->status(Status::ENCRYPTION_ESTABLISHED);
  OperationResponse regions = response(OperationCode::GET_REGIONS);
  regions.addParameter(ParameterCode::REGION, texts({"eu"}));
  regions.addParameter(ParameterCode::ADDRESS, texts({"m-eu.local"}));
  g_peer->respond(regions);
  const SentRequest& auth = g_peer->last();
  ASSERT_EQ(auth.code, OperationCode::AUTHENTICATE);
  EXPECT_EQ(*static_cast<const nByte*>(auth.at(ParameterCode::AUTHENTICATION_TYPE).getData()),
            AuthenticationType::CUSTOM);
  // The token travels inside a key=value text, so & becomes %26 and = becomes %3D; unescaped they
  // would read as the start of another parameter.
  EXPECT_EQ(narrow(ValueObject<JString>(auth.at(ParameterCode::AUTHENTICATION_PARAMETERS)).getDataCopy()),
            "token=tok%26en%3D1");
  EXPECT_EQ(narrow(ValueObject<JString>(auth.at(ParameterCode::USER_ID)).getDataCopy()), "user-0001");

  // Refused for the token: state 8, the error kept, the token forgotten.
  Logic().connectReturn(ErrorCode::INVALID_AUTHENTICATION, JString(L"Invalid authentication"), JString());
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  EXPECT_EQ(g_forgets, 1);
  char text[64];
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), ErrorCode::INVALID_AUTHENTICATION);
  EXPECT_STREQ(text, "Invalid authentication");
  // Taking an error also clears it: the second take returns 0 and empties the caller's buffer, so
  // no old text is left in it.
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), 0);
  EXPECT_STREQ(text, "");

  // A "PADD" of more than 2 characters is a master server.
  g_address = "master.example:4530";
  Connect();
  EXPECT_EQ(g_peer->connects.back(), "master.example:4530");
}

TEST_F(Slots, WithoutADoorAConnectFailsAsARefusedTokenDoes) {
  tvRelayDoor_Install(RelayNetDoor{});
  Connect();
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  EXPECT_TRUE(g_peer->connects.empty());
  char text[64];
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), ErrorCode::INVALID_AUTHENTICATION);

  // A backend that answered without a token fails the waiting connect once: no more asks.
  RelayNetDoor door;
  door.lobbyToken = Token;
  door.lobbyTokenFailed = [] { return true; };
  tvRelayDoor_Install(door);
  g_token = nullptr;
  Connect();
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  // Taken after the failed connect, so the test does not depend on how often that connect asked,
  // only on the service call adding nothing.
  const int asks = g_tokenAsks;
  ServiceConnections();
  EXPECT_EQ(g_tokenAsks, asks);
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), ErrorCode::INVALID_AUTHENTICATION);
}

TEST_F(Slots, RegionArgumentsAndTheRegionList) {
  // The region is read back before any server has answered, so this shows how the argument is
  // taken: "0", "Not Joined" in any case, null and an empty text all mean that no region was
  // chosen, while "us" is kept.
  struct Case {
    const char* region;
    const char* text;
  } cases[] = {{"0", ""}, {"Not Joined", ""}, {"nOT jOINED", ""}, {nullptr, ""}, {"", ""}, {"us", "us"}};
  for (const Case& c : cases) {
    Connect(0, c.region);
    char out[32];
    GetConnectionRegion(0, out, sizeof out);
    EXPECT_STREQ(out, c.text) << (c.region ? c.region : "null");
  }
  // An empty region list fails the connect, whoever notices it first.
  Connect(0, "eu");
  g_peer->status(Status::CONNECT);
  g_peer->status(Status::ENCRYPTION_ESTABLISHED);
  OperationResponse none = response(OperationCode::GET_REGIONS);
  none.addParameter(ParameterCode::REGION, texts({}));
  none.addParameter(ParameterCode::ADDRESS, texts({}));
  g_peer->respond(none);
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  char text[64];
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), ErrorCode::NO_REGIONS);
  EXPECT_STREQ(text, "no regions");
  // This time no region is chosen and the empty lists are handed straight to the logic's callback,
  // without the peer. Code and text must be the same as on the first way.
  Connect(0, nullptr);
  Logic().onAvailableRegions(JVector<JString>(), JVector<JString>());
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), ErrorCode::NO_REGIONS);
  EXPECT_STREQ(text, "no regions");

  // Slot queries before and after: no client, then a connection error.
  char out[32];
  // Slot 1 has no client in this test. The region query says so, while the room name query gives
  // the same text as for a client outside a room.
  GetConnectionRegion(1, out, sizeof out);
  EXPECT_STREQ(out, "Not Connected");
  GetConnectionRoomName(1, out, sizeof out);
  EXPECT_STREQ(out, "Not Joined");
  ToMaster(0, "eu");
  // After a connection error the region reads "Not Joined" instead of "eu", and the stored text is
  // the name of the callback that reported the error.
  Logic().connectionErrorReturn(1040);
  GetConnectionRegion(0, out, sizeof out);
  EXPECT_STREQ(out, "Not Joined");
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), 1040);
  EXPECT_STREQ(text, "connectionErrorReturn");
  // A slot number out of range raises error 33. As it is the only error in the list, the earlier
  // queries on the unconnected slot 1 raised none.
  GetConnectionRegion(7, out, sizeof out);
  EXPECT_EQ(g_errors, std::vector<int32_t>{33});
}

TEST_F(Slots, AStaleCallbackIsLoggedAndIgnored) {
  ToMaster();
  // Each connect moves the slot's generation on by 123. A logic object remembers the generation it
  // was made with, and a callback counts only while the two agree.
  const int32_t old = tvRelay_SlotQuiet(0)->generation;
  Connect();
  EXPECT_EQ(tvRelay_SlotQuiet(0)->generation, old + 123);
  EXPECT_EQ(tvRelay_SlotQuiet(0)->eventFilter, 0);
  // Built by hand with the old generation, it plays a former client whose answers come late. State
  // 7 is a marker: had either callback been handled, it would have changed.
  NetworkLogic stale(0, old, JString(L"x"), false, RegionSelectionMode::SELECT);
  stale.state = 7;
  host::ClearRecordedCalls();
  stale.connectReturn(0, JString(), JString());
  stale.joinOrCreateRoomReturn(1, Hashtable(), Hashtable(), 0, JString());
  EXPECT_EQ(stale.state, 7);
  // One line for each of the two late callbacks; the text checked next is that of the second one
  // and names the callback.
  EXPECT_EQ(RemoteLines(722), 2);
  EXPECT_EQ(LastRemoteLine(), "Checksum error - got " + std::to_string(old) + "  expecting - " +
                                  std::to_string(old + 123) + " - name joinOrCreateRoomReturn)");
  EXPECT_EQ(GetConnectionState(0), kSlotConnecting);
}

TEST_F(Slots, PropertiesTexts) {
  // The text is cut at each comma and the pieces are taken in twos as key and value. ",," has
  // three empty pieces: the first two make one pair with an empty key and value, and the third is
  // unpaired. A trailing comma after a key therefore gives it an empty value, while no comma drops
  // it.
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;
  } cases[] = {
      {"tier,3,private,7", {{"tier", "3"}, {"private", "7"}}},
      {"tier,3,private", {{"tier", "3"}}},  // an unpaired last key is dropped
      {"tier,3,private,", {{"tier", "3"}, {"private", ""}}},
      {"tier", {}},
      {"", {}},
      {",,", {{"", ""}}},
      {" a , b ", {{" a ", " b "}}},  // taken as they stand
      {std::string(511, 'k') + "", {}},
  };
  for (const Case& c : cases) {
    Hashtable table;
    JVector<JString> keys;
    ASSERT_TRUE(ParseRoomProperties(c.text.c_str(), table, keys)) << c.text;
    ASSERT_EQ(table.getSize(), c.pairs.size()) << c.text;
    ASSERT_EQ(keys.getSize(), c.pairs.size()) << c.text;
    // The key list keeps the order of the text, so it is compared by index; the table promises no
    // order and is asked by key.
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ(narrow(keys[static_cast<unsigned>(i)]), c.pairs[i].first);
      const Object* v = table.getValue(JString(c.pairs[i].first.c_str()));
      ASSERT_TRUE(v) << c.text;
      EXPECT_EQ(narrow(ValueObject<JString>(*v).getDataCopy()), c.pairs[i].second);
    }
  }
  Hashtable table;
  JVector<JString> keys;
  // 2 + 510 = 512 bytes, one more than the 511 accepted above. The text is refused as a whole and
  // the table stays empty.
  const std::string longText = "a," + std::string(510, 'v');
  EXPECT_FALSE(ParseRoomProperties(longText.c_str(), table, keys));
  EXPECT_EQ(table.getSize(), 0u);
}

TEST_F(Slots, RoomRequestsCarryTheirPropertiesLobbyListsAndSid) {
  ToMaster();
  JoinOrCreateConnectionRoom(0, "room-1", "tier,3,private,7", 1000, 2000);
  EXPECT_EQ(GetConnectionState(0), kSlotRoomPending);
  // A copy, since the peer's last request changes with the later connects of this test.
  const SentRequest joc = ToGameServer(OperationCode::JOIN_ROOM);
  ASSERT_EQ(joc.code, OperationCode::JOIN_ROOM);
  const Hashtable room = ValueObject<Hashtable>(joc.at(ParameterCode::ROOM_PROPERTIES)).getDataCopy();
  // The properties text has no region; the request adds the one the slot was connected with.
  EXPECT_EQ(narrow(ValueObject<JString>(*room.getValue(JString(L"region"))).getDataCopy()), "eu");
  EXPECT_TRUE(room.contains(JString(L"tier")) && room.contains(JString(L"private")));
  EXPECT_EQ(*static_cast<const nByte*>(room.getValue(RoomPropertyKey::MAX_PLAYERS)->getData()), 2);
  const Object* lobby = room.getValue(RoomPropertyKey::PROPS_LISTED_IN_LOBBY);
  ASSERT_TRUE(lobby);
  // The lobby list names the text's keys in their order, with the added region at the end.
  EXPECT_EQ(lobby->toString(), JString(L"[\"tier\", \"private\", \"region\"]"));
  const Hashtable player = ValueObject<Hashtable>(joc.at(ParameterCode::PLAYER_PROPERTIES)).getDataCopy();
  ASSERT_TRUE(player.contains(JString(L"sid")));
  EXPECT_EQ(narrow(ValueObject<JString>(*player.getValue(JString(L"sid"))).getDataCopy()), sid_);
  ASSERT_EQ(g_calls.back().op, std::string("joinOrCreate"));
  // The observer gets the properties text as the caller gave it, without the region.
  EXPECT_STREQ(g_calls.back().properties, "tier,3,private,7");

  // A create leaves the excluded holes and the ghost mode out of the lobby list.
  ToMaster();
  g_calls.clear();
  // The holes are separated by a semicolon because a comma would start the next key. The two keys
  // missing from the lobby list are still sent as room properties, which the last check of this
  // block confirms for the holes.
  CreateConnectionRoom(0, "tier,2,playerLevel,9,excludeholeids,1;2,ghostcreationmodeon,1", 2, 0, 0);
  ASSERT_EQ(g_peer->last().code, OperationCode::CREATE_ROOM);
  const SentRequest create = ToGameServer(OperationCode::CREATE_ROOM);
  const Hashtable created = ValueObject<Hashtable>(create.at(ParameterCode::ROOM_PROPERTIES)).getDataCopy();
  EXPECT_EQ(created.getValue(RoomPropertyKey::PROPS_LISTED_IN_LOBBY)->toString(),
            JString(L"[\"tier\", \"playerLevel\", \"region\"]"));
  EXPECT_TRUE(created.contains(JString(L"excludeholeids")));

  // Join random: the table is the expected properties; no comma still sends the region.
  ToMaster();
  // "tier" has no value and is dropped, so the region is the only property asked for. This request
  // is read as the master gets it, without a hop to a game server.
  JoinRandomConnectionRoom(0, "tier");
  ASSERT_EQ(g_peer->last().code, OperationCode::JOIN_RANDOM_ROOM);
  const Object& expected = g_peer->last().at(ParameterCode::ROOM_PROPERTIES);
  const Hashtable wanted = ValueObject<Hashtable>(expected).getDataCopy();
  EXPECT_EQ(wanted.getSize(), 1u);
  EXPECT_TRUE(wanted.contains(JString(L"region")));

  // 512 bytes or more: refused as a failed request, nothing sent.
  ToMaster();
  // The refusal has to leave the slot as it was: the same count of sent requests, no call to the
  // observer, and still kSlotConnected, so that another request can follow. Only the stored error
  // tells of it.
  const size_t sent = g_peer->sent.size();
  g_calls.clear();
  const std::string tooLong = "a," + std::string(600, 'v');
  JoinOrCreateConnectionRoom(0, "r", tooLong.c_str(), 0, 0);
  EXPECT_EQ(GetConnectionState(0), kSlotConnected);
  EXPECT_EQ(g_peer->sent.size(), sent);
  EXPECT_TRUE(g_calls.empty());
  char text[64];
  EXPECT_NE(TakeConnectionError(0, text, sizeof text), 0);
  EXPECT_STREQ(text, "room properties text too long");
}

TEST_F(Slots, CreatedRoomNamesEndInTheirTime) {
  // The prefix is the user id, less its last 4 characters when it has more than 4: "abcd" stays
  // whole, "abcde" leaves "a" and 46 characters leave 42.
  struct Case {
    std::string user, prefix;
  } cases[] = {{"abcd", "abcd"}, {"abcde", "a"}, {std::string(46, 'u'), std::string(42, 'u')}};
  for (const Case& c : cases) {
    ToMaster();
    // Set after ToMaster, whose connect passes a user id of its own.
    tvRelay_Module().userId = c.user.c_str();
    // The clock may tick during the call, so the stamp is tested against the times before and
    // after it rather than for one value.
    const int before = Plat_GetUnixTime();
    CreateConnectionRoom(0, "tier,1", 2, 0, 0);
    const int after = Plat_GetUnixTime();
    const std::string name = narrow(ValueObject<JString>(g_peer->last().at(ParameterCode::ROOM_NAME)).getDataCopy());
    // rfind with start 0 can match only at the front, so this asks whether the name begins with
    // the prefix; what follows is read as the decimal time.
    ASSERT_EQ(name.rfind(c.prefix, 0), 0u) << name;
    const int stamp = std::stoi(name.substr(c.prefix.size()));
    EXPECT_TRUE(stamp >= before && stamp <= after) << name;
  }
}

TEST_F(Slots, RoomResults) {
  // The stored flag tells whether the result's code replaces the slot's earlier error. The same
  // code can differ by call, and a text can decide too: the refused join whose text says the game
  // is completed ends in kSlotRoomGone, not in kSlotConnected.
  struct Case {
    const char* call;
    int code;
    const char* text;
    int32_t state;
    bool stored;
  } cases[] = {
      {"create", 0, "", kSlotInRoom, false},
      {"create", 32765, "full", kSlotConnected, true},
      {"joinOrCreate", 32766, "exists", kSlotConnected, true},
      {"random", 32760, "none", kSlotConnected, false},
      {"random", 32764, "closed", kSlotConnected, true},
      {"join", 32760, "x", kSlotConnected, false},
      {"join", 32758, "gone", kSlotRoomGone, false},
      {"join", 32748, "gone", kSlotRoomGone, false},
      {"join", 32762, "Game already completed (213)", kSlotRoomGone, false},
  };
  for (const Case& c : cases) {
    ToMaster();
    tvRelay_SlotQuiet(0)->errorCode = 5;  // an earlier error stays unless the result stores one
    // The pending state is set by hand and the callback called directly, so each row tests only
    // how a result is handled, with no request behind it.
    Logic().state = kSlotRoomPending;
    const std::string call = c.call;
    const JString text(c.text);
    if (call == "create") Logic().createRoomReturn(2, Hashtable(), Hashtable(), c.code, text);
    if (call == "joinOrCreate") Logic().joinOrCreateRoomReturn(2, Hashtable(), Hashtable(), c.code, text);
    if (call == "random") Logic().joinRandomRoomReturn(2, Hashtable(), Hashtable(), c.code, text);
    if (call == "join") Logic().joinRoomReturn(2, Hashtable(), Hashtable(), c.code, text);
    EXPECT_EQ(GetConnectionState(0), c.state) << c.call << " " << c.code;
    char out[64];
    EXPECT_EQ(TakeConnectionError(0, out, sizeof out), c.stored ? c.code : 5) << c.call << " " << c.code;
    // Member numbers start at 1 and the local player index at 0, so member 2 gives index 1.
    if (c.code == 0) EXPECT_EQ(tvMatchNetValues.localPlayerIndex, 1.0f);
  }

  // Leave: only from state 5, which then resets the local player index.
  ToMaster();
  tvMatchNetValues.localPlayerIndex = 1.0f;
  g_calls.clear();
  LeaveConnectionRoom(0);
  EXPECT_EQ(GetConnectionState(0), kSlotConnected);
  EXPECT_EQ(tvMatchNetValues.localPlayerIndex, 1.0f);
  EXPECT_TRUE(g_calls.empty());
  // Puts the slot into a room as member 1, so the next leave is accepted: it goes to kSlotLeaving
  // and sets the index to -1 at once, before the answer arrives.
  Logic().createRoomReturn(1, Hashtable(), Hashtable(), 0, JString());
  LeaveConnectionRoom(0);
  EXPECT_EQ(GetConnectionState(0), kSlotLeaving);
  EXPECT_EQ(tvMatchNetValues.localPlayerIndex, -1.0f);
  Logic().leaveRoomReturn(0, JString());
  EXPECT_EQ(GetConnectionState(0), kSlotConnected);
  // The state is forced back to leaving to try the other answer: a leave that fails ends in
  // kSlotFailed, not back in the room.
  Logic().state = kSlotLeaving;
  Logic().leaveRoomReturn(1, JString(L"no"));
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
}

TEST_F(Slots, EventsRoundTripThroughTheWire) {
  EnterRoom(0, 1);
  BeginOutgoingEvent();
  SetOutgoingEventInt(1, 104);
  SetOutgoingEventFloat(2, 2.5f);
  SetOutgoingEventBytes(70, "\x01\x02\x03", 3);
  const int32_t words[3] = {11, 12, 13};
  SetOutgoingEventIntArray(10, 3, words);
  // Seven values from key 250 would need keys up to 256. The refusal must come before anything is
  // written, as key 250 reading 0 shows, and before the array is read, since it has only three
  // elements.
  SetOutgoingEventIntArray(250, 7, words);  // past key 255: refused whole
  EXPECT_EQ(g_errors, std::vector<int32_t>{33});
  // Slot -1 makes the field readers look at the outgoing record instead of a received one.
  EXPECT_EQ(GetIncomingEventInt(-1, 0, 250), 0);
  BeginOutgoingEvent();
  SetOutgoingEventInt(1, 104);
  SetOutgoingEventFloat(2, 2.5f);
  SetOutgoingEventBytes(70, "\x01\x02\x03", 3);
  SetOutgoingEventIntArray(10, 3, words);
  {
    // A text through the record's own setter: the outgoing door has none.
    EventRecord_SetText(OutgoingEventRecord(), 20, "héllo", std::strlen("héllo"));
  }
  SendOutgoingEvent(0, 80);
  const SentRequest first = g_peer->last();
  ASSERT_EQ(first.code, OperationCode::RAISE_EVENT);
  EXPECT_FALSE(first.reliable);
  // Sending writes the integrity into key 255. That key is not covered itself, so the value can be
  // worked out again from the finished record and a second send leaves it unchanged.
  const int32_t integrity = GetIncomingEventInt(-1, 0, 255);
  EXPECT_EQ(static_cast<uint32_t>(integrity), EventRecord_Integrity(*OutgoingEventRecord()));
  SendOutgoingEvent(0, 80);
  EXPECT_EQ(GetIncomingEventInt(-1, 0, 255), integrity);  // unchanged on a resend
  EXPECT_EQ(g_peer->last().at(ParameterCode::DATA), first.at(ParameterCode::DATA));

  // What the other member sends arrives as this dictionary.
  const Object content = first.at(ParameterCode::DATA);
  ASSERT_TRUE(ReceiveSlotEvent(0, 2, 80, content));
  EXPECT_EQ(GetIncomingEventInt(0, 80, 1), 104);
  EXPECT_EQ(GetIncomingEventFloat(0, 80, 2), 2.5f);
  // The array put its three values into keys 10, 11 and 12, so key 11 holds the second, 12.
  EXPECT_EQ(GetIncomingEventInt(0, 80, 11), 12);
  EXPECT_EQ(GetIncomingEventInt(0, 80, 255), integrity);
  // The é takes two bytes in UTF-8, so "hé" with its terminator needs 4 bytes. Three would hold
  // only half of that character, and the text ends after the h.
  char text[3];
  GetIncomingEventText(0, 80, 20, text, sizeof text);
  EXPECT_STREQ(text, "h");  // cut at a whole character within 4 bytes
  EXPECT_EQ(IncomingEventRecord(0, 80)->types[70], kFieldEmpty);  // byte blocks are not read back
  g_errors.clear();
  // Reading a field as the wrong type gives 0 and raises error 106, once for each of the first two
  // reads. Key 99 is simply absent: it reads 0 too but raises nothing, hence two errors and not
  // three.
  EXPECT_EQ(GetIncomingEventInt(0, 80, 2), 0);
  EXPECT_EQ(GetIncomingEventFloat(0, 80, 1), 0.0f);
  EXPECT_EQ(GetIncomingEventInt(0, 80, 99), 0);
  EXPECT_EQ(g_errors, (std::vector<int32_t>{106, 106}));

  // Through the kit's own event path: the clock note, then the same record.
  tvAppState.eventReference = -1;
  // Without this the last check would find the record received above and pass even if the event
  // path delivered nothing.
  ReleaseIncomingEvent(0, 80);
  Params parameters;
  parameters.put(ParameterCode::PLAYER_NUMBER, value(2));
  parameters.put(ParameterCode::DATA, content);
  g_peer->event(EventData(80, parameters));
  EXPECT_NE(tvAppState.eventReference, -1);
  EXPECT_EQ(GetIncomingEventInt(0, 80, 1), 104);
}

// The raised dictionary is refreshed in place while a tick's fields keep their keys and
// made anew otherwise: its bytes on the wire are those of one made field by field.
TEST_F(Slots, TheRaisedEventHasTheSameBytesRefreshedOrMade) {
  auto bytes = [](const Params& d) {
    Serializer s;
    s.push(ValueObject<Params>(d), true);
    return std::vector<nByte>(s.getData(), s.getData() + s.getSize());
  };
  // The plain way: one put of a value object per field, in key order.
  auto plain = [](const EventRecord& r) {
    Params d;
    for (int key = 0; key < 256; ++key) {
      const nByte k = static_cast<nByte>(key);
      float f;
      // The record keeps a float as its bit pattern in the same 32-bit array as the ints, so it is
      // copied out rather than converted.
      std::memcpy(&f, &r.values[key], 4);
      if (r.types[key] == kFieldInt) d.put(k, ValueObject<int>(r.values[key]));
      if (r.types[key] == kFieldFloat) d.put(k, ValueObject<float>(f));
      if (r.types[key] == kFieldText) d.put(k, ValueObject<JString>(JString(EventRecord_Text(r, key))));
      // For a byte block the value is an offset into the record's pool, and its size stands in
      // lengths.
      if (r.types[key] == kFieldBytes) d.put(k, ValueObject<nByte*>(r.pool + r.values[key], r.lengths[key]));
    }
    return d;
  };
  // The order matters, since each step meets the dictionary the step before left. "an int now a
  // float" has the same keys as its predecessor and changes only the type of key 2, and the last
  // step must lose the text and the block again.
  struct Step {
    const char* name;
    std::vector<int> ints, floats;
    bool withText;
  };
  const Step steps[] = {
      {"first", {0, 1, 2, 170, 206}, {35, 36}, false},
      {"same keys, new values", {0, 1, 2, 170, 206}, {35, 36}, false},
      {"a key more", {0, 1, 2, 5, 170, 206}, {35, 36}, false},
      {"an int now a float", {0, 1, 5, 170, 206}, {2, 35, 36}, false},
      {"a text and a block", {0, 1}, {2}, true},
      {"back to numbers", {0, 1}, {2}, false},
  };
  // Lives across the steps on purpose; a fresh dictionary for each would never take the path that
  // refreshes in place.
  Params held;
  int32_t salt = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    BeginOutgoingEvent();
    // Changes each number from step to step: key 2 is 2001 in the first and 2002 in the second, so
    // a value left over from the earlier step shows in the bytes.
    ++salt;
    for (int k : step.ints) SetOutgoingEventInt(k, k * 1000 + salt);
    for (int k : step.floats) SetOutgoingEventFloat(k, static_cast<float>(k) + 0.25f * static_cast<float>(salt));
    if (step.withText) {
      EventRecord_SetText(OutgoingEventRecord(), 20, "héllo", std::strlen("héllo"));
      SetOutgoingEventBytes(70, "\x01\x02", 2);
    }
    RefreshEventDictionary(*OutgoingEventRecord(), held);
    EXPECT_EQ(bytes(held), bytes(plain(*OutgoingEventRecord())));
  }
}

TEST_F(Slots, ReceivedTypesAreNarrowedAndCovered) {
  Connect();
  Params fields;
  // Wider than 32 bits: only the low half, 0x3456789A, is kept in the record.
  fields.put(0, ValueObject<long long>(0x123456789ALL));
  fields.put(1, ValueObject<double>(1.25));
  fields.put(2, ValueObject<float>(NAN));
  fields.put(3, ValueObject<short>(7));  // other kinds: ignored, not covered
  const nByte block[2] = {1, 2};
  fields.put(4, ValueObject<nByte*>(block, 2));
  // The integrity covers the values as they arrive, 8 bytes each for the wide integer and the
  // double, before they are narrowed. The NaN is covered with its own bits although it reads as 0
  // later.
  std::vector<uint8_t> bytes;
  Append(bytes, 4, int64_t{0x123456789A});
  Append(bytes, 5, 1.25);
  Append(bytes, 2, static_cast<float>(NAN));
  fields.put(255, ValueObject<int>(static_cast<int>(NaiveFnv(bytes))));
  ASSERT_TRUE(ReceiveSlotEvent(0, 2, 80, Content(fields)));
  EXPECT_EQ(GetIncomingEventInt(0, 80, 0), 0x3456789A);
  EXPECT_EQ(GetIncomingEventFloat(0, 80, 1), 1.25f);
  EXPECT_EQ(GetIncomingEventFloat(0, 80, 2), 0.0f);  // non-finite reads 0
  EXPECT_EQ(IncomingEventRecord(0, 80)->types[3], kFieldEmpty);
  EXPECT_EQ(IncomingEventRecord(0, 80)->types[4], kFieldEmpty);
}

TEST_F(Slots, IntegrityFilterAndSenderRules) {
  EnterRoom(0, 1);
  // Builds one event. A negative filterValue leaves the filter key out; integrity 0 writes no
  // field, 1 the right value, 2 the right value plus one, and 3 a plain 0.
  auto record = [](int32_t status, int filterValue, int integrity) {
    Params fields;
    fields.put(1, ValueObject<int>(status));
    if (filterValue >= 0) fields.put(kFilterKey, ValueObject<int>(filterValue));
    std::vector<uint8_t> bytes;
    Append(bytes, 1, status);
    if (filterValue >= 0) Append(bytes, 1, filterValue);
    if (integrity == 1) fields.put(255, ValueObject<int>(static_cast<int>(NaiveFnv(bytes))));
    if (integrity == 2) fields.put(255, ValueObject<int>(static_cast<int>(NaiveFnv(bytes) + 1)));
    if (integrity == 3) fields.put(255, ValueObject<int>(0));
    return Content(fields);
  };
  // A good record first, so that a dropped event of code 80 has something to leave untouched:
  // status 101 must still be there.
  ASSERT_TRUE(ReceiveSlotEvent(0, 2, 80, record(101, -1, 1)));
  // A wrong, absent or zero integrity reports 720 twice. A filter mismatch reports 721 once, but
  // only if the record names another filter; a missing or zero one is dropped silently. Code 80 is
  // taken from the other member only, and 64 only from number 0.
  struct Case {
    const char* what;
    int player, code, status, filterValue, integrity;
    int32_t filter;
    bool kept;
    int lines720, lines721;
  } cases[] = {
      {"tampered", 2, 80, 102, -1, 2, 0, false, 2, 0},
      {"no integrity", 2, 80, 102, -1, 0, 0, false, 2, 0},
      {"integrity 0", 2, 80, 102, -1, 3, 0, false, 2, 0},
      {"filter differs", 2, 80, 102, 3, 1, 9, false, 0, 1},
      {"filter key missing", 2, 80, 102, -1, 1, 9, false, 0, 0},
      {"filter 0 in the record", 2, 80, 102, 0, 1, 9, false, 0, 0},
      {"80 from the server side", 0, 80, 102, -1, 1, 0, false, 0, 0},
      {"80 from itself", 1, 80, 102, -1, 1, 0, false, 0, 0},
      {"64 from a member", 2, 64, 102, -1, 1, 0, false, 0, 0},
      {"64 from the server side", 0, 64, 102, -1, 1, 0, true, 0, 0},
      {"filter matches", 2, 80, 103, 9, 1, 9, true, 0, 0},
  };
  for (const Case& c : cases) {
    host::ClearRecordedCalls();
    // Set for each row, because the slot keeps its filter from one event to the next; 0 accepts
    // records without a filter key.
    SetConnectionEventFilter(0, c.filter);
    const int32_t before = GetIncomingEventInt(0, c.code, 1);
    EXPECT_EQ(ReceiveSlotEvent(0, c.player, c.code, record(c.status, c.filterValue, c.integrity)), c.kept) << c.what;
    EXPECT_EQ(GetIncomingEventInt(0, c.code, 1), c.kept ? c.status : before) << c.what;
    EXPECT_EQ(RemoteLines(720), c.lines720) << c.what;
    EXPECT_EQ(RemoteLines(721), c.lines721) << c.what;
  }
  host::ClearRecordedCalls();
  SetConnectionEventFilter(0, 9);
  ReceiveSlotEvent(0, 2, 80, record(104, 3, 1));
  EXPECT_EQ(LastRemoteLine(), "Filter error - got 3  expecting - 9 - plyr 2 eventcode 80 )");
  SetConnectionEventFilter(0, 0);
  host::ClearRecordedCalls();
  ReceiveSlotEvent(0, 2, 80, record(105, -1, 2));
  // Only the end of the message is compared, as this check is about the sender and the event code.
  EXPECT_NE(LastRemoteLine().find("- plyr 2 eventcode 80"), std::string::npos);

  // With the switch on, neither written nor tested.
  tvMatchNetValues.integritySwitch = 1.0f;
  EXPECT_TRUE(ReceiveSlotEvent(0, 2, 80, record(106, -1, 0)));
  BeginOutgoingEvent();
  SetOutgoingEventInt(1, 1);
  SendOutgoingEvent(0, 80);
  // Unlike the field readers, this lookup does not take slot -1 for the outgoing record, so the
  // next check goes through OutgoingEventRecord.
  EXPECT_EQ(IncomingEventRecord(-1, 0), nullptr);
  EXPECT_EQ(OutgoingEventRecord()->types[255], kFieldEmpty);
}

TEST_F(Slots, SidsAreRandomHex) {
  char a[33], b[33];
  NewConnectionSid(a);
  NewConnectionSid(b);
  EXPECT_EQ(std::strlen(a), 32u);
  // Together with the length of 32 this shows that each character is a lower-case hex digit.
  EXPECT_EQ(std::strspn(a, "0123456789abcdef"), 32u);
  EXPECT_STRNE(a, b);
}

TEST_F(Slots, DisconnectReleasesAndOnlyCallsALiveClient) {
  ToMaster();
  BeginOutgoingEvent();
  ReceiveSlotEvent(0, 0, 64, Content(Params()));
  // An empty dictionary has no integrity field, so the switch must be on before this event is
  // certain to be kept; the disconnect then has a received record to release.
  tvMatchNetValues.integritySwitch = 1.0f;
  ASSERT_TRUE(ReceiveSlotEvent(0, 0, 64, Content(Params())));
  // The way to the master has already cost the peer disconnects, so the test counts from here: one
  // more for the first call and none for the second.
  const int hops = g_peer->disconnects;
  DisconnectConnectionSlot(0);
  EXPECT_EQ(g_peer->disconnects, hops + 1);
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  EXPECT_EQ(IncomingEventRecord(0, 64), nullptr);
  EXPECT_EQ(OutgoingEventRecord(), nullptr);
  DisconnectConnectionSlot(0);
  EXPECT_EQ(g_peer->disconnects, hops + 1);
}

TEST_F(Slots, APlayedSlotOnlyTellsTheObserver) {
  ToMaster();
  g_calls.clear();
  const size_t sent = g_peer->sent.size();
  // From here the slot is played: its state is what the test sets, and requests reach the observer
  // but not the client.
  SetConnectionStateForTest(0, kSlotConnected);
  ConnectConnectionSlot(0, "u", sid_, 5, 2, "eu", 1);
  JoinOrCreateConnectionRoom(0, "room-9", "tier,1", 0, 0);
  // Nobody answers the join on a played slot, so the test sets the room state itself; a leave is
  // accepted only from there.
  SetConnectionStateForTest(0, kSlotInRoom);
  EXPECT_EQ(GetConnectionState(0), kSlotInRoom);
  LeaveConnectionRoom(0);
  BeginOutgoingEvent();
  SendOutgoingEvent(0, 80);
  std::string ops;
  for (const SlotCall& c : g_calls) ops += std::string(c.op) + " ";
  // The event sent above is missing from the list: a played slot neither reports it to the
  // observer nor hands it to the peer.
  EXPECT_EQ(ops, "connect joinOrCreate leave ");
  EXPECT_EQ(g_peer->sent.size(), sent);
  // The play ends: the slot's own client answers again.
  SetConnectionStateForTest(0, -1);
  EXPECT_EQ(GetConnectionState(0), kSlotConnected);
  EXPECT_EQ(Logic().client.getState(), ClientState::MasterReady);
}
