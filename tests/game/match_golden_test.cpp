// The golden-shot event after the shot on the match rig: the ring a shot reaches and its
// celebration, the result panel, the prize button, the continuation's ways, the failed
// request's alert, and the leave state's release of everything the hole loaded.
#include "game/match/goldenshot.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/leave.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/rings.h"
#include "game/sim/collision.h"
#include "game/sim/shotphysics.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/anim.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "render/dyntex.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;

constexpr int32_t kContainer = matchid::kMatchContainer;
constexpr int32_t kLeave = matchid::kLeaveMatch, kContinue = matchid::kGoldenContinue, kGoldenMatch = 2136;

// Calls to the layers above the game, as the test's stand-ins saw them.
struct Seen {
  int32_t leaveRoom = 0, windPolls = 0, holeRequests = 0, holeShotType = 0, holeDifficulty = 0;
  int32_t released = 0, userProperties = 0, windSent = 0;
  int32_t validation = 0, status = 0;
  int32_t timeOuts = 0, timeOutShotType = 0, timeOutHole = 0, timeOutDifficulty = 0;
};
Seen g_seen;

void CountLeaveRoom(int32_t, const void*) { ++g_seen.leaveRoom; }
void CountWindPoll(int32_t id, const void*) {
  ++g_seen.windPolls;
  // The poller takes the reply and forgets the call.
  if (int32_t* w = tvHandler_StateAtLeast(id, 2)) w[0] = 0;
}
void CountHoleRequest(int32_t id, const void*) {
  ++g_seen.holeRequests;
  if (const int32_t* w = tvHandler_StateAtLeast(id, 2)) g_seen.holeShotType = w[0], g_seen.holeDifficulty = w[1];
  // As the request does: on to the golden-shot match.
  tvState_RequestSwitch(0, kGoldenMatch);
}

// The door as the backend would answer for one validation call.
MatchBackendDoor FakeDoor() {
  MatchBackendDoor d{};
  d.validationCall = [] { return g_seen.validation; };
  d.callStatus = [](int32_t call) { return call == g_seen.validation ? g_seen.status : 0; };
  d.releaseGoldenShot = [] {
    ++g_seen.released;
    g_seen.validation = 0;
  };
  d.requestUserProperties = [] { ++g_seen.userProperties; };
  d.sendGoldenShotWind = [] { ++g_seen.windSent; };
  d.timeOutValidation = [](int32_t shotType, int32_t hole, int32_t difficulty) {
    ++g_seen.timeOuts;
    g_seen.timeOutShotType = shotType, g_seen.timeOutHole = hole, g_seen.timeOutDifficulty = difficulty;
  };
  return d;
}

// Prize rows 0-2: the cup (radius 0.2), 2.5 and 6.
const GoldenShotRingRow kRingRows[3] = {{11, 1, 0, 1, 0.2f}, {12, 1, 1, 2, 2.5f}, {13, 1, 2, 3, 6.0f}};

class MatchGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = {};
    rig.extraDecls = {{855, CountLeaveRoom, nullptr, 4},
                      {910, CountWindPoll, nullptr, 8},
                      {1127, CountHoleRequest, nullptr, 8},
                      {goldenid::kPrizeButton, tvState_EmptyHandler, nullptr, 70 * 4},
                      {goldenid::kChestOpening, tvState_EmptyHandler, nullptr, 12 * 4},
                      {kLeaveFrontEnd, tvState_EmptyHandler, nullptr, 20 * 4},
                      {883, tvState_EmptyHandler, nullptr, 204 * 4}};
    ASSERT_TRUE(rig.Start());
    tvMatch_SetBackendDoor(FakeDoor());
    tvMatchTransition = {};
  }
  void TearDown() override {
    tvMatch_SetBackendDoor(MatchBackendDoor{});
    tvMatchNet_SetInRoom(0);
    tvGlobalValue_Clear();
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
  }
  // Three rings around the pin; the ball at rest at distance from the pin along x.
  void SetUpRings(float distance, bool cupBottom) {
    tvGameData.goldenShotRings.rows.assign(std::begin(kRingRows), std::end(kRingRows));
    tvGameData.goldenShotRings.count = 3;
    tvMatch.ringCount = 3;
    for (int32_t i = 0; i < 3; ++i) tvMatch.ringPrizeRows[i] = i;
    tvMatch.matchType = 6;
    SetUpGoldenShotRings();
    tvShotPhysics.cupBottomFrame = cupBottom ? 40 : 0;
    tvShotPhysics.finalDistance = distance;
    MatchPlayerRecord* p = tvMatch_CurrentRecord();
    ASSERT_NE(p, nullptr);
    const float* pin = tvPinTarget.geometry.point;
    p->position[0] = pin[0] + distance, p->position[1] = pin[1], p->position[2] = pin[2];
  }
  // Frames until state is current under the container; the frames it took, -1 past limit.
  int32_t FramesUntil(int32_t state, int32_t limit, int32_t steps = 1) {
    for (int32_t n = 1; n <= limit; ++n) {
      rig.Frame(steps);
      if (Rig::Current(kContainer) == state) return n;
    }
    return -1;
  }
  Rig rig;
};

// The ring reached: the cup's when the flight has a cup-bottom frame, else the first ring
// whose radius holds the final distance (an equal one holds), none beyond the outer ring.
TEST_F(MatchGolden, RingReached) {
  struct Case {
    float distance;
    bool cupBottom;
    int32_t ring;
  } cases[] = {{9.0f, true, 0}, {0.1f, false, 0}, {1.0f, false, 1}, {2.5f, false, 1},
               {6.0f, false, 2}, {6.01f, false, -1}, {40.0f, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    SetUpRings(c.distance, c.cupBottom);
    EXPECT_EQ(GoldenShotRingReached(), c.ring);
  }
  // An excluded cup ring leaves the first shown ring to a holed ball.
  tvGoldenExcluded.lists[0].count = 1;
  tvGoldenExcluded.lists[0].ids[0] = 11;
  tvMatch.difficulty = 1;
  SetUpRings(9.0f, true);
  EXPECT_EQ(GoldenShotRingReached(), 1);
  tvGoldenExcluded = {};
  tvMatch.difficulty = 0;
}

// A holed ball: ring 0, the flag at the ball, the ring pulse at 2.375 s of game time at 60
// and at 30 frames a second (the step timer), then the result panel when it has run 1.5 s.
TEST_F(MatchGolden, RingInTheCupPulsesOnTheStepTimer) {
  for (int32_t steps : {1, 2}) {
    SCOPED_TRACE(steps);
    SetUpRings(0.0f, true);
    rig.Enter(goldenid::kRings);
    ASSERT_EQ(Rig::Current(kContainer), goldenid::kRings);
    EXPECT_EQ(Rig::Word(goldenid::kRings, ringsword::kReached), 0);
    EXPECT_FLOAT_EQ(Rig::Float(goldenid::kRings, ringsword::kOuter), tvPinTarget.cupRadius);
    float x = 0, y = 0;
    Rig::Position(2812, &x, &y);
    EXPECT_NEAR(x, tvPinTarget.geometry.point[0], 1e-3f);
    // The timer reads the game time at the pass that starts the pulse.
    float pulseAt = -1;
    for (int32_t n = 0; n < 400 && pulseAt < 0; ++n) {
      const float before = Rig::Float(goldenid::kRings, ringsword::kTimer);
      rig.Frame(steps);
      if (Rig::Word(goldenid::kRings, ringsword::kPulseDone)) pulseAt = before;
    }
    EXPECT_GE(pulseAt, 2.375f);
    EXPECT_LT(pulseAt, 2.375f + steps / 60.0f + 1e-4f);
    const int32_t more = FramesUntil(goldenid::kResult, 200, steps);
    ASSERT_GT(more, 0);
    EXPECT_NEAR((more - 1) * steps / 60.0f, 1.5f, 2.0f * steps / 60.0f);
    // The result panel shows the ring's chest.
    EXPECT_EQ(Rig::Word(goldenid::kResult, resultword::kRing), 0);
    EXPECT_EQ(Rig::Word(goldenid::kResult, resultword::kPrizeRow), 0);
    rig.Enter(0);
    tvState_RequestSwitch(kContainer, 0);
    rig.Frame();
  }
}

// Beyond the outer ring: no ring, no band, and the result panel right after the 1 s camera
// move, its texts those of no ring.
TEST_F(MatchGolden, BeyondTheOuterRingGoesOnAfterTheCameraMove) {
  SetUpRings(12.0f, false);
  float x0 = 0, y0 = 0;
  Rig::Position(2812, &x0, &y0);
  rig.Enter(goldenid::kRings);
  EXPECT_EQ(Rig::Word(goldenid::kRings, ringsword::kReached), -1);
  float x = 0, y = 0;
  Rig::Position(2812, &x, &y);
  EXPECT_EQ(x, x0) << "no flag";
  const int32_t frames = FramesUntil(goldenid::kResult, 200);
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 62);
  EXPECT_EQ(Rig::Word(goldenid::kRings, ringsword::kPulseDone), 0);
  EXPECT_EQ(Rig::Word(goldenid::kResult, resultword::kRing), -1);
  EXPECT_EQ(Rig::Word(goldenid::kResult, resultword::kPrizeRow), -1);
}

// The result panel's motion for ring 1 of three: the markers shrink in turn from the inside
// out, 0.125 s each; the chest leaves ring 1's marker as that ring's reveal starts (a lead
// of 0.125 s per ring), arcs up by 800 x curve 50 and lands in its place on the panel 0.5 s
// later; the reveal's swoosh plays once.
TEST_F(MatchGolden, TheChestFliesFromItsRingsMarkerAsTheMarkersShrinkInTurn) {
  constexpr int32_t kSoundBase = 1000;
  int32_t* bank = tvHandler_StateById(kSoundBankId);
  ASSERT_NE(bank, nullptr);
  for (int32_t k = 0; k < kSoundBankSlots; ++k) bank[k] = kSoundBase + k;
  static std::vector<std::pair<int32_t, float>> plays;
  plays.clear();
  tvSound_SetPlayObserver([](int32_t sound, int32_t, float, float volume, float) {
    if (sound >= kSoundBase && sound < kSoundBase + kSoundBankSlots) plays.push_back({sound - kSoundBase, volume});
  });
  auto swooshes = [] {
    return std::count_if(plays.begin(), plays.end(), [](const auto& p) { return p.first == 101 && p.second == 0.5f; });
  };
  auto local = [](uint32_t field, int32_t axis) {
    return tvObj_Field<float>(tvGui_Object(resultword::kChestNode), field + 4 * static_cast<uint32_t>(axis));
  };
  const float placeX = local(objfield::kXformPosition, 0), placeY = local(objfield::kXformPosition, 1);
  const float scaleX = local(objfield::kXformScale, 0);

  SetUpRings(1.0f, false);
  const int32_t* set = tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set[ringword::kShown], 3);
  for (int32_t k = 0; k < 3; ++k) PoseGoldenRingSlot(set, k, 1.0f);  // as the intro left them
  // Each marker sinks by curve 40 as it goes (its icon holder under 2729).
  auto sunk = [](float p) { return tvObj_EvalAnim(40, p) - 1.0f; };
  auto markerZ = [](int32_t k) {
    return tvObj_Field<float>(tvGui_Object(GoldenRingIconHolder(k)), objfield::kXformPosition + 8);
  };
  for (int32_t k = 0; k < 3; ++k) ASSERT_GT(GoldenRingIconHolder(k), 0);

  // Where the player sees ring 1's marker.
  Vec3 marker{}, screen{}, seen{};
  tvObj_GetWorldPos(&marker, GoldenRingIconHolder(1));
  ProjectWorldToScreen(&screen, marker.x, marker.y, marker.z);
  ScreenToCanvasPoint(&seen, screen.x, screen.y);

  rig.Enter(goldenid::kResult);
  ASSERT_EQ(Rig::Current(kContainer), goldenid::kResult);
  ASSERT_EQ(Rig::Word(goldenid::kResult, resultword::kRing), 1);
  auto at = [&](float clock) {
    Rig::SetFloat(goldenid::kResult, resultword::kClock, clock);
    rig.Frame();
  };
  // Clock 0.0625: half of ring 0's reveal; the chest waits on ring 1's marker.
  at(0.0625f);
  EXPECT_NEAR(markerZ(0), sunk(0.5f), 1e-4f);
  EXPECT_NEAR(markerZ(1), sunk(1.0f), 1e-4f);
  EXPECT_NEAR(markerZ(2), sunk(1.0f), 1e-4f);
  float x = 0, y = 0;
  Rig::Position(resultword::kChestNode, &x, &y);
  EXPECT_NEAR(x, seen.x, 0.5f);
  EXPECT_NEAR(y, seen.y, 0.5f);
  const float startX = local(objfield::kXformPosition, 0), startY = local(objfield::kXformPosition, 1);
  const float startScale = local(objfield::kXformScale, 0);
  EXPECT_LT(startScale, scaleX) << "a far marker is smaller than the chest on the panel";
  EXPECT_EQ(swooshes(), 0);

  // Clock 0.125: ring 0 gone, ring 1 starts: the swoosh, the chest still at its start.
  at(0.125f);
  EXPECT_NEAR(markerZ(0), sunk(0.0f), 1e-4f);
  EXPECT_NEAR(markerZ(1), sunk(1.0f), 1e-4f);
  EXPECT_EQ(swooshes(), 1);
  EXPECT_NEAR(local(objfield::kXformPosition, 0), startX, 1e-3f);

  // Clock 0.375: half the flight, ring 1 gone, ring 2 going.
  at(0.375f);
  EXPECT_NEAR(markerZ(1), sunk(0.0f), 1e-4f);
  EXPECT_NEAR(markerZ(2), sunk(0.0f), 1e-4f);
  const float across = tvObj_EvalAnim(43, 0.5f), down = tvObj_EvalAnim(44, 0.5f);
  const float rise = 800.0f * tvObj_EvalAnim(50, 0.5f);
  EXPECT_GT(rise, 0.0f);
  EXPECT_NEAR(local(objfield::kXformPosition, 0), startX + (placeX - startX) * across, 1e-2f);
  EXPECT_NEAR(local(objfield::kXformPosition, 1), startY + (placeY - startY) * down - rise, 1e-2f);
  EXPECT_NEAR(local(objfield::kXformScale, 0), startScale + (scaleX - startScale) * across, 1e-4f);

  // Clock 0.625: landed in its place at its own size; the swoosh played once.
  at(0.625f);
  EXPECT_NEAR(local(objfield::kXformPosition, 0), placeX, 1e-3f);
  EXPECT_NEAR(local(objfield::kXformPosition, 1), placeY, 1e-3f);
  EXPECT_NEAR(local(objfield::kXformScale, 0), scaleX, 1e-4f);
  rig.Frames(40);
  EXPECT_EQ(swooshes(), 1);
  EXPECT_EQ(Rig::Entries(goldenid::kPrize), 1) << "on to the prize once the windows are done";
  tvSound_SetPlayObserver(nullptr);
}

// A shot out of time: both stroke counts grow, the banner 2342 opens, an event reports the
// failed attempt (shot type 0 sent as 2) with the flight cut to one frame, and 2204 follows
// after 2 s; a realtime match's timer waits for the opponent's clock and the opponent's
// code 203 goes to the hole's end through the fade.
TEST_F(MatchGolden, TimeOutValidation) {
  struct Case {
    const char* name;
    int32_t matchType, shotType, realtime, opponentPhase;
    float opponentClock;
    int32_t timeOuts, reportedShotType;
    int32_t next;  // current under the container after 2.1 s (the fade goes straight on to 2212)
  } cases[] = {
      {"event, paid shot", 6, 0, 0, 0, 0.0f, 1, 2, matchid::kNextTurn},
      {"event, shot type 3", 6, 3, 0, 0, 0.0f, 1, 3, matchid::kNextTurn},
      {"ordinary match", 2, 0, 0, 0, 0.0f, 0, 0, matchid::kNextTurn},
      {"realtime, opponent's clock stopped", 2, 0, 1, 0, 0.0f, 0, 0, goldenid::kValidate},
      {"realtime, opponent gone", 2, 0, 1, 203, 5.0f, 0, 0, matchid::kHoleFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen = {};
    tvMatch.matchType = c.matchType;
    tvMatch.shotType = c.shotType;
    tvMatch.realtimeMatch = c.realtime;
    tvMatch.difficulty = 2;
    tvMatch.holeId = 7;
    tvMatchNetValues.serverPhase = static_cast<float>(c.opponentPhase);
    tvRoomResume.opponentClockMs = c.opponentClock;
    tvShotPhysics.frameCount = 300;
    MatchPlayerRecord* p = tvMatch_CurrentRecord();
    ASSERT_NE(p, nullptr);
    const int32_t strokes = p->holeStrokes, total = p->matchStrokes;
    rig.ClearStatePath();
    rig.Enter(goldenid::kValidate);
    EXPECT_EQ(p->holeStrokes, strokes + 1);
    EXPECT_EQ(p->matchStrokes, total + 1);
    EXPECT_EQ(Rig::Current(hud::kBannerGroup), 2342);
    EXPECT_EQ(g_seen.timeOuts, c.timeOuts);
    if (c.timeOuts) {
      EXPECT_EQ(g_seen.timeOutShotType, c.reportedShotType);
      EXPECT_EQ(g_seen.timeOutHole, 7);
      EXPECT_EQ(g_seen.timeOutDifficulty, 2);
      EXPECT_EQ(tvShotPhysics.frameCount, 1);
    }
    rig.Frames(115);
    EXPECT_EQ(Rig::Current(kContainer) == goldenid::kValidate, c.next != matchid::kHoleFinished) << "not before 2 s";
    rig.Frames(12);
    // The next state is entered (2204, 2212 and the tee-off go on by themselves).
    EXPECT_EQ(Rig::Entries(c.next), 1);
    tvState_RequestSwitch(kContainer, 0);
    rig.Frame();
  }
  tvMatch.realtimeMatch = 0;
  tvRoomResume = {};
}

// The prize pop-up's button: with a ring the ring is excluded, the chest opening asked for
// and the wallet state entered; without one the wallet reply is applied, the pop-up flag
// cleared and, its tween closed, the continuation follows.
TEST_F(MatchGolden, PrizeButton) {
  for (bool ring : {true, false}) {
    SCOPED_TRACE(ring);
    SetUpRings(ring ? 1.0f : 20.0f, false);
    Rig::SetWord(goldenid::kResult, resultword::kRing, ring ? 1 : -1);
    Rig::SetWord(goldenid::kResult, resultword::kPrizeRow, ring ? 1 : -1);
    Rig::SetWord(goldenid::kResultPopup, 27, 1);
    Rig::SetWord(goldenid::kResultPopup, 11, 2);  // the pop-up open
    rig.Enter(goldenid::kPrize);
    rig.Frames(3);
    EXPECT_EQ(Rig::Current(kContainer), goldenid::kPrize) << "waits for the button";
    Rig::SetWord(goldenid::kPrizeButton, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(goldenid::kPrizeButton, kBtnClicked, 0);
    rig.Frame();
    if (ring) {
      EXPECT_EQ(Rig::Current(kContainer), goldenid::kWallet);
      EXPECT_EQ(tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords)[ringword::kExcludedFlag + 1], 1);
      EXPECT_EQ(Rig::Word(kPopupContainerStateId, kPendRequested), goldenid::kChestOpeningPopup);
      // The chest opening done: the continuation.
      Rig::SetWord(goldenid::kChestOpening, 10, -1);
      rig.Frames(2);
      EXPECT_EQ(Rig::Current(kContainer), kContinue);
      Rig::SetWord(goldenid::kChestOpening, 10, 0);
    } else {
      EXPECT_EQ(Rig::Word(goldenid::kResultPopup, 27), 0);
      EXPECT_EQ(Rig::Current(kContainer), goldenid::kPrize) << "the pop-up still open";
      Rig::SetWord(goldenid::kResultPopup, 11, 0);
      rig.Frames(2);
      EXPECT_EQ(Rig::Current(kContainer), kContinue);
    }
    tvMatch.shotType = 0;
    tvGlobalValue_Set(151, 0.0f);
  }
}

// The continuation's ways: the wind call polled while it is pending, the next attempt at
// the tee, the home screen with the golden mode off, a new hole (1, 1) with it on.
TEST_F(MatchGolden, ContinuationWays) {
  struct Case {
    const char* name;
    int32_t shotType, windCall;
    float goldenMode;
    int32_t state;  // current under the container after two frames
    int32_t windPolls, holeRequests;
  } cases[] = {
      {"wind pending", 2, 7, 1.0f, matchid::kTeeOff, 1, 0},
      {"next attempt", 2, 0, 1.0f, matchid::kTeeOff, 0, 0},
      {"golden mode off: home", 0, 0, 0.0f, kLeave, 0, 0},
      {"golden mode on: a new hole", 0, 0, 1.0f, kGoldenMatch, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen = {};
    tvMatch.shotType = c.shotType;
    tvGlobalValue_Set(151, c.goldenMode);
    Rig::SetWord(910, 0, c.windCall);
    tvMatchPlayers[0].inventory[0].quantity = 0;
    rig.ClearStatePath();
    rig.Enter(kContinue);
    rig.Frame();
    EXPECT_EQ(tvMatchPlayers[0].inventory[0].quantity, 1);
    EXPECT_EQ(g_seen.windPolls, c.windPolls);
    EXPECT_EQ(g_seen.holeRequests, c.holeRequests);
    if (c.holeRequests) EXPECT_EQ(g_seen.holeShotType * 10 + g_seen.holeDifficulty, 11);
    rig.Frame();
    // The state is entered (the tee-off and the leave go on by themselves).
    const std::vector<int32_t>& path = rig.StatePath();
    EXPECT_NE(std::find(path.begin(), path.end(), c.state), path.end());
    if (c.state == kLeave) EXPECT_EQ(Rig::Word(kLeave, leaveword::kScreen), kLeaveHomeScreen);
    tvState_RequestSwitch(kContainer, 0);
    rig.Frame();
    tvMatchTransition = {};
  }
  // A failed wallet reply asks for the wind again.
  g_seen = {};
  Rig::SetWord(883, 102, 1);
  tvMatch.shotType = 2;
  rig.Enter(kContinue);
  EXPECT_EQ(g_seen.windSent, 1);
  Rig::SetWord(883, 102, 0);
}

// A golden-shot request whose calls failed (nothing went out, or no answer): the alert of
// texts 1426, 763 and 265, the request released, the user properties asked for, and out
// through 2251 to the home screen.
TEST_F(MatchGolden, FailedRequestAlertsAndLeaves) {
  // The platform, whose alerts show.
  auto delegate = std::make_unique<TovrinAppDelegate>();
  host::Application_SetDelegate(delegate.get());
  std::vector<const char*> texts(1500, "");
  texts[kLeaveAlertTitle] = "Golden shot", texts[kLeaveAlertBody] = "No connection", texts[kLeaveAlertButton] = "OK";
  const LocalizedTextTable held = tvLocalizedTexts;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  g_seen.validation = 9;
  g_seen.status = -1;
  tvMatch.shotType = 2;
  rig.Enter(kContinue);
  rig.Frame();
  ASSERT_TRUE(host::Alerts_Showing());
  const host::AlertSpec alert = host::Alerts_Current();
  tvLocalizedTexts = held;
  EXPECT_EQ(alert.title, "Golden shot");
  EXPECT_EQ(alert.message, "No connection");
  ASSERT_EQ(alert.buttons.size(), 1u);
  EXPECT_EQ(alert.buttons[0], "OK");
  EXPECT_EQ(g_seen.released, 1);
  EXPECT_EQ(g_seen.userProperties, 1);
  EXPECT_EQ(Rig::Current(kContainer), kLeave);
  EXPECT_EQ(Rig::Word(kLeave, leaveword::kScreen), kLeaveHomeScreen);
  EXPECT_EQ(Rig::Entries(matchid::kTeeOff), 0) << "no next attempt";
  host::Alerts_Dismiss(false);
  host::Application_SetDelegate(nullptr);
}

// Leaving: the container closes once the transition is done, the front end gets the
// screen, and the exit releases every model the hole loaded with keep 0 in order, frees the
// golden-shot targets, the collision and the hole model; with no current hole the hole's
// models are skipped; the realtime room is left only while joined.
void Leave(Rig& rig, bool currentHole, bool inRoom) {
  const HoleRow* hole = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(hole, nullptr);
  const BallRow* ball = tvGameData.balls.Get(tvMatchPlayers[0].selectedBall);
  const char* ballModel = ball ? tvStr_Text(&ball->modelPath) : nullptr;
  std::vector<matchrig::ModelRequest> expected;
  if (currentHole) {
    expected.push_back({tvStr_Text(&hole->libraryPath), 0});
    expected.push_back({tvStr_Text(&hole->skyBox), 0});
  } else {
    tvHoleScene.holeIndex = 0;
  }
  for (const char* m : {"MDL/ball/ball.bdl", "mdl/tee/tee.bdl", "MDL/golfBallBasket/golfBallBasket.bdl",
                        "MDL/Arc/Arc.bdl", ballModel, "MDL/wind/windArrow/windArrow.bdl",
                        "MDL/wind/windArrowShadow/windArrowShadow.bdl", "MDL/wind/windPlate/windPlate.bdl"})
    if (m && *m) expected.push_back({m, 0});

  tvMatchNet_SetInRoom(inRoom ? 1 : 0);
  for (int32_t target : {16450, 16451}) tvTex_CreateTarget(target, 64, 64, 0);
  ASSERT_GT(tvCollisionGrid.triangles.size(), 0u);
  ASSERT_TRUE(tvObj_Exists(holescene::kHoleModel));
  rig.ClearModelRequests();

  LeaveMatchTo(kLeaveHomeScreen);
  rig.Frame();
  ASSERT_EQ(Rig::Current(kContainer), kLeave);
  // The transition runs to its match value (0.5 s) before the container closes.
  rig.Frames(20);
  EXPECT_TRUE(Rig::Active(kContainer));
  EXPECT_TRUE(rig.ModelRequests().empty()) << "nothing released before the exit";
  rig.Frames(15);
  EXPECT_EQ(Rig::Current(kContainer), 0);
  EXPECT_EQ(Rig::Word(kLeaveFrontEnd, kLeaveFrontEndScreenWord), kLeaveHomeScreen);

  EXPECT_EQ(rig.ModelRequests(), expected);
  for (int32_t target : {16450, 16451}) {
    float size[2] = {1, 1};
    tvTex_GetTargetSize(size, target);
    EXPECT_EQ(size[0], 0.0f) << target;
  }
  EXPECT_EQ(tvCollisionGrid.triangles.size(), 0u);
  EXPECT_EQ(tvHoleScene.holeIndex, -1);
  // The hole and sky objects stay (the definition's), without their models: nothing of the
  // course draws under the screens after the match.
  for (int32_t id : {holescene::kHoleModel, holescene::kSkyModel}) {
    ASSERT_TRUE(tvObj_Exists(id)) << id;
    EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(id), objfield::kModelIndex), -1) << id;
  }
  EXPECT_EQ(g_seen.leaveRoom, inRoom ? 1 : 0);
}

TEST_F(MatchGolden, LeavingReleasesTheHole) { Leave(rig, true, false); }
TEST_F(MatchGolden, LeavingWithoutAHoleReleasesTheFixedModelsAndLeavesTheRoom) { Leave(rig, false, true); }

// A caller that switches to 2251 without naming a screen leaves the front end's own request
// alone, and the next way out starts with no screen named.
TEST_F(MatchGolden, LeavingWithoutAScreenKeepsTheFrontEndsRequest) {
  Rig::SetWord(kLeaveFrontEnd, kLeaveFrontEndScreenWord, 1279);
  tvState_RequestSwitch(kContainer, kLeave);
  rig.Frames(40);
  EXPECT_EQ(Rig::Current(kContainer), 0);
  EXPECT_EQ(Rig::Word(kLeaveFrontEnd, kLeaveFrontEndScreenWord), 1279);
  LeaveMatchTo(kLeaveHomeScreen);
  rig.Frames(40);
  EXPECT_EQ(Rig::Word(kLeaveFrontEnd, kLeaveFrontEndScreenWord), kLeaveHomeScreen);
  EXPECT_EQ(Rig::Word(kLeave, leaveword::kScreen), 0) << "forgotten on the way out";
}

}  // namespace
