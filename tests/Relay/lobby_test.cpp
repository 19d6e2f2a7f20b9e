// Slot 0 against the local relay's lobby in process: the connect with a backend lobby
// token handed through the door, a join-or-create, a second kit client in the room, and
// event 80 both ways with its integrity field; a tampered one is dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EGTime.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "LbTestSupport.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/networklogic.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "lobby.h"
#include "lobby_token.h"
#include "testkit/engineinit.h"

using namespace LbTest;
using LocalRelay::Transport;

namespace {

// Runs a relay lobby, a connection slot (alice) and a kit client (bob) in one process and takes
// them from a refused login to events in both directions. The door's callbacks read the token from
// file-level state, so the test steers the login by changing g_token between service passes.
// Nothing moves by itself: a shared pump services all three parties until a condition holds. The
// order matters, since bob can only join the room once alice has created it, and events need both
// of them in it.
std::string g_token;
int g_forgets = 0;

// The id given for PAID matches the one bob's client is built with.
const char* Env(const char* tag) { return std::string(tag) == "PAID" ? "app1" : ""; }
// Null means no token yet, which keeps the slot waiting. The pointer otherwise refers to g_token's
// own buffer, so it holds only until that string changes.
const char* Token() { return g_token.empty() ? nullptr : g_token.c_str(); }
void Forget() {
  ++g_forgets;
  g_token.clear();
}

// Builds a member's event with one status field. A delta of 0 gives the right integrity value, any
// other a wrong one; the temporary record exists only to work out that value and is freed before
// returning.
Object Event80(int32_t status, int32_t integrityDelta) {
  EventRecord* record = EventRecord_New();
  EventRecord_SetInt(record, 1, status);
  Params fields;
  fields.put(1, ValueObject<int>(status));
  fields.put(kIntegrityKey, ValueObject<int>(static_cast<int>(EventRecord_Integrity(*record)) + integrityDelta));
  EventRecord_Free(record);
  return ValueObject<Params>(fields);
}

}  // namespace

TEST(RelayLobby, ASlotMeetsAKitClientAndEventsPassBothWays) {
  testkit::InitEngineServices();
  // The lobby and the tokens made below share this key.
  const std::vector<std::uint8_t> key(32, 'k');
  LocalRelay::LobbyOptions options;
  // With one region on offer, bob's choice by ping must land where alice's slot does.
  options.regions = {"eu"};
  options.backendKey = key;
  // A fixed clock makes token expiry exact: -10 below has already run out, +600 is still good.
  options.clock = [] { return 1700000000LL; };
  LocalRelay::Lobby lobby(options);
  ASSERT_TRUE(lobby.start());
  // The address is read after start() and must be set before the slot connects.
  host::Settings_Set("relay.name_server", lobby.nameServerAddress(Transport::UDP));

  RelayNetDoor door;
  door.environmentText = Env;
  door.lobbyToken = Token;
  door.forgetLobbyToken = Forget;
  tvRelayDoor_Install(door);
  tvMatchNetValues = MatchNetValues{};

  // Declared before the client that is given it, so it is destroyed after that client.
  RecordingListener bobHears;
  Client bob(bobHears, JString(L"app1"), JString(L"1.0"), RelayKit::Relay::ConnectionProtocol::UDP, false,
             RegionSelectionMode::BEST_PING);
  // Returns true once done() holds, or false after 8 seconds of real time, which the ASSERTs turn
  // into a failure instead of a hang.
  const auto pump = [&](const std::function<bool()>& done) {
    const int start = getTimeMilliseconds();
    while (!done()) {
      if (getTimeMilliseconds() - start > 8000) return false;
      ServiceConnections();
      bob.service();
      lobby.service(1);
    }
    return true;
  };

  // A token the relay refuses fails the connect and is forgotten.
  char sid[33];
  NewConnectionSid(sid);
  g_token = LocalRelay::LobbyToken::make(key, "alice", 1700000000LL - 10);
  ConnectConnectionSlot(0, "alice", sid, 5, 2, nullptr, 0);
  ASSERT_TRUE(pump([] { return GetConnectionState(0) != kSlotConnecting; }));
  EXPECT_EQ(GetConnectionState(0), kSlotFailed);
  // Forget also emptied g_token, so the next connect starts without one.
  EXPECT_EQ(g_forgets, 1);
  char error[128];
  EXPECT_EQ(TakeConnectionError(0, error, sizeof error), ErrorCode::INVALID_AUTHENTICATION);

  // The slot waits in state 2 until the backend has a new token.
  ConnectConnectionSlot(0, "alice", sid, 5, 2, nullptr, 0);
  ServiceConnections();
  EXPECT_EQ(GetConnectionState(0), kSlotConnecting);
  // The waiting slot picks this token up while being serviced; no second connect call is made.
  g_token = LocalRelay::LobbyToken::make(key, "alice", 1700000000LL + 600);
  ASSERT_TRUE(pump([] { return GetConnectionState(0) != kSlotConnecting; }));
  ASSERT_EQ(GetConnectionState(0), kSlotConnected);
  char region[32];
  GetConnectionRegion(0, region, sizeof region);
  EXPECT_STREQ(region, "eu");
  // Still 1: an accepted token is not forgotten.
  EXPECT_EQ(g_forgets, 1);

  // The properties are one text of alternating keys and values.
  JoinOrCreateConnectionRoom(0, "match-1", "tier,3,private,7", 0, 0);
  ASSERT_TRUE(pump([] { return GetConnectionState(0) != kSlotRoomPending; }));
  ASSERT_EQ(GetConnectionState(0), kSlotInRoom);
  // The seat index counts from 0, while the room's player numbers start at 1, as the lookup of
  // alice below shows.
  EXPECT_EQ(tvMatchNetValues.localPlayerIndex, 0.0f);
  char room[64];
  GetConnectionRoomName(0, room, sizeof room);
  EXPECT_STREQ(room, "match-1");

  AuthenticationValues bobAuth;
  bobAuth.setType(AuthenticationType::CUSTOM)
      .setParameters(JString(("token=" + LocalRelay::LobbyToken::make(key, "bob", 1700000000LL + 600)).c_str()));
  ASSERT_TRUE(bob.connect(bobAuth, JString(L"bob"), JString(lobby.nameServerAddress(Transport::UDP).c_str())));
  ASSERT_TRUE(pump([&] { return bobHears.count("connectReturn") > 0; }));
  // A plain join, not a join-or-create, so it relies on the room alice made.
  ASSERT_TRUE(bob.opJoinRoom(JString(L"match-1")));
  ASSERT_TRUE(pump([&] { return bob.getState() == ClientState::InRoom; })) << bobHears.callText();
  // The sid travels as alice's player property.
  const Player* alice = bob.getCurrentRoom()->getPlayerForNumber(1);
  ASSERT_TRUE(alice);
  const Object* aliceSid = alice->getCustomProperties().getValue(JString(L"sid"));
  ASSERT_TRUE(aliceSid);
  EXPECT_EQ(narrow(ValueObject<JString>(*aliceSid).getDataCopy()), sid);

  // Slot to member: event 80 with its integrity field.
  BeginOutgoingEvent();
  SetOutgoingEventInt(1, 104);
  SetOutgoingEventFloat(2, 0.5f);
  SendOutgoingEvent(0, 80);
  ASSERT_TRUE(pump([&] { return bobHears.count("customEvent") > 0; }));
  // Player number 1 is the sender, 80 the event code.
  EXPECT_TRUE(bobHears.has("customEvent(1,80)")) << bobHears.callText();
  const Params got = ValueObject<Params>(bobHears.lastContent).getDataCopy();
  ASSERT_TRUE(got.getValue(kIntegrityKey));
  // Slot -1 reads back the outgoing event, so this compares the integrity value bob received with
  // the one the slot sent.
  EXPECT_EQ(*ValueObject<int>(*got.getValue(kIntegrityKey)).getDataAddress(), GetIncomingEventInt(-1, 0, 255));
  EXPECT_EQ(*ValueObject<int>(*got.getValue(1)).getDataAddress(), 104);

  // Member to slot: accepted with a right field 255, dropped with a wrong one.
  ASSERT_TRUE(bob.opRaiseEvent(false, Event80(105, 0), 80));
  ASSERT_TRUE(pump([] { return GetIncomingEventInt(0, 80, 1) == 105; }));
  // Cleared so that the count below covers only the events sent from here on.
  host::ClearRecordedCalls();
  ASSERT_TRUE(bob.opRaiseEvent(false, Event80(106, 1), 80));
  // A dropped event leaves no value to wait for, so a good one follows and the pump ends when 107
  // shows.
  ASSERT_TRUE(bob.opRaiseEvent(false, Event80(107, 0), 80));
  ASSERT_TRUE(pump([] { return GetIncomingEventInt(0, 80, 1) == 107; }));
  int lines720 = 0;
  // The space after 720 keeps longer numbers that begin with 720 out of the count.
  for (const std::string& c : host::RecordedCalls()) lines720 += c.find("ErrorCode=720 ") != std::string::npos;
  EXPECT_EQ(lines720, 2);

  DisconnectConnectionSlot(0);
  bob.disconnect();
  // Servicing goes on so that bob's disconnect can complete while the lobby still exists.
  pump([&] { return bobHears.count("disconnectReturn") > 0; });
  // The name server setting points at this lobby, which ends with the test, so it must not stay
  // behind for later tests.
  host::Settings_Reset();
}
