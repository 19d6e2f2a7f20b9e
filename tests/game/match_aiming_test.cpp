// Aiming and the swing: the rating of a release, the swing tuning from the settings, and
// the aiming states on the match rig (the pull-back, the needle, the release and the prompt).
#include "game/match/aimingblock.h"
#include "game/match/matchstates.h"

#include "HOST/settings.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/sim/cameras.h"
#include "gui/calc.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

using matchrig::Rig;
using matchrig::Touch;

constexpr int32_t kSwingArea = 3023, kPrompt = 3113;
constexpr int32_t kMatchSettings = 459, kEventSpecialWord = 6, kEventCountWord = 16;
constexpr int32_t W(size_t offset) { return static_cast<int32_t>(offset / 4); }
constexpr int32_t kPower = W(offsetof(AimingBlock, power)), kAngle = W(offsetof(AimingBlock, angle)),
                  kLimit = W(offsetof(AimingBlock, limit)), kReach = W(offsetof(AimingBlock, reachable)),
                  kPrevPhase = W(offsetof(AimingBlock, prevPhase)), kMiss = W(offsetof(AimingBlock, miss)),
                  kShotPoint = W(offsetof(AimingBlock, shotPoint));

TEST(AimingRating, TextByNeedleValue) {
  // zone 18 x tolerance 1: good below 4.5, fair below 9.
  struct Case {
    float n;
    bool slot0;
    int32_t text;
  } cases[] = {
      {0.49f, true, 129}, {-0.5f, true, 130}, {0.99f, true, 130}, {1.0f, true, 0},
      {0.99f, false, 129}, {-1.0f, false, 130}, {4.4f, false, 130}, {4.5f, false, 131},
      {-8.9f, false, 131}, {-9.0f, false, 132}, {9.0f, false, 133},
  };
  for (const Case& c : cases) EXPECT_EQ(ShotRatingText(c.n, 18.0f, 1.0f, c.slot0), c.text) << c.n << " slot0 " << c.slot0;
}

TEST(AimingTuning, SettingsWithDefaultsAndTheClubsRange) {
  host::Settings_Reset();
  host::Settings_Set("swing.pull_full", "2.5");
  host::Settings_Set("swing.pull_zero", "nan");
  host::Settings_Set("swing.needle_speed_scale", "fast");
  LoadSwingTuning(180.0f);
  EXPECT_EQ(tvSwingTuning.pullFull, 2.5f);
  EXPECT_EQ(tvSwingTuning.pullZero, 0.1f) << "a value that is not a finite number keeps the default";
  EXPECT_EQ(tvSwingTuning.needleSpeedScale, 1.0f);
  EXPECT_EQ(tvSwingTuning.distanceFull, 180.0f) << "full power reaches the club's full range";
  host::Settings_Reset();
}

class Aiming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    // The rig's clubs in the current player's bag: the putter in slot 0, the driver in use.
    MatchPlayerRecord& p = tvMatchPlayers[0];
    for (int32_t slot : {matchrig::kPutterSlot, matchrig::kDriverSlot}) {
      p.clubs[slot] = slot + 1, p.levels[slot] = 1;
      p.clubData[slot] = FindClubDataRow(slot + 1, 1);
    }
    p.currentSlot = matchrig::kDriverSlot;
  }
  void TearDown() override { host::Settings_Reset(); }

  // The canvas point over the ground `back` behind the ball along the aim, `side` to its right.
  static Touch Behind(float back, float side) {
    const float* b = tvMatchPlayers[0].position;
    const float* d = tvAimTarget.geometry.flatDirection;
    const float w[3] = {b[0] - d[0] * back + d[1] * side, b[1] - d[1] * back - d[0] * side, b[2]};
    Touch t{};
    EXPECT_TRUE(Rig::CanvasPoint(w, &t.x, &t.y)) << back << ", " << side;
    return t;
  }
  // Pre-aim, a press on the swing area (2167 begins at once), then a pull held to the point.
  void PressAndPull(float back, float side) {
    rig.Enter(matchid::kPreAim);
    Touch area{};
    ASSERT_TRUE(Rig::TouchPoint(kSwingArea, &area.x, &area.y));
    rig.Gesture({{area}});
    ASSERT_TRUE(Rig::Active(matchid::kAiming));
    const Touch to = Behind(back, side);
    rig.Gesture({{to}, {to}, {to}, {to}});
  }
  // The release: the needle stops at the given phase.
  void Release(float phase) {
    Rig::SetFloat(matchid::kAiming, kPrevPhase, phase);
    rig.Fingers({});
    rig.Frame();
  }
  const matchrig::Launch* LastLaunch(int32_t kind) const {
    const matchrig::Launch* last = nullptr;
    for (const matchrig::Launch& l : rig.Launches())
      if (l.kind == kind) last = &l;
    return last;
  }

  Rig rig;
};

TEST_F(Aiming, SwipeCurveInvertsAndTheStatesAreDeclaredOnce) {
  struct Case {
    float angle, limit, c;
  } cases[] = {{0, 10, 22.5f}, {5, 10, 22.5f}, {-7.5f, 10, 10}, {10, 10, 22.5f}, {-3, 15, 22.5f}, {0.5f, 0.5f, 3}};
  // The camera angle c (the sideways limit) is never below the allowed angle b.
  for (const Case& c : cases) {
    const float x = AimSwipeCurve(c.angle, c.limit, c.c);
    EXPECT_NEAR(InvertAimSwipeCurve(x, c.limit, c.c), c.angle, 1e-4f) << c.angle << " of " << c.limit;
  }
  EXPECT_EQ(AimSwipeCurve(3, 0, 2), 3) << "a zero limit leaves the angle";
  for (const std::string& line : rig.Log()) EXPECT_EQ(line.find("declared twice"), std::string::npos) << line;
}

TEST_F(Aiming, CameraBehindTheBallLooksAlongTheAim) {
  rig.Enter(matchid::kPreAim);
  Touch ball{}, aim{};
  ASSERT_TRUE(Rig::CanvasPoint(tvMatchPlayers[0].position, &ball.x, &ball.y));
  ASSERT_TRUE(Rig::CanvasPoint(tvAimTarget.geometry.point, &aim.x, &aim.y));
  EXPECT_NEAR(aim.x, ball.x, 2.0f) << "the aim point stands straight over the ball";
  EXPECT_LT(aim.y, ball.y) << "and above it";
}

TEST_F(Aiming, ForwardPullHasNoPowerAndGoesBackToPreAim) {
  for (float side : {0.0f, 0.3f}) {
    PressAndPull(-0.6f, side);
    EXPECT_EQ(Rig::Float(matchid::kAiming, kPower), 0.0f) << side;
    rig.ClearLaunches();
    Release(0.0f);
    rig.Frame();
    EXPECT_TRUE(Rig::Active(matchid::kPreAim)) << side;
    EXPECT_EQ(LastLaunch(115), nullptr);
    EXPECT_EQ(LastLaunch(51), nullptr);
  }
}

TEST_F(Aiming, AngleStaysWithinTheLimitAndTheReachableAngle) {
  struct Case {
    float back, side;
  } cases[] = {{0.3f, 0.0f}, {0.3f, 0.05f}, {0.4f, -0.2f}, {0.6f, 0.3f}, {0.55f, -0.35f}};
  host::Settings_Set("swing.pull_full", "0.5");  // full power within the screen
  // A club that curves a lot: a limit of 45 degrees, beyond what the screen lets a finger reach.
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  tvGameData.clubData.Get(p.clubData[p.currentSlot])->curve = 200.0f;
  int32_t full = 0;
  for (const Case& c : cases) {
    PressAndPull(c.back, c.side);
    const float power = Rig::Float(matchid::kAiming, kPower), angle = Rig::Float(matchid::kAiming, kAngle);
    const float limit = Rig::Float(matchid::kAiming, kLimit), reach = Rig::Float(matchid::kAiming, kReach);
    EXPECT_GT(power, 0.0f) << c.back;
    EXPECT_LE(reach, limit);
    EXPECT_LE(std::fabs(angle), limit + (reach - limit) * power + 1e-4f) << c.back << ", " << c.side;
    if (power == 1.0f) {
      ++full;
      EXPECT_LE(std::fabs(angle), reach + 1e-4f) << c.back << ", " << c.side;
    }
    if (c.side != 0.0f) {
      EXPECT_NE(angle, 0.0f) << "a sideways pull turns the shot";
    }
    rig.Fingers({});
    rig.Frame();
    EXPECT_EQ(Rig::Float(matchid::kAiming, kAngle), angle) << "the release keeps the angle shown: " << c.side;
    rig.Frames(20);
  }
  EXPECT_GT(full, 0) << "some pull reaches full power";
}

TEST_F(Aiming, CameraFollowFramesThePullWithoutLosingTheFinger) {
  tvGlobalValue_Set(249, 1.0f);
  const float* b = tvMatchPlayers[0].position;
  const float* d = tvAimTarget.geometry.flatDirection;
  PressAndPull(0.5f, 0.2f);
  rig.Frames(10);
  // The finger still holds the ground point it was put on, while the camera frames the pull.
  const float want[2] = {b[0] - d[0] * 0.5f + d[1] * 0.2f, b[1] - d[1] * 0.5f - d[0] * 0.2f};
  EXPECT_NEAR(Rig::Float(matchid::kAiming, W(offsetof(AimingBlock, ground))), want[0], 0.02f);
  EXPECT_NEAR(Rig::Float(matchid::kAiming, W(offsetof(AimingBlock, ground)) + 1), want[1], 0.02f);
  EXPECT_EQ(Rig::Word(matchid::kAiming, W(offsetof(AimingBlock, cameraFollow))), 1);
  float x, y, z;
  Rig::Position(kShotCameraNode, &x, &y, &z);
  const ObjectTransform& pose = reinterpret_cast<const AimingBlock*>(tvHandler_StateById(matchid::kAiming))->pose;
  EXPECT_NE(x, pose.position[0]) << "the camera moved to frame the pulled point";
  rig.Fingers({});
  rig.Frames(2);
  tvGlobalValue_Set(249, 0.0f);
}

TEST_F(Aiming, ReleaseLaunchesTheShotAndAsksForTheFlight) {
  struct Case {
    int32_t nearPin, kind;
  } cases[] = {{0, 115}, {1, 51}};
  for (const Case& c : cases) {
    rig.ClearLaunches();
    PressAndPull(0.6f, 0.1f);
    EXPECT_NE(LastLaunch(6), nullptr) << "the driver's pull previews kind 6";
    EXPECT_EQ(Rig::Word(hud::kPanel2256, hud::kHoldWord), 1) << "aiming holds the HUD panels";
    tvMatch.previewNearPin = c.nearPin;
    Release(0.0f);
    const matchrig::Launch* shot = LastLaunch(c.kind);
    ASSERT_NE(shot, nullptr) << c.kind;
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(shot->target[i], Rig::Float(matchid::kAiming, kShotPoint + i));
      EXPECT_EQ(shot->input.ball[i], tvMatchPlayers[0].position[i]);
    }
    EXPECT_EQ(shot->input.clubId, tvMatchPlayers[0].clubs[matchrig::kDriverSlot]);
    EXPECT_EQ(tvMatch.shotFired, 1);
    rig.Frame();
    EXPECT_TRUE(Rig::Active(matchid::kShotStart));
    const int32_t flights = Rig::Entries(matchid::kBallInFlight);
    rig.Frames(20);
    EXPECT_EQ(Rig::Entries(matchid::kBallInFlight), flights + 1) << "2171 asks for the flight after 0.25 s";
    // The aiming and the shot start gave back the HUD's hold counters and flags.
    for (int32_t panel : {hud::kPanel2256, hud::kHoleBanner, hud::kPanel2278, hud::kPanel2350, hud::kPanel2283})
      EXPECT_EQ(Rig::Word(panel, hud::kHoldWord), 0) << panel;
    EXPECT_EQ(Rig::Word(hud::kTopBar, hud::kTopBarHoldWord), 0);
    EXPECT_EQ(Rig::Word(hud::kAimActive, hud::kAimActiveWord), 0);
    EXPECT_EQ(Rig::Word(hud::kAimFlags, hud::kAimFlag2Word), 0);
    tvMatch.shotFired = 0;
  }
}

TEST_F(Aiming, PerfectSwingHasNoMissAndDrawsNoRandomNumber) {
  struct Case {
    float phase;
    bool perfect;
  } cases[] = {{0.0f, true}, {0.25f, false}};
  for (const Case& c : cases) {
    rig.ClearLaunches();
    PressAndPull(0.6f, 0.0f);
    tvCalc_SeedRandom(1234);
    Release(c.phase);
    const float next = tvCalc_RandomFloat(1.0f);
    tvCalc_SeedRandom(1234);
    EXPECT_EQ(next == tvCalc_RandomFloat(1.0f), c.perfect) << "the random stream is untouched: " << c.phase;
    const float miss = std::fabs(Rig::Float(matchid::kAiming, kMiss)) + std::fabs(Rig::Float(matchid::kAiming, kMiss + 1));
    EXPECT_EQ(miss == 0.0f, c.perfect) << c.phase;
    const matchrig::Launch* shot = LastLaunch(115);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->input.swing, c.perfect ? 0.0f : c.phase);
    if (c.perfect) {
      EXPECT_EQ(shot->input.sideSpin, 0.0f);
    }
    rig.Frames(20);
  }
}

TEST_F(Aiming, SlotZeroNeedleOfExactlyHalfIsNotPerfect) {
  SelectClubSlot(matchrig::kPutterSlot);
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  ClubDataRow* putter = tvGameData.clubData.Get(p.clubData[p.currentSlot]);
  ASSERT_NE(putter, nullptr);
  const float kept = putter->defaultArcAngle;
  struct Case {
    float arc;  // the needle at phase 0.25 is arc / 2
    bool perfect;
  } cases[] = {{0.98f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    putter->defaultArcAngle = c.arc;
    rig.ClearLaunches();
    PressAndPull(0.6f, 0.0f);
    Release(0.25f);
    const matchrig::Launch* shot = LastLaunch(115) ? LastLaunch(115) : LastLaunch(51);
    ASSERT_NE(shot, nullptr) << c.arc;
    EXPECT_EQ(shot->input.swing, c.perfect ? 0.0f : 0.25f) << c.arc;
    rig.Frames(20);
  }
  putter->defaultArcAngle = kept;
}

TEST_F(Aiming, ReplayedSwingStopsTheNeedleAtTheRecordedValue) {
  // The driver's needle: amplitude 30 at no overpower, 0.3 cycles a second from phase 0.
  struct Case {
    float phase;
    int32_t fromFrames, toFrames;
  } cases[] = {{0.2f, 38, 44}, {0.6f, 116, 124}};
  for (const Case& c : cases) {
    tvMatch.playMode = 106.0f;
    tvReplay = {};
    tvReplay.recordedCameraMode = 5, tvReplay.hasSwing = 1, tvReplay.recordedPhase = c.phase;
    tvReplay.pullLength = 0.6f, tvReplay.touchState = 1;
    rig.Enter(matchid::kPreAim);
    rig.Frame();
    ASSERT_TRUE(Rig::Active(matchid::kAiming)) << "the recorded aiming camera starts the swing";
    int32_t frames = 1;
    for (; !tvReplay.swingReached && frames < 200; ++frames) rig.Frame();
    EXPECT_GE(frames, c.fromFrames) << c.phase;
    EXPECT_LE(frames, c.toFrames) << c.phase;
    EXPECT_NEAR(Rig::Float(matchid::kAiming, matchword::kNeedleValue), 15.0f * std::sin(6.2831853f * c.phase), 1e-4f);
    rig.Frame();
    EXPECT_TRUE(Rig::Active(matchid::kShotStart)) << c.phase;
    tvMatch.playMode = 0.0f;
    rig.Frames(20);
  }
}

TEST_F(Aiming, GoldenShotReleaseWithNoRingReachedHasNoPrize) {
  tvMatch.matchType = 6;
  tvMatch.goldenPrizeId = 7;
  PressAndPull(0.6f, 0.0f);
  Release(0.0f);
  EXPECT_EQ(tvMatch.goldenValid, 1);
  EXPECT_EQ(tvMatch.goldenPrizeId, -1);
  EXPECT_EQ(tvMatch.goldenHoleId, matchrig::kHole);
  rig.Frames(20);
}

// The result code the attempt is validated with: 2 for the free shot (type 0), else 3 for
// an event whose special flag (word 6 of the match settings 459) is 0 and whose count
// (word 16) is 1 or more, else the shot type.
TEST_F(Aiming, GoldenShotResultCodeByShotTypeAndEvent) {
  struct Case {
    int32_t shotType, special, count, code;
  } cases[] = {{0, 0, 1, 2}, {0, 1, 0, 2}, {1, 0, 1, 3}, {1, 0, 4, 3}, {1, 0, 0, 1},
               {1, 1, 1, 1}, {2, 0, 1, 3}, {2, 1, 2, 2}, {2, 0, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shot type " << c.shotType << ", special " << c.special << ", count " << c.count);
    tvMatch.matchType = 6;
    tvMatch.shotType = c.shotType;
    tvMatch.goldenResult = -9;
    Rig::SetWord(kMatchSettings, kEventSpecialWord, c.special);
    Rig::SetWord(kMatchSettings, kEventCountWord, c.count);
    PressAndPull(0.6f, 0.0f);
    Release(0.0f);
    EXPECT_EQ(tvMatch.goldenValid, 1);
    EXPECT_EQ(tvMatch.goldenResult, c.code);
    rig.Frames(20);
  }
}

TEST_F(Aiming, PromptShowsAfterTheWaitAndATouchStartsTheSwing) {
  tvMatch.turnPromptMode = 1;
  rig.Enter(matchid::kPreAim);
  int32_t waited = 1;
  for (; !Rig::Active(matchid::kAimPrompt) && waited < 200; ++waited) rig.Frame();
  EXPECT_GE(waited, 90) << "1.5 s for a player without strokes";
  EXPECT_LE(waited, 93);
  EXPECT_TRUE(Rig::Shown(kPrompt));
  // The steps by updates of 2166: the hand pops in for 0.5 s, then the ring fades in for
  // 0.25 s, rises for 0.75 s, waits 1 s and fades in again.
  struct Step {
    int32_t updates, step;
  } steps[] = {{29, 0}, {40, 2}, {60, 3}, {120, 4}, {160, 2}};
  int32_t updates = 1;
  for (const Step& s : steps) {
    rig.Frames(s.updates - updates);
    updates = s.updates;
    EXPECT_EQ(Rig::Word(matchid::kAimPrompt, 10), s.step) << "after " << s.updates;
  }
  Touch area{};
  ASSERT_TRUE(Rig::TouchPoint(kSwingArea, &area.x, &area.y));
  rig.Gesture({{area}});
  EXPECT_TRUE(Rig::Active(matchid::kAiming));
  EXPECT_FALSE(Rig::Shown(kPrompt));
  rig.Fingers({});
  rig.Frames(2);
}


TEST_F(Aiming, ReplayedPullFramesTheCameraWithCameraFollow) {
  tvMatch.playMode = 106.0f;
  float camera[2][3];
  for (int32_t follow : {0, 1}) {
    tvGlobalValue_Set(249, static_cast<float>(follow));
    tvReplay = {};
    tvReplay.recordedCameraMode = 5, tvReplay.touchState = 1;
    rig.Enter(matchid::kPreAim);
    rig.Frame();
    ASSERT_TRUE(Rig::Active(matchid::kAiming));
    // The replay feeds the pull after the aiming state's enter has cleared it.
    tvReplay.pullLength = 0.5f, tvReplay.pullAngle = 4.0f;
    rig.Frames(3);
    Rig::Position(kShotCameraNode, &camera[follow][0], &camera[follow][1], &camera[follow][2]);
  }
  EXPECT_GT(std::hypot(camera[1][0] - camera[0][0], camera[1][1] - camera[0][1]), 0.01f)
      << "the recorded pull is framed as the finger's was";
  tvGlobalValue_Set(249, 0.0f);
  tvMatch.playMode = 0.0f;
  tvReplay = {};
  rig.Frames(2);
}

}  // namespace
