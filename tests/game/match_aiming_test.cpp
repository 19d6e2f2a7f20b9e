// Aiming and the swing: the rating of a release, the swing tuning from the settings, and
// the aiming states on the match rig (the pull-back, the needle, the release and the prompt).
#include "game/match/aimingblock.h"
#include "game/match/matchstates.h"

#include "HOST/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/wind.h"
#include "game/sim/cameras.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/calc.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <algorithm>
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
                  kShotPoint = W(offsetof(AimingBlock, shotPoint)), kAmplitude = W(offsetof(AimingBlock, amplitude)),
                  kOverFraction = W(offsetof(AimingBlock, overFraction)),
                  kNeedleSpeed = W(offsetof(AimingBlock, needleSpeed)), kDistance = W(offsetof(AimingBlock, distance)),
                  kVolume = W(offsetof(AimingBlock, volume));
constexpr float kDegrees = 3.14159265f / 180.0f;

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
  LoadSwingTuning(180.0f, 20.0f);
  EXPECT_EQ(tvSwingTuning.pullFull, 2.5f);
  EXPECT_EQ(tvSwingTuning.pullZero, 0.1f) << "a value that is not a finite number keeps the default";
  EXPECT_EQ(tvSwingTuning.needleSpeedScale, 1.0f);
  EXPECT_EQ(tvSwingTuning.distanceFull, 200.0f) << "full power reaches the end of the club's overpower";
  struct Case {
    const char* reach;
    float overpower, full;
  } cases[] = {{"0.5", 20.0f, 190.0f}, {"0", 20.0f, 180.0f}, {"7", 20.0f, 200.0f}, {"-1", 20.0f, 180.0f},
               {"inf", 20.0f, 200.0f}, {"1", -5.0f, 180.0f}};
  for (const Case& c : cases) {
    host::Settings_Set("swing.overpower_reach", c.reach);
    LoadSwingTuning(180.0f, c.overpower);
    EXPECT_EQ(tvSwingTuning.distanceFull, c.full) << c.reach << " of " << c.overpower;
  }
  host::Settings_Reset();
}

class Aiming : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shots' flights are not followed here: the ball stays on the tee for the next pull.
    rig.stillFlightCameras = true;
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

  // The canvas point over the ground `back` behind the ball along the aim, `side` to its
  // right (as a player behind the ball sees it).
  static Touch Behind(float back, float side) {
    const float* b = tvMatchPlayers[0].position;
    const float* d = tvAimTarget.geometry.flatDirection;
    const float w[3] = {b[0] - d[0] * back + d[1] * side, b[1] - d[1] * back - d[0] * side, b[2]};
    Touch t{};
    EXPECT_TRUE(Rig::CanvasPoint(w, &t.x, &t.y)) << back << ", " << side;
    return t;
  }
  // Pre-aim, a press on the swing area (2167 begins at once), then a pull held to the point.
  // A slot of 0 or more is the club the player takes from the bag once the turn is set up.
  void PressAndPull(float back, float side, int32_t slot = -1) {
    rig.Enter(matchid::kPreAim);
    if (slot >= 0) SelectClubSlot(slot);
    Touch area{};
    ASSERT_TRUE(Rig::TouchPoint(kSwingArea, &area.x, &area.y));
    rig.Gesture({{area}});
    ASSERT_TRUE(Rig::Active(matchid::kAiming));
    const Touch to = Behind(back, side);
    rig.Gesture({{to}, {to}, {to}, {to}});
  }
  // The same, pulled `length` back from the ball at `degrees` off the aim line (positive:
  // the finger to the right of the ball's back line).
  // Each is a new turn, whose flights simulate again as after the tee-off.
  void PressAndPullAt(float length, float degrees) {
    tvFlight_ClearOnceOnly();
    const float r = degrees * 3.14159265f / 180.0f;
    PressAndPull(length * std::cos(r), length * std::sin(r));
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
    EXPECT_EQ(Rig::Word(hud::kSpinButtonPanel, hud::kHoldWord), 1) << "aiming holds the HUD panels";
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
    EXPECT_FALSE(Rig::Active(matchid::kBallInFlight));
    rig.Frames(20);
    EXPECT_TRUE(Rig::Active(matchid::kBallInFlight)) << "2171 asks for the flight after 0.25 s";
    // The aiming and the shot start gave back the HUD's hold counters and flags.
    for (int32_t panel : {hud::kSpinButtonPanel, hud::kHoleBanner, hud::kPanel2278, hud::kPanel2350, hud::kViewShiftPanel})
      EXPECT_EQ(Rig::Word(panel, hud::kHoldWord), 0) << panel;
    EXPECT_EQ(Rig::Word(hud::kTopBar, hud::kTopBarHoldWord), 0);
    EXPECT_EQ(Rig::Word(hud::kAimActive, hud::kOpenWord), 0);
    EXPECT_EQ(Rig::Word(hud::kPuttingGuide, hud::kGuideWarningWord), 0);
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
    PressAndPull(0.6f, 0.0f, matchrig::kPutterSlot);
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
    tvMatchNetValues.localStatus = 106.0f;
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
    tvMatchNetValues.localStatus = 0.0f;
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
  tvMatchNetValues.localStatus = 106.0f;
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
  tvMatchNetValues.localStatus = 0.0f;
  tvReplay = {};
  rig.Frames(2);
}

// ---- Sideways pulls ----
//
// How a pull bends the shot: the pull's angle is the turn of the line from the finger to
// the ball off the aim line, positive (anticlockwise seen from above) when the finger is to
// the right of the ball's back line; the shot's side angle, -angle, flies as its spin
// angle, and its target stays on the aim line. The flight starts the ball sideways at
// p x (-hs tan(spin)), p being the launch direction turned 90 degrees anticlockwise (its
// left), and turns that speed round evenly over the predicted flight time T. So a finger
// pulled to the right bows the ball out to the LEFT of the aim line, the side the aim arrow
// turns to, and brings it back to the line where it lands. The bow's peak, hs tan(spin) T
// / 4, lies between X tan(spin) / 4 and X tan(spin) / 2 for a carry X: drag makes the launch
// speed hs times T longer than the carry, and not twice as long.

// The offset from the line from the ball to the target of the frame farthest from it in the
// last simulated flight before its first contact, positive to the line's left. (The contact
// ends the bow: the ball takes its sideways speed into the bounce.)
float PeakBend(const float ball[3], const float target[3]) {
  const ShotPhysics& s = tvShotPhysics;
  const float dx = target[0] - ball[0], dy = target[1] - ball[1], len = std::hypot(dx, dy);
  const int32_t frames = s.firstContactFrame > 0 ? s.firstContactFrame : s.frameCount;
  float peak = 0;
  for (int32_t i = 0; i < std::min(frames, kFlightMaxFrames); ++i) {
    const FlightFrame& f = s.frames[i];
    if (f.state != kBallInAir) continue;
    const float left = ((f.end[1] - ball[1]) * dx - (f.end[0] - ball[0]) * dy) / len;
    if (std::fabs(left) > std::fabs(peak)) peak = left;
  }
  return peak;
}

// The phase whose needle lies half as far again as the perfect tolerance: the nearest miss.
float NearPerfectPhase() {
  const float amplitude = Rig::Float(matchid::kAiming, kAmplitude);
  const float needle = 1.5f * tvEquipmentAttributes.word3;
  return std::asin(std::min(1.0f, 2.0f * needle / amplitude)) / (2.0f * 3.14159265f);
}

TEST_F(Aiming, SidewaysPullsBowTheFlightToTheSideTheArrowTurnsTo) {
  tvWind = {};  // the bow alone
  constexpr float kPull = 0.6f;  // the same power each time: a drive to about the pin
  // 30: beyond the allowed angle (about 19.6 at this power on the rig's landscape canvas).
  const float kAngles[] = {0.0f, 10.0f, -10.0f, 18.0f, -18.0f, 30.0f, -30.0f};
  struct Shot {
    float angle, peak, carry;
  };
  Shot shots[std::size(kAngles)][2];  // perfect, near-perfect
  for (size_t i = 0; i < std::size(kAngles); ++i) {
    for (int32_t near = 0; near < 2; ++near) {
      const float degrees = kAngles[i];
      SCOPED_TRACE(std::to_string(degrees) + (near ? " near-perfect" : " perfect"));
      rig.ClearLaunches();
      PressAndPullAt(kPull, degrees);
      const float angle = Rig::Float(matchid::kAiming, kAngle);
      // The angle a pull of this power may turn: the club's limit at none, the angle the
      // screen lets a finger reach at full power.
      const float limit = Rig::Float(matchid::kAiming, kLimit), power = Rig::Float(matchid::kAiming, kPower);
      const float allowed = limit + (Rig::Float(matchid::kAiming, kReach) - limit) * power;
      EXPECT_EQ(limit, 31.5f) << "the sample driver's CurveModifier 1 x 22.5 x Curve 140 / 100";
      if (std::fabs(degrees) < allowed) {
        EXPECT_NEAR(angle, degrees, 0.25f) << "the finger's angle";
      } else {
        EXPECT_NEAR(angle, std::copysign(allowed, degrees), 1e-3f) << "held at the allowed angle";
        EXPECT_GT(std::fabs(angle), 18.0f);
      }
      const matchrig::Launch* preview = LastLaunch(6);
      ASSERT_NE(preview, nullptr);
      EXPECT_EQ(preview->input.spinAngle, -angle) << "the preview flies the aimed angle";
      EXPECT_EQ(preview->input.sideSpin, 0.0f) << "side spin is the spin panel's";
      if (angle != 0.0f) {
        EXPECT_GT(PeakBend(preview->input.ball, preview->target) * angle, 0.0f) << "the preview bows as the shot will";
      }
      Release(near ? NearPerfectPhase() : 0.0f);
      const matchrig::Launch* shot = LastLaunch(115);
      ASSERT_NE(shot, nullptr);
      EXPECT_EQ(shot->input.swing == 0.0f, near == 0) << "a perfect swing has no needle phase";
      if (!near) {
        EXPECT_EQ(shot->input.spinAngle, -angle) << "a perfect swing flies as aimed";
      } else {
        EXPECT_NEAR(shot->input.spinAngle, -angle, 0.5f) << "a near miss flies almost as aimed";
      }
      EXPECT_EQ(shot->input.sideSpin, 0.0f);
      const float carry = std::hypot(shot->target[0] - shot->input.ball[0], shot->target[1] - shot->input.ball[1]);
      shots[i][near] = {angle, PeakBend(shot->input.ball, shot->target), carry};
      rig.Frames(20);
    }
  }
  for (size_t i = 0; i < std::size(kAngles); ++i) {
    for (int32_t near = 0; near < 2; ++near) {
      const Shot& s = shots[i][near];
      SCOPED_TRACE(std::to_string(kAngles[i]) + (near ? " near-perfect" : " perfect"));
      if (kAngles[i] == 0.0f) {
        EXPECT_LT(std::fabs(s.peak), near ? 1.0f : 0.01f) << "a straight pull flies the aim line";
        continue;
      }
      const float t = std::tan(std::fabs(s.angle) * kDegrees);
      EXPECT_GT(s.peak * s.angle, 0.0f) << "a finger to the right bows it left, and the other way round";
      EXPECT_GE(std::fabs(s.peak), s.carry * t / 4.0f);
      EXPECT_LE(std::fabs(s.peak), s.carry * t / 2.0f);
    }
    // A perfect swing is never straighter than a near miss: both fly about the aimed angle.
    if (kAngles[i] != 0.0f) {
      EXPECT_NEAR(shots[i][0].peak, shots[i][1].peak, 0.05f * std::fabs(shots[i][0].peak)) << kAngles[i];
    }
  }
  // Mirrored pulls mirror the bow; a wider angle bows more, as the tangent of the angle (the
  // target, and so the launch and flight time, stay the same).
  for (size_t i = 1; i + 1 < std::size(kAngles); i += 2)
    EXPECT_NEAR(shots[i][0].peak, -shots[i + 1][0].peak, 0.01f * std::fabs(shots[i][0].peak)) << kAngles[i];
  const float ratio = shots[3][0].peak / shots[1][0].peak;
  EXPECT_NEAR(ratio, std::tan(shots[3][0].angle * kDegrees) / std::tan(shots[1][0].angle * kDegrees), 0.02f * ratio);
  EXPECT_GT(std::fabs(shots[5][0].peak), std::fabs(shots[3][0].peak)) << "the widest pull bows the most";
  // On the sample hole a 22.7 degree pull bows the ball about 14 m off the line, so the 18
  // degree one, as the tangent, about 14 x tan 18 / tan 22.7 = 10.9 m.
  EXPECT_NEAR(std::fabs(shots[3][0].peak), 10.9f, 3.0f);
}

// The spin angle a live shot takes is its own aim's: never a curved shot's before it, nor an
// opponent's, a replay's or a preview's flight simulated since; the flight's end clears it.
TEST_F(Aiming, AStraightShotNeverTakesTheLastFlightsSpinAngle) {
  tvWind = {};
  PressAndPullAt(0.6f, 22.7f);
  Release(0.0f);
  const matchrig::Launch* curved = LastLaunch(115);
  ASSERT_NE(curved, nullptr);
  EXPECT_GT(PeakBend(curved->input.ball, curved->target), 5.0f);
  rig.Frames(20);
  ASSERT_TRUE(Rig::Active(matchid::kBallInFlight));
  rig.Enter(matchid::kPreAim);
  EXPECT_EQ(tvShotPhysics.spinAngle, 0.0f) << "leaving the flight clears the spin angle";

  struct Case {
    const char* before;
    bool otherFlight;  // another flight with a spin angle of its own is simulated before the pull
    bool throughFlightState;  // and shown by the flight state, whose end clears it
  } cases[] = {{"after the curved shot", false, false},
               {"after an opponent's flight", true, false},
               {"after an opponent's flight shown and ended", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    rig.ClearLaunches();
    if (c.otherFlight) {
      const float* b = tvMatchPlayers[1].position;
      const float* pin = tvPinTarget.geometry.point;
      tvFlight_ClearOnceOnly();
      SimulateBallFlight(pin[0], pin[1], pin[2], b[0], b[1], b[2], 2, 15.0f, 0.0f, 1, 2, 6, 0, 0, 0, 0, 0);
      ASSERT_EQ(tvShotPhysics.spinAngle, 15.0f);
      if (c.throughFlightState) {
        rig.Enter(matchid::kBallInFlight);
        rig.Enter(matchid::kPreAim);
        EXPECT_EQ(tvShotPhysics.spinAngle, 0.0f);
      }
    }
    PressAndPullAt(0.6f, 0.0f);
    // Straight back along an aim off the course's axes: zero but for the pick's rounding.
    constexpr float kStraight = 1e-4f;
    ASSERT_NEAR(Rig::Float(matchid::kAiming, kAngle), 0.0f, kStraight);
    const matchrig::Launch* preview = LastLaunch(6);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview->input.spinAngle, 0.0f, kStraight);
    Release(0.0f);
    const matchrig::Launch* shot = LastLaunch(115);
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->input.spinAngle, 0.0f, kStraight);
    EXPECT_LT(std::fabs(PeakBend(shot->input.ball, shot->target)), 0.01f) << "it flies straight";
    rig.Frames(20);
  }
}

// Full power reaches into the driver's overpower (20 m past its 200 m): the needle widens
// toward OverpowerArcAngle and speeds up, and the pull loop sounds; a pull within the full
// range has none of it.
TEST_F(Aiming, FullPullRunsIntoTheOverpower) {
  // Needle amplitude = clamp(Lerp(over x swing factor, DefaultArcAngle 30, OverpowerArcAngle
  // 45), 0, 100); speed = (0.3 + 0.5 x over x swing factor) x NeedleSpeedMod 1 (cycles a
  // second); the sample's swing factor (Settings 17) is 1 (0: no check of the amplitude itself).
  struct Case {
    float pull;
    float over, amplitude, distance;
  } cases[] = {
      {0.55f, 0.0f, 30.0f, 110.0f},  // power 0.5: 110 m, no overpower
      {0.95f, 0.39f, 35.8f, 207.8f},  // power 0.94: 7.8 m into the overpower
      {1.2f, 1.0f, 45.0f, 220.0f},    // full power (the pull is held at its full length): all of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pull);
    // The first update of the pull sets the loop's volume to the overpower (less one
    // frame's fade of 0.15 a step).
    rig.Enter(matchid::kPreAim);
    Touch area{};
    ASSERT_TRUE(Rig::TouchPoint(kSwingArea, &area.x, &area.y));
    rig.Gesture({{area}});
    rig.Gesture({{Behind(c.pull, 0.0f)}});
    const float over = Rig::Float(matchid::kAiming, kOverFraction);
    const float fade = 0.15f * static_cast<float>(tvFrame.stepTime);
    EXPECT_NEAR(Rig::Float(matchid::kAiming, kVolume), std::max(0.0f, over - fade), 1e-5f) << "the pull loop";
    EXPECT_EQ(Rig::Float(matchid::kAiming, kVolume) > 0.0f, c.over > 0.0f);
    EXPECT_NEAR(Rig::Float(matchid::kAiming, kDistance), c.distance, 1.0f);
    EXPECT_NEAR(over, c.over, 0.02f);
    ASSERT_EQ(tvEquipmentAttributes.word5, 1.0f) << "the swing factor";
    const float swing = over * tvEquipmentAttributes.word5;
    EXPECT_NEAR(Rig::Float(matchid::kAiming, kAmplitude), std::clamp(30.0f + swing * 15.0f, 0.0f, 100.0f), 1e-3f);
    EXPECT_NEAR(Rig::Float(matchid::kAiming, kNeedleSpeed), 0.3f + 0.5f * swing, 1e-4f);
    if (c.amplitude > 0.0f) {
      EXPECT_NEAR(Rig::Float(matchid::kAiming, kAmplitude), c.amplitude, 0.3f);
    }
    rig.Fingers({});
    rig.Frames(20);
  }
}

}  // namespace
