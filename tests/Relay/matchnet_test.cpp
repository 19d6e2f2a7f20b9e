// The match network script (843) and its matchmaking phases on the least slots: each frame
// a 1/60 s tick; the room requests seen through the slot observer, the sent event read
// back through slot -1, the server's event 64 handed in as the kit's callback would.
#include "Relay/matchnet.h"

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/setup.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "game/match/netphase.h"
#include "game/match/replay.h"
#include "engine/doc.h"
#include "testkit/matchnetrig.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<SlotCall> g_calls;
std::vector<std::string> g_texts;  // the calls' texts, kept past the call
int32_t g_setupCalls = 0, g_setupSlot = 99;

void Watch(const SlotCall& c) {
  g_calls.push_back(c);
  g_texts.push_back(std::string(c.op) + "|" + c.roomName + "|" + c.properties + "|" + std::to_string(c.number));
}

void SetupSpy(int32_t id, const void*) {
  HandlerScope scope(id);
  ++g_setupCalls;
  g_setupSlot = tvHandler_State()[matchsetup::kSourceSlotWord];
}

class MatchNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<HandlerDecl> replay;
    Replay_Decls(replay);
    ASSERT_TRUE(rig_.Install(kFrame, {tvHandler_Decl(realtime::kApplyMatchSetupEvent, SetupSpy,
                                                     matchsetup::kSetupWords * 4),
                                      replay.at(0)}));
    tvMatchNet_Reset();
    tvMatch = MatchValues{};
    tvMatch.netTier = 5;
    tvMatch.netMatchCount = 100;
    g_calls.clear();
    g_texts.clear();
    g_setupCalls = 0;
    g_setupSlot = 99;
    SetSlotCallObserver(Watch);
    SetConnectionStateForTest(0, kSlotIdle);
  }
  void TearDown() override {
    SetSlotCallObserver(nullptr);
    for (int code = 0; code < 256; ++code) ReleaseIncomingEvent(0, code);
    ReleaseOutgoingEvent();
    tvGlobalValue_Clear();
    tvTrophies = TrophyTables{};
    tvUser.tourTrophies[5] = TourTrophyRow{};
    tvMatchNet_Reset();
    tvMatch = MatchValues{};
    rig_.Remove();
  }

  static MatchNetState& St() { return *tvMatchNet_State(); }
  static void Frame(float seconds = kFrame) {
    testkit::MatchNetRig::SetFrameSeconds(seconds);
    tvHandler_CallById(realtime::kMatchUpdate);
  }
  // One 0.1 s step: seven frames of 1/60 s cross it once at most.
  static void Step() {
    const float before = St().tickAccumulator;
    const int32_t frames = static_cast<int32_t>((0.1f - before) / kFrame) + 1;
    for (int32_t i = 0; i < frames; ++i) Frame();
  }
  // The server's event 64 with int keys (and float keys as floats).
  static void Server(std::initializer_list<std::pair<int, int32_t>> ints,
                     std::initializer_list<std::pair<int, float>> floats = {}) {
    EventRecord* r = EventRecord_New();
    for (auto [k, v] : ints) EventRecord_SetInt(r, k, v);
    for (auto [k, v] : floats) EventRecord_SetFloat(r, k, v);
    KeepIncomingEvent(0, 64, r);
  }
  // In the room as seat 0, the match running, at the status.
  static void InMatch(int32_t status) {
    SetConnectionStateForTest(0, kSlotInRoom);
    tvMatchNetValues.netPhase = 57;
    tvMatchNetValues.localPlayerIndex = 0;
    tvMatchNetValues.localStatus = static_cast<float>(status);
    tvMatch.netRunning = 1;
  }
  static int32_t Status() { return static_cast<int32_t>(tvMatchNetValues.localStatus); }
  static int32_t Phase() { return static_cast<int32_t>(tvMatchNetValues.netPhase); }
  testkit::MatchNetRig rig_;
};

// Replay mode: each step plays the cursor's item as the opponent's event 80 (key 40 moved
// to 170) and moves the cursor on as the running sequence reaches the next item; the
// stream's end stops the run.
TEST_F(MatchNetTest, ReplayPlaysTheCursorsItems) {
  ASSERT_EQ(tvDoc_LoadText(3, "{shotdata:[{\"Sequence\":1,\"DataFromClient\":{\"1\":105}},"
                              "{\"Sequence\":3,\"DataFromClient\":{\"1\":107,\"40\":5}},"
                              "{\"Sequence\":4,\"DataFromClient\":{\"1\":109}}]}"),
            1);
  ReplayCursor* c = tvReplay_Cursor();
  ASSERT_NE(c, nullptr);
  c->cursor = c->startItem = tvDoc_GetFirstChild(3, tvDoc_FindChild(3, 0, "shotdata"));
  c->runningSequence = c->startSequence = 1;
  tvMatch.replayActive = 1;
  St().replayRunning = 1;
  tvMatchNetValues.localStatus = kReplayPlayMode;
  std::vector<int32_t> codes, running, aim;
  for (int i = 0; i < 5; ++i) {
    Step();
    codes.push_back(static_cast<int32_t>(tvMatchNetValues.opponentStatus));
    aim.push_back(GetIncomingEventInt(-1, 80, 170));
    running.push_back(St().replayRunning);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{105, 105, 107, 109, 109}));
  EXPECT_EQ(aim, (std::vector<int32_t>{0, 0, 5, 0, 0}));
  EXPECT_EQ(running, (std::vector<int32_t>{1, 1, 1, 0, 0}));
  EXPECT_TRUE(g_calls.empty()) << "a replay sends nothing";
  tvDoc_Close(3);
  c->cursor = -1;
}

// A 0.25 s frame acts once and keeps 0.15 s; the next 1/60 s frame acts again.
TEST_F(MatchNetTest, LongFrameActsOnceAndKeepsTheRest) {
  tvMatchNetValues.netPhase = 56;  // each act is one rejoin request or a wait
  Frame(0.25f);
  EXPECT_NEAR(St().tickAccumulator, 0.15f, 1e-5f);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_STREQ(g_calls[0].op, "rejoin");
  EXPECT_EQ(Phase(), 55);
  SetConnectionStateForTest(0, kSlotRoomGone);
  Frame();
  EXPECT_NEAR(St().tickAccumulator, 0.15f + kFrame - 0.1f, 1e-5f);
  EXPECT_EQ(Phase(), 10);  // a gone room ends the rejoin in phase 10
  Frame();
  EXPECT_NEAR(St().tickAccumulator, 0.15f + 2 * kFrame - 0.1f, 1e-4f);  // below 0.1: no act
}

// What event 80 carries by status, read back through slot -1.
TEST_F(MatchNetTest, SendTableByStatus) {
  struct Case {
    int32_t status;
    std::vector<int> present, absent;
  };
  const Case cases[] = {
      {100, {0, 1, 2, 3, 5, 6, 7, 8, 9, 80, 90, 91, 92, 93}, {81, 110, 64, 35, 170, 51, 65, 88}},
      {105, {35, 36, 170, 186, 206}, {110, 64, 51}},
      {107, {110, 157, 64}, {35, 170, 70}},
      {110, {51, 54, 63}, {110, 64, 65}},
      {111, {64, 65}, {110, 51}},
      {113, {88}, {89, 64}},
  };
  for (const Case& c : cases) {
    InMatch(c.status);
    tvMatchNetValues.serverTimer = 5000.0f;
    Step();
    const EventRecord* out = OutgoingEventRecord();
    ASSERT_NE(out, nullptr) << c.status;
    EXPECT_EQ(GetIncomingEventInt(-1, 80, 1), c.status);
    for (int k : c.present) EXPECT_NE(out->types[k], kFieldEmpty) << "status " << c.status << " key " << k;
    for (int k : c.absent) EXPECT_EQ(out->types[k], kFieldEmpty) << "status " << c.status << " key " << k;
    if (c.status == 105) {
      EXPECT_EQ(out->types[35], kFieldFloat);
      EXPECT_EQ(out->types[170 + 16], kFieldInt);
    }
    EXPECT_EQ(GetIncomingEventInt(-1, 80, 7), 211);
  }
}

// The server's end phases, before the status step.
TEST_F(MatchNetTest, ServerPhaseOverrides) {
  struct Case {
    int32_t phase, key194, status;
    int32_t endValue, notice, holeOver, statusAfter;
  };
  const Case cases[] = {
      {255, 0, 105, -6, 1790, 0, 105},
      {107, 0, 105, -6, 1801, 0, 105},
      {108, 0, 105, -6, 1804, 0, 105},
      {106, 0, 105, 0, 0, 1, 113},
      {101, 1, 106, 0, 0, 1, 113},
      {109, 1, 106, -6, 1803, 0, 106},  // the other seat won the hole
      {110, 1, 106, -6, 1806, 0, 106},
      {110, 0, 105, -6, 1805, 1, 105},  // the local seat
      {109, 0, 105, 0, 0, 1, 105},
  };
  for (const Case& c : cases) {
    SetUp();
    InMatch(c.status);
    Server({{0, c.phase}, {194, c.key194}});
    Step();
    EXPECT_EQ(tvMatch.netEndValue, c.endValue) << c.phase;
    EXPECT_EQ(tvMatch.netEndNoticeId, c.notice) << c.phase;
    EXPECT_EQ(tvMatch.netHoleOver, c.holeOver) << c.phase;
    EXPECT_EQ(Status(), c.statusAfter) << c.phase;
    TearDown();
  }
  SetUp();
  InMatch(105);
  Server({{0, 255}});
  Step();
  EXPECT_EQ(tvMatch.netDisconnected, 1);
}

// The watcher gives the opponent's shot 40 counted ticks, then moves on as too slow.
TEST_F(MatchNetTest, OpponentShotGivesUpAfterFortyTicks) {
  InMatch(106);
  Server({{0, 209}, {62, 1}}, {{140, 3.5f}, {141, std::numeric_limits<float>::infinity()}});
  Step();
  EXPECT_EQ(St().shotReceivedCount, 2);
  EXPECT_EQ(std::bit_cast<float>(St().shotData[48]), 3.5f);
  EXPECT_EQ(St().shotData[49], 0);  // non-finite reads 0
  for (int i = 0; i < 38; ++i) Step();
  EXPECT_EQ(Status(), 106);
  Step();
  EXPECT_EQ(Status(), 109);
  EXPECT_EQ(tvMatch.netTooSlow, 1);
  EXPECT_EQ(tvMatch.netStatus109Value, 1.0f);
  EXPECT_EQ(St().shotReceivedCount, 0);
}

TEST_F(MatchNetTest, ReplayKeysMove) {
  const int32_t in[] = {12, 40, 41, 77, 78, 10, 12, 58, 59, 300};
  const int32_t out[] = {12, 170, 171, 207, 78, 110, 112, 188, 189, -1};  // 41-77 move first
  int32_t flags = 0;
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(MatchNet_ReplayKey(in[i], &flags), out[i]) << in[i];
}

// The search ladders, seen through the observer: one request a step while each fails.
TEST_F(MatchNetTest, SearchLadders) {
  struct Case {
    const char* name;
    int32_t tier, bandLevel, levelOneTier, privateValue, matchCount, runRatio;
    std::vector<std::string> requests;
    int32_t reason;
  };
  const Case cases[] = {
      {"level 3", 5, 3, 99, 0, 100, 0,
       {"joinRandom||tier,5,playerLevel,3|0", "joinRandom||tier,5,playerLevel,2|0",
        "joinRandom||tier,5,playerLevel,4|0", "create||tier,5,playerLevel,3,excludeholeids,0|2", "leave|||0"},
       3},
      {"level 1", 5, 3, 1, 0, 100, 0,
       {"joinRandom||tier,5,playerLevel,1|0", "joinRandom||tier,5,playerLevel,2|0",
        "create||tier,5,playerLevel,1,excludeholeids,0|2", "leave|||0"},
       3},
      {"run ratio", 5, 3, 1, 0, 100, 1,
       {"joinRandom||tier,5,playerLevel,1,runRatio,1|0", "joinRandom||tier,5,playerLevel,2,runRatio,1|0",
        "create||tier,5,playerLevel,1,excludeholeids,0,runRatio,1|2", "leave|||0"},
       3},
      {"private by name", 5, 3, 99, 999, 100, 0, {"join|friends||4", "leave|||0"}, 0},
      {"private as one", 5, 3, 99, 2, 100, 0, {"join|friends||0", "leave|||0"}, 0},
      {"private", 5, 3, 99, 7, 100, 0, {"joinOrCreate|friends|tier,5,private,7|0", "leave|||0"}, 0},
      {"tutorial", 1, 3, 99, 0, 1, 0, {"create||tier,1,playerLevel,-5,FTUEStage,2|2", "leave|||0"}, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    tvMatch.netTier = c.tier;
    tvMatch.netMatchCount = c.matchCount;
    tvMatch.netPrivateMatch = c.privateValue;
    std::strcpy(tvMatch.netPrivateRoom, "friends");
    tvMatch.netRejoinValue = 4;
    tvGlobalValue_Set(130, static_cast<float>(c.levelOneTier));
    tvTrophies.bands.rows = {TrophyBandRow{0, 0, 0, 0, 1}, TrophyBandRow{0, 0, 0, 0, c.bandLevel}};
    tvTrophies.bands.count = 2;
    if (c.runRatio) {
      tvGlobalValue_Set(256, 10.0f);
      tvGlobalValue_Set(255, 100.0f);
      tvGlobalValue_Set(258, 0.6f);  // a stale record counts 0.5
    }
    StartMatchmakingOver();
    EXPECT_EQ(Status(), 100);
    SetConnectionStateForTest(0, kSlotConnected);
    Step();  // 50: connect
    ASSERT_EQ(Phase(), 51) << c.name;
    ASSERT_STREQ(g_calls.at(0).op, "connect");
    g_texts.clear();
    for (int i = 0; i < 8 && Phase() != 0; ++i) Step();
    std::vector<std::string> requests;
    for (const std::string& t : g_texts)
      if (t.rfind("connect", 0) != 0) requests.push_back(t);
    EXPECT_EQ(requests, c.requests) << c.name;
    EXPECT_EQ(Phase(), 0) << c.name;
    EXPECT_EQ(tvMatch.netFailReason, c.reason) << c.name;
    TearDown();
  }
  SetUp();
}

// A failed connect falls back to TCP once and starts over; the second ends with reason 1.
TEST_F(MatchNetTest, SecondConnectFailureEndsWithReasonOne) {
  StartMatchmakingOver();
  SetConnectionStateForTest(0, kSlotConnecting);
  Step();
  ASSERT_EQ(Phase(), 51);
  EXPECT_EQ(g_calls.back().number, 0);  // UDP
  SetConnectionStateForTest(0, kSlotIdle);
  Step();
  EXPECT_EQ(Phase(), 50);
  EXPECT_EQ(Status(), 100);
  EXPECT_EQ(St().useTcp, 1);
  Step();
  EXPECT_STREQ(g_calls.back().op, "connect");
  EXPECT_EQ(g_calls.back().number, 1);  // TCP
  Step();
  EXPECT_EQ(Phase(), 0);
  EXPECT_EQ(tvMatch.netFailReason, 1);
}

// The notice list hands on one number a tick, at most 64 of them.
TEST_F(MatchNetTest, NoticeListHandsOnOneNumberATick) {
  InMatch(103);
  std::string list = "5,0,7";
  for (int i = 0; i < 100; ++i) list += ",9";
  EventRecord* r = EventRecord_New();
  EventRecord_SetInt(r, 0, 204);
  EventRecord_SetText(r, 3, list.c_str(), list.size());
  KeepIncomingEvent(0, 64, r);
  Step();
  EXPECT_EQ(tvMatch.netNoticeNumber, 5);
  tvMatch.netNoticeNumber = 0;
  Step();
  EXPECT_EQ(tvMatch.netNoticeNumber, 0);  // a 0 is skipped
  Step();
  EXPECT_EQ(tvMatch.netNoticeNumber, 7);
  for (int i = 0; i < 100; ++i) Step();
  EXPECT_EQ(St().noticeHandedOn, 64);
  EXPECT_EQ(St().noticeChanged, 0);
}

// The set-up event is read through 846 from the slot written into the block.
TEST_F(MatchNetTest, StatusFiftyReadsTheSetupFromTheSourceSlot) {
  InMatch(50);
  tvHandler_StateById(realtime::kApplyMatchSetupEvent)[matchsetup::kSourceSlotWord] = 7;
  Step();
  EXPECT_EQ(g_setupCalls, 1);
  EXPECT_EQ(g_setupSlot, 0);
  // The match reads the seat from the match network.
  EXPECT_EQ(tvMatch.realtimeMatch, 1);
  EXPECT_EQ(tvMatch.localSeat, 0);
}

TEST_F(MatchNetTest, LeaveClearsAndDisconnectsOnTheNextStep) {
  InMatch(105);
  St().useTcp = 1;
  LeaveMatchRoom();
  EXPECT_EQ(Phase(), 0);
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(St().useTcp, 0);
  EXPECT_STREQ(g_calls.back().op, "leave");
  Step();
  EXPECT_STREQ(g_calls.back().op, "disconnect");
  EXPECT_EQ(St().disconnectRequest, 0);
  // A replay started before the login's look for a room ended keeps its play mode.
  tvMatch.replayActive = 1;
  tvMatchNetValues.localStatus = kReplayPlayMode;
  LeaveMatchRoom();
  EXPECT_EQ(tvMatchNetValues.localStatus, kReplayPlayMode);
  tvMatch.replayActive = 0;
}

}  // namespace
