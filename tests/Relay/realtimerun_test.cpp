// The realtime run's start (debug.realtime_run): once the menus and the match container run
// and the login's region check is over, a private-room search through 843 on the played
// slot; the maker joins or makes the room, the joiner joins it by name and, while the room
// is not there, leaves and tries again.
#include "game/sim/realtimerun.h"

#include "HOST/settings.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/matchnet.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kMenuRoot = 1114;

std::vector<std::string> g_calls;

void Watch(const SlotCall& c) {
  g_calls.push_back(std::string(c.op) + "|" + c.roomName + "|" + c.properties + "|" + std::to_string(c.number));
}

class RealtimeRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    int32_t n = 0;
    const HandlerDecl* d = MatchNet_Decls(&n);
    decls_.assign(d, d + n);
    decls_.push_back(tvHandler_Decl(kRootStateId, nullptr, 16 * 4));
    decls_.push_back(tvHandler_Decl(realtime::kApplyOpponentAim, nullptr, realtime::kAimWords * 4));
    decls_.push_back(tvHandler_Decl(realtime::kApplyMatchSetupEvent, nullptr, 64 * 4));
    decls_.push_back(tvHandler_Decl(kMenuRoot, nullptr, 16 * 4));
    decls_.push_back(tvHandler_Decl(matchid::kMatchContainer, nullptr, 16 * 4));
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    while (g.Count() < 34000) g.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_SetStateTable(tvStateTable);
    tvMatchNet_Reset();
    tvMatch = MatchValues{};
    tvMatch.netTier = 5;
    tvMatchPlayers[0].playerCount = 0;
    g_calls.clear();
    SetSlotCallObserver(Watch);
    SetConnectionStateForTest(0, kSlotIdle);
    tvHandler_StateById(kRootStateId)[1] = std::bit_cast<int32_t>(kFrame);
    host::Settings_Reset();
    RealtimeRun_Reset();
  }
  void TearDown() override {
    SetSlotCallObserver(nullptr);
    for (int code = 0; code < 256; ++code) ReleaseIncomingEvent(0, code);
    ReleaseOutgoingEvent();
    host::Settings_Reset();
    RealtimeRun_Reset();
    tvMatchNet_Reset();
    tvMatch = MatchValues{};
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
  }
  // The menus and the match container run (their phase words set).
  static void MenusRun() {
    tvHandler_StateById(kMenuRoot)[2] = 1;
    tvHandler_StateById(matchid::kMatchContainer)[2] = 1;
  }
  // One frame: the run's step, then 843 as the match network group runs it.
  static void Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      RealtimeRun_Step();
      tvHandler_CallById(realtime::kMatchUpdate);
    }
  }
  // Frames until a room request goes out (at most count), which the slot then waits on, as
  // the kit's slot does.
  static void FramesToRequest(int32_t count) {
    const size_t before = Requests().size();
    for (int32_t i = 0; i < count && Requests().size() == before; ++i) Frames(1);
    if (Requests().size() != before) SetConnectionStateForTest(0, kSlotRoomPending);
  }
  static int32_t Phase() { return static_cast<int32_t>(tvMatchNetValues.netPhase); }
  // The room requests seen, without the connects and disconnects.
  static std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const std::string& c : g_calls)
      if (c.rfind("connect", 0) != 0 && c.rfind("disconnect", 0) != 0) out.push_back(c);
    return out;
  }
  std::vector<HandlerDecl> decls_;
};

// Without the setting the run does nothing, whatever runs.
TEST_F(RealtimeRunTest, OffWithoutTheSetting) {
  MenusRun();
  Frames(200);
  EXPECT_FALSE(RealtimeRun_On());
  EXPECT_EQ(Phase(), 0);
  EXPECT_TRUE(g_calls.empty());
}

// The maker waits for the menus and the end of the login's region check, then joins or makes
// the named room as private match 1, with the match state word 2, and is in the match once
// the room is joined.
TEST_F(RealtimeRunTest, MakerJoinsOrMakesTheRoomOnceTheMenusStand) {
  host::Settings_Set("debug.realtime_run", "run42");
  host::Settings_Set("debug.realtime_create", "1");
  tvMatchNetValues.netPhase = 21;  // the region check still connects
  SetConnectionStateForTest(0, kSlotConnecting);
  MenusRun();
  Frames(120);
  EXPECT_EQ(tvMatch.netPrivateMatch, 0);
  tvMatchNetValues.netPhase = 0;
  SetConnectionStateForTest(0, kSlotIdle);
  Frames(30);
  EXPECT_TRUE(g_calls.empty()) << "the menus stand a second first";
  Frames(40);
  EXPECT_EQ(tvMatch.netPrivateMatch, 1);
  EXPECT_STREQ(tvMatch.netPrivateRoom, "run42");
  EXPECT_EQ(tvMatchPlayers[0].playerCount, 2);
  EXPECT_EQ(static_cast<int32_t>(tvMatchNetValues.localStatus), 100);
  SetConnectionStateForTest(0, kSlotConnected);
  FramesToRequest(20);
  EXPECT_EQ(Requests(), std::vector<std::string>{"joinOrCreate|run42|tier,5,private,1|0"});
  SetConnectionStateForTest(0, kSlotInRoom);
  tvMatchNetValues.localPlayerIndex = 0;
  Frames(10);
  EXPECT_EQ(Phase(), 57);
}

// The joiner asks for the room by name (999); a room that is not there yet leaves the
// request standing (the slot says the room is gone), so after a few seconds the run leaves,
// waits and asks again.
TEST_F(RealtimeRunTest, JoinerTriesAgainWhileTheRoomIsMissing) {
  host::Settings_Set("debug.realtime_run", "run42");
  MenusRun();
  Frames(70);
  EXPECT_EQ(tvMatch.netPrivateMatch, 999);
  SetConnectionStateForTest(0, kSlotConnected);
  FramesToRequest(20);
  ASSERT_EQ(Requests(), std::vector<std::string>{"join|run42||0"});
  SetConnectionStateForTest(0, kSlotRoomGone);
  Frames(200);
  EXPECT_EQ(Requests().size(), 1u) << "still waiting";
  Frames(60);
  EXPECT_EQ(Phase(), 0) << "left";
  SetConnectionStateForTest(0, kSlotConnected);
  FramesToRequest(80);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"join|run42||0", "leave|||0", "join|run42||0"}));
}

}  // namespace
