// The turn (2153 and its clock, 2173, 2174) and the camera flights of a turn
// (2157-2164, 2832): the clock's pure steps first, then the states on the match rig.
#include "game/match/matchstates.h"

#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/vecproj.h"
#include "game/data/aim.h"
#include "game/sim/courseload.h"
#include "game/sim/cameras.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "matchrig/matchrig.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/turnclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <limits>
#include <utility>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A peer's clock is held to 0..the full length; what is not a number reads 0.
TEST(TurnClockTest, OpponentClockIsClamped) {
  struct Case {
    float ms, full, seconds;
  } const cases[] = {
      {12500.0f, 30.0f, 12.5f}, {30000.0f, 30.0f, 30.0f}, {-4000.0f, 30.0f, 0.0f},  {1e12f, 30.0f, 30.0f},
      {kInf, 30.0f, 0.0f},      {-kInf, 30.0f, 0.0f},     {kNaN, 30.0f, 0.0f},      {90000.0f, 60.0f, 60.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TurnClock_OpponentSeconds(c.ms, c.full), c.seconds) << c.ms << " ms of " << c.full;
}

TEST(TurnClockTest, RealtimeClockJumpsOnlyWhenLaggingByMoreThanFive) {
  constexpr float kFrame = 1.0f / 60.0f;
  // More than 5 s behind: onto the opponent's clock at once (then one frame down).
  EXPECT_NEAR(TurnClock_StepRealtime(10.0f, 20.0f, 30.0f, kFrame), 20.0f - kFrame + kFrame * 0.01f * (10.0f / 3.0f),
              1e-5f);
  // Exactly 5 s behind: it only creeps toward it.
  const float crept = TurnClock_StepRealtime(15.0f, 20.0f, 30.0f, kFrame);
  EXPECT_GT(crept, 15.0f - kFrame);
  EXPECT_LT(crept, 16.0f);
  // An opponent at the full length pulls nothing: the shown time only runs down.
  EXPECT_FLOAT_EQ(TurnClock_StepRealtime(29.0f, 30.0f, 30.0f, kFrame), 29.0f - kFrame);
}

TEST(TurnClockTest, CountdownShowsFromElevenSeconds) {
  EXPECT_TRUE(TurnClock_Look(11.0f, 30.0f).countdown);
  EXPECT_FALSE(TurnClock_Look(11.001f, 30.0f).countdown);
  EXPECT_FLOAT_EQ(TurnClock_Look(30.0f, 30.0f).elapsed, 0.0f);
  EXPECT_FLOAT_EQ(TurnClock_Look(0.0f, 30.0f).elapsed, 1.0f);
  EXPECT_FLOAT_EQ(TurnClock_Look(15.0f, 30.0f).elapsed, 0.5f);
  // A full length of 0 (a missing global) shows an empty ring rather than dividing by it.
  EXPECT_FLOAT_EQ(TurnClock_Look(5.0f, 0.0f).elapsed, 1.0f);
}

// ---- On the rig ----

constexpr int32_t kCamera = 2833;
constexpr int32_t kClockWords = 10, kShownWord = 14, kLengthWord = 11, kOpponentWord = 13;
constexpr int32_t kCountdown0 = 3570, kClock0 = 3566;
constexpr float kFrame = 1.0f / 60.0f;

Vec3 CameraPosition() {
  Vec3 p{};
  matchrig::Rig::Position(kCamera, &p.x, &p.y, &p.z);
  return p;
}

// Where the camera's forward axis meets the horizontal plane at the ball's height: the
// point under the screen centre.
Vec3 LookAt() {
  Vec3 axis, out;
  GetCameraAxisZ(&axis);
  const float* ball = tvMatch_CurrentRecord()->position;
  tvCalc_RayPlaneIntersect(&out, CameraPosition(), axis, {ball[0], ball[1], ball[2]}, {0.0f, 0.0f, 1.0f});
  return out;
}

void PlaceCamera(const ObjectTransform& t) {
  tvObj_SetTransform(kCamera, t.rotation[0], t.rotation[1], t.rotation[2], 1.0f, 1.0f, 1.0f, t.position[0],
                     t.position[1], t.position[2]);
}

class TurnRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    saved = tvMatch;
    savedPlayers[0] = tvMatchPlayers[0];
    savedPlayers[1] = tvMatchPlayers[1];
  }
  // A turn that starts from the values the case set, the one before closed first.
  void StartTurn() {
    rig.Enter(matchid::kTurnPaused);
    rig.Enter(matchid::kTurn);
  }
  void Restore() {
    rig.Enter(matchid::kTurnPaused);
    tvMatch = saved;
    tvRoomResume = {};
    tvMatchPlayers[0] = savedPlayers[0];
    tvMatchPlayers[1] = savedPlayers[1];
  }
  matchrig::Rig rig;
  MatchValues saved;
  MatchPlayerRecord savedPlayers[2];
};

// Only a running clock ends a turn: an untouched local turn times out after 30 s, a replay
// holds 14.9 s, and matches of types 1, 4 and 7 (or with the clock off) have no clock.
TEST_F(TurnRigTest, OnlyARunningClockEndsTheTurn) {
  struct Case {
    const char* name;
    int32_t type, replay, clockOff;
    bool clock;
  } const cases[] = {{"local", 0, 0, 0, true}, {"replay", 0, 1, 0, false}, {"type 1", 1, 0, 0, false},
                     {"type 4", 4, 0, 0, false}, {"type 7", 7, 0, 0, false}, {"clock off", 0, 0, 1, false}};
  for (const Case& c : cases) {
    tvMatch.matchType = c.type;
    tvMatch.replayActive = c.replay;
    tvMatch.clockOff = c.clockOff;
    const int32_t before = matchrig::Rig::Entries(matchid::kValidateGoldenShot);
    StartTurn();
    ASSERT_TRUE(matchrig::Rig::Active(matchid::kTurn)) << c.name;
    EXPECT_EQ(matchrig::Rig::Word(matchid::kTurn, kClockWords), c.clock ? 1 : 0) << c.name;
    EXPECT_EQ(tvObj_IsVisible(kClock0) != 0.0f, c.clock) << c.name;
    rig.Frames(29 * 60);
    EXPECT_EQ(matchrig::Rig::Entries(matchid::kValidateGoldenShot), before) << c.name;
    if (c.replay) {
      EXPECT_FLOAT_EQ(matchrig::Rig::Float(matchid::kTurn, kShownWord), 14.9f) << c.name;
    }
    rig.Frames(2 * 60);
    EXPECT_EQ(matchrig::Rig::Entries(matchid::kValidateGoldenShot), before + (c.clock ? 1 : 0)) << c.name;
    Restore();
  }
}

// The countdown text shows from exactly 11 s on; the ring flashes toward red from 6 s.
TEST_F(TurnRigTest, CountdownAtElevenFlashAtSix) {
  StartTurn();
  for (const auto& [remaining, shown] : {std::pair{11.5f, false}, std::pair{11.0f, true}, std::pair{3.2f, true}}) {
    matchrig::Rig::SetFloat(matchid::kTurn, kShownWord, remaining);
    rig.Frame();
    EXPECT_EQ(tvObj_IsVisible(kCountdown0) != 0.0f, shown) << remaining;
    if (shown) {
      EXPECT_EQ(matchrig::Rig::Text(kCountdown0), std::to_string(static_cast<int>(remaining)));
    }
  }
  // The same place in the second, either side of 6 s.
  const TurnClockLook before = TurnClock_Look(6.5f, 30.0f), after = TurnClock_Look(5.5f, 30.0f);
  ASSERT_GT(after.pulse, 0.0f) << "curve 43 gives no pulse half-way through a second";
  EXPECT_EQ(before.colour, 0xC0000000u);
  EXPECT_NE(after.colour, 0xC0000000u);
  EXPECT_GT(after.scale, 1.0f);
  Restore();
}

// A golden-shot event's clock runs its own length; one without a length gets the ordinary
// 30 s rather than timing out at once.
TEST_F(TurnRigTest, GoldenEventClockLength) {
  for (const auto& [global, length] : {std::pair{45.0f, 45.0f}, std::pair{0.0f, 30.0f}}) {
    tvGlobalValue_Set(147, global);
    tvMatch.matchType = 6;
    StartTurn();
    EXPECT_FLOAT_EQ(matchrig::Rig::Float(matchid::kTurn, kLengthWord), length) << global;
    EXPECT_FLOAT_EQ(matchrig::Rig::Float(matchid::kTurn, 17), length) << global;
    rig.Frames(60);
    EXPECT_TRUE(matchrig::Rig::Active(matchid::kTurn)) << global;
    Restore();
  }
  tvGlobalValue_Set(147, 0.0f);
}

// A realtime turn follows the opponent's clock, held to the turn's length: a hostile clock
// can neither stretch the turn nor freeze it, and a lagging clock jumps onto it.
TEST_F(TurnRigTest, RealtimeClockFollowsTheOpponentWithinTheTurn) {
  tvMatch.realtimeMatch = 1;
  tvRoomResume.opponentClockMs = 1e9f;
  StartTurn();
  EXPECT_FLOAT_EQ(matchrig::Rig::Float(matchid::kTurn, kLengthWord), 30.0f);
  tvRoomResume.opponentClockMs = std::numeric_limits<float>::quiet_NaN();
  rig.Frame();
  EXPECT_FLOAT_EQ(matchrig::Rig::Float(matchid::kTurn, kOpponentWord), 0.0f);
  tvRoomResume.opponentClockMs = 25000.0f;
  matchrig::Rig::SetFloat(matchid::kTurn, kShownWord, 10.0f);
  rig.Frame();
  EXPECT_NEAR(matchrig::Rig::Float(matchid::kTurn, kShownWord), 25.0f, 0.05f);
  Restore();
}

// A player whose next shot takes a new ball gets one: the default ball when the chosen one
// has run out (four of ball 17 when even that has no entry), four of ball 17 when nothing is
// chosen, and in a replay the chosen one.
TEST_F(TurnRigTest, BallCheck) {
  constexpr int32_t f = 2, e = 1;
  ASSERT_LT(f, tvGameData.balls.count);
  float defaultBall = 0.0f;
  const bool hadDefault = tvGlobalValue_Find(41, &defaultBall);
  tvGlobalValue_Set(41, static_cast<float>(f));
  struct Case {
    const char* name;
    int32_t selected, replay;
    int32_t selectedAfter;
    BallInventoryEntry first;
  } const cases[] = {
      {"run out, no default either", e, 0, f, {17, 4}},
      {"none chosen", -1, 0, -1, {17, 4}},
      {"replay", e, 1, e, {e, 4}},
  };
  for (const Case& c : cases) {
    MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
    p.ballInPlay = -1;
    p.selectedBall = c.selected;
    p.inventoryIndex = -1;
    for (BallInventoryEntry& entry : p.inventory) entry = {};
    tvMatch.replayActive = c.replay;
    StartTurn();
    EXPECT_EQ(p.selectedBall, c.selectedAfter) << c.name;
    EXPECT_EQ(p.inventory[0].ballId, c.first.ballId) << c.name;
    EXPECT_EQ(p.inventory[0].quantity, c.first.quantity) << c.name;
    Restore();
  }
  tvGlobalValue_Set(41, hadDefault ? defaultBall : 0.0f);
}

// 2160 from the aiming view ends at once; a finger that comes down hands over to the
// camera drag in the same update.
TEST_F(TurnRigTest, ReturnFlightEndsAtThePoseAndYieldsToAFinger) {
  PlaceCamera(tvShotCamera.aimPose);
  rig.Enter(matchid::kCameraReturn);
  rig.Frame();
  EXPECT_FALSE(matchrig::Rig::Active(matchid::kCameraReturn));
  EXPECT_TRUE(matchrig::Rig::Active(matchid::kCameraIdle));

  ObjectTransform away = tvShotCamera.aimPose;
  away.position[2] += 20.0f;
  PlaceCamera(away);
  rig.Enter(matchid::kCameraReturn);
  rig.Frames(3);
  ASSERT_TRUE(matchrig::Rig::Active(matchid::kCameraReturn));
  rig.Fingers({{700.0f, 500.0f}});
  rig.Frame();
  EXPECT_TRUE(matchrig::Rig::Active(matchid::kDragCamera));
  EXPECT_FALSE(matchrig::Rig::Active(matchid::kCameraReturn));
  rig.Fingers({});
  rig.Frame();
}

// 2157 ends in 2165 behind the ball, the eased look-at point under the screen centre.
TEST_F(TurnRigTest, FlightToTheBallEndsBehindItLookingAtItsTarget) {
  ObjectTransform start = tvShotCamera.aimPose;
  start.position[0] += 30.0f;
  start.rotation[2] += 170.0f;
  PlaceCamera(start);
  rig.Enter(matchid::kCameraToBall);
  for (int32_t i = 0; i < 120 && !matchrig::Rig::Active(matchid::kPreAim); ++i) rig.Frame();
  ASSERT_TRUE(matchrig::Rig::Active(matchid::kPreAim));
  const ObjectTransform behind = BehindBallPose();
  const Vec3 at = CameraPosition(), look = LookAt();
  EXPECT_NEAR(at.x, behind.position[0], 1e-3f);
  EXPECT_NEAR(at.y, behind.position[1], 1e-3f);
  EXPECT_NEAR(at.z, behind.position[2], 1e-3f);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR((&look.x)[i], matchrig::Rig::Float(matchid::kCameraToBall, 36 + i), 1e-3f) << "axis " << i;
}

// A camera left at a heading outside [0, 360) (the drag's twist, a pose behind the ball)
// flies the short way: the same direction wound once turns not at all.
TEST_F(TurnRigTest, FlightFromAWoundHeadingTakesTheShortWay) {
  // Behind the ball as the turn's set-up aims it.
  rig.Enter(matchid::kTurnSetUp);
  ObjectTransform start = BehindBallPose();
  start.position[0] += 30.0f;
  start.rotation[2] -= 360.0f;
  PlaceCamera(start);
  rig.Enter(matchid::kCameraToBall);
  float turned = 0.0f, before = start.rotation[2];
  for (int32_t i = 0; i < 120 && !matchrig::Rig::Active(matchid::kPreAim); ++i) {
    rig.Frame();
    const float now = ShotCamera_Pose().rotation[2];
    turned += std::fabs(WrapToRange(now - before, -180.0f, 180.0f));
    before = now;
  }
  EXPECT_LT(turned, 1.0f);
}

// 2163 glides in x and y, jumps onto the target within 0.01 and ends when it is there.
TEST_F(TurnRigTest, GreenViewGlideSnapsAndEnds) {
  rig.Enter(matchid::kCameraToGreenView);
  const Vec3 from = CameraPosition();
  Vec3 target;
  SampleGroundHeight(&target, from.x + 3.0f, from.y - 2.0f, from.z, 0.5f);
  for (int32_t i = 0; i < 3; ++i) matchrig::Rig::SetFloat(matchid::kCameraToGreenView, 19 + i, (&target.x)[i]);
  int32_t frames = 0;
  for (; frames < 600 && !matchrig::Rig::Active(matchid::kCameraIdle); ++frames) {
    const Vec3 before = CameraPosition();
    rig.Frame();
    const Vec3 after = CameraPosition();
    if (std::fabs(before.x - target.x) <= 0.01f) {
      EXPECT_EQ(after.x, target.x) << "frame " << frames;
    }
    if (std::fabs(before.y - target.y) <= 0.01f) {
      EXPECT_EQ(after.y, target.y) << "frame " << frames;
    }
  }
  EXPECT_LT(frames, 600);
  const Vec3 end = CameraPosition();
  EXPECT_EQ(end.x, target.x);
  EXPECT_EQ(end.y, target.y);
  EXPECT_EQ(end.z, target.z);
}

// The stroke texts take game text 657 through the checked formatter: a translation with
// conversions other than its one number is shown as it stands.
TEST_F(TurnRigTest, StrokeTextIsNeverAFormat) {
  const LocalizedTextTable table = tvLocalizedTexts;
  std::vector<const char*> texts(static_cast<size_t>(std::max(table.count, 658)), "");
  for (int32_t i = 0; table.texts && i < table.count; ++i) texts[static_cast<size_t>(i)] = table.texts[i];
  tvMatchPlayers[0].holeStrokes = 3;
  for (const auto& [text, shown] : {std::pair{"Strokes %d", "Strokes 3"}, std::pair{"%s%s%n", "%s%s%n"}}) {
    texts[657] = text;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    rig.Enter(matchid::kAimViewHold);
    rig.Enter(matchid::kPreAim);
    EXPECT_EQ(matchrig::Rig::Text(3581), shown) << text;
  }
  tvLocalizedTexts = table;
  Restore();
}

// The pull-back marker pops in when a state opens 2173 and out when the hold behind the
// ball closes it; the quiet turn closes the turn and keeps the aiming controls up.
TEST_F(TurnRigTest, PullMarkerPopsInAndTheQuietTurnTakesOver) {
  constexpr int32_t kMarker = 3025, kCompanion = 3027;
  StartTurn();
  EXPECT_EQ(tvObj_IsVisible(kMarker), 0.0f);
  matchrig::Rig::SetWord(matchid::kPullMarkerPopIn, 10, 1);
  rig.Frames(30);
  EXPECT_NE(tvObj_IsVisible(kMarker), 0.0f);
  EXPECT_NE(tvObj_IsVisible(kCompanion), 0.0f);
  EXPECT_FLOAT_EQ(matchrig::Rig::Scale(kMarker), tvObj_EvalAnim(39, 1.0f));
  rig.Enter(matchid::kAimViewHold);
  rig.Frames(30);
  EXPECT_EQ(matchrig::Rig::Word(matchid::kPullMarkerPopIn, 10), 0);
  EXPECT_EQ(tvObj_IsVisible(kMarker), 0.0f);
  EXPECT_EQ(tvObj_IsVisible(kCompanion), 0.0f);
  rig.Enter(matchid::kTurnPaused);
  EXPECT_FALSE(matchrig::Rig::Active(matchid::kTurn));
  EXPECT_EQ(tvMatch.turnActive, 0);
  EXPECT_EQ(matchrig::Rig::Word(hud::kAimActive, hud::kOpenWord), 1);
  Restore();
}

// Looking down the fairway, the green view's point is taken on the green's box edge
// nearest the screen centre, and 2831 marks it.
TEST_F(TurnRigTest, GreenViewPointLiesOnTheGreensNearestEdge) {
  ASSERT_GT(Course_GreenRangeCount(), 0);
  Vec3 out;
  ComputeGreenViewCamera(&out);
  const float* pin = tvPinTarget.geometry.point;
  // The sample green is a disc of radius 10 round the pin; the camera looks at it from the tee.
  EXPECT_NEAR(out.y, pin[1] - 10.0f, 0.05f);
  EXPECT_GE(out.x, pin[0] - 10.0f);
  EXPECT_LE(out.x, pin[0] + 10.0f);
  Vec3 marked{};
  matchrig::Rig::Position(2831, &marked.x, &marked.y, &marked.z);
  EXPECT_EQ(marked.x, out.x);
  EXPECT_EQ(marked.y, out.y);
}

}  // namespace
