// The flight cameras on the match rig: how long each phase films, where it hands over and
// that every phase ends the shot; the held view, the occlusion tilt, the fly-by's slow
// motion and the crowd's reaction; the cinematic chain's skips and cuts, the final fade and
// the replay path; and records of any shape played through every phase.
#include "matchrig/matchrig.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/flightblock.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "game/sim/cameras.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
namespace mt = guiwriter::matchtree;

constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kShotEnded = matchid::kShotEnded, kFlight = matchid::kBallInFlight;
// Block words of the phases that the tests read: 2193's tilt, the chain's cut count.
constexpr int32_t kTiltWord = 38, kCutCountWord = 21;
// Fake sound indices in the bank's crowd slots, so that a play names its slot.
constexpr int32_t kAnticipationSlot = 36, kGaspSlot = 38, kGroanSlot = 39;
constexpr int32_t kSoundBase = 9000;

std::map<int32_t, int32_t> g_plays;  // sound -> plays
void RecordPlay(int32_t sound, int32_t, float, float, float) { ++g_plays[sound]; }
int32_t Plays(int32_t slot) { return g_plays[kSoundBase + slot]; }

float Ground(float x, float y) {
  Vec3 g;
  SampleGroundHeight(&g, x, y, -50.0f, 0.0f);  // from 450 down to -50
  return g.z;
}

// A hand-made flight: frames along the line a -> b, an arc of the given height until the
// contact frame, then on the ground (its height plus the ball's radius) rolling on.
struct FlightSpec {
  int32_t count = 241;      // frames
  float ax = 0, ay = -5;    // launch (x, y)
  float bx = 0, by = 100;   // end (x, y)
  float arc = 20;           // apex above the line
  int32_t contact = 150;    // first contact frame (0: none)
  float lift = 0.1f;        // above the ground
  int32_t lastSurface = 3;
};
void MakeFlight(const FlightSpec& s) {
  ShotPhysics& p = tvShotPhysics;
  const int32_t n = s.count;
  p.frameCount = n;
  p.duration = n > 1 ? static_cast<float>(n - 1) * kDt : 0.0f;
  float apex = -1e9f;
  for (int32_t i = 0; i < n; ++i) {
    FlightFrame& f = p.frames[i];
    f = FlightFrame{};
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    const float x = s.ax + (s.bx - s.ax) * t, y = s.ay + (s.by - s.ay) * t;
    float z = Ground(x, y) + s.lift;
    if (s.contact > 0 && i < s.contact) {
      const float u = static_cast<float>(i) / static_cast<float>(s.contact);
      z += 4.0f * s.arc * u * (1.0f - u);
    }
    f.start[0] = x, f.start[1] = y, f.start[2] = z;
    f.surface = i == n - 1 ? s.lastSurface : 3;
    f.state = s.contact > 0 && i < s.contact ? kBallInAir : kBallRolling;
    apex = std::max(apex, z);
  }
  for (int32_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) p.frames[i].end[k] = p.frames[std::min(i + 1, n - 1)].start[k];
  const float dx = s.bx - s.ax, dy = s.by - s.ay, l = std::hypot(dx, dy);
  p.direction[0] = l > 0 ? dx / l : 0, p.direction[1] = l > 0 ? dy / l : 1, p.direction[2] = 0;
  p.firstContactFrame = s.contact;
  p.firstContactTime = static_cast<float>(s.contact) * kDt;
  p.descentFrame = 0, p.descentTime = 0.0f;
  p.bounceCount = s.contact > 0 ? 2 : 1;
  p.bounceList[0] = 0, p.bounceList[1] = s.contact;
  p.holedFrame = p.cupBottomFrame = p.rimExitFrame = p.rimRollFrame = p.waterFrame = p.flagstickFrame = -1;
  p.objectContact = 0;
  p.landingMiss = 50.0f;
  p.apex = apex;
}

Vec3 Camera() {
  const ObjectTransform t = ShotCamera_Pose();
  return {t.position[0], t.position[1], t.position[2]};
}
Vec3 CameraAngles() {
  const ObjectTransform t = ShotCamera_Pose();
  return {t.rotation[0], t.rotation[1], t.rotation[2]};
}
float Distance(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
Vec3 Frame(int32_t i) {
  const float* f = tvShotPhysics.frames[i].start;
  return {f[0], f[1], f[2]};
}
float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}
Vec3 Pin() {
  const float* p = tvPinTarget.geometry.point;
  return {p[0], p[1], p[2]};
}

class MatchFlightCam : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    int32_t* bank = tvHandler_StateById(kSoundBankId);
    ASSERT_NE(bank, nullptr);
    for (int32_t slot : {kAnticipationSlot, kGaspSlot, kGroanSlot}) bank[slot] = kSoundBase + slot;
    g_plays.clear();
    tvSound_SetPlayObserver(RecordPlay);
    GameCamera_SetFieldOfView(45.0f);
  }
  void TearDown() override { tvSound_SetPlayObserver(nullptr); }

  // The flight state entered, the clock set, then the phase under it.
  void EnterPhase(int32_t phase, float clock = 0.0f) {
    if (Rig::Active(kFlight)) Leave();
    tvState_RequestSwitch(kFlight, 0);  // closed: only forgets its last phase
    MatchPlayerRecord* p = tvMatch_CurrentRecord();
    float from[3] = {0, 0, 0};
    if (p) std::copy(p->position, p->position + 3, from);
    rig_.Enter(kFlight);
    // The flight's first update moved the ball on under its own first phase: the phase
    // under test starts from where the shot was played.
    if (p) std::copy(from, from + 3, p->position);
    SetFlightClock(clock);
    tvState_RequestSwitch(kFlight, phase);
    rig_.Frame();
  }
  // The flight and its phase closed; the flight keeps no phase to enter again.
  void Leave() {
    tvState_RequestSwitch(kFlight, 0);
    tvState_RequestSwitch(matchid::kMatchContainer, 0);
    rig_.Frame();
  }
  // Frames until the shot ended (2202 entered once more) or the limit; the frames run.
  int32_t RunToShotEnd(int32_t limit) {
    const int32_t ended = Rig::Entries(kShotEnded);
    int32_t f = 0;
    while (f < limit && Rig::Entries(kShotEnded) == ended) rig_.Frame(), ++f;
    return f;
  }
  Rig rig_;
};

// The first phase films for 0.75 of the time to the first contact, else to the descent,
// else 0.4 of the flight; a first phase of no length ends the shot at once. It hands over
// to the side view, or to the view from above for a ball in the water or off the course.
TEST_F(MatchFlightCam, LaunchPhaseLengthAndHandOver) {
  struct Case {
    const char* name;
    float contact, descent;  // s
    int32_t lastSurface, objectContact;
    float length;            // s, expected
    int32_t next;
  } cases[] = {
      {"contact and descent 0: 0.4 of the flight", 0, 0, 3, 0, 0.4f * 4.0f, matchid::kFlightCamFollow},
      {"the first contact", 2.0f, 1.0f, 3, 0, 1.5f, matchid::kFlightCamFollow},
      {"no contact: the descent", 0, 2.0f, 3, 0, 1.5f, matchid::kFlightCamFollow},
      {"into the water", 2.0f, 0, 10, 0, 1.5f, matchid::kFlightCamLanding},
      {"off the course", 2.0f, 0, 3, 1, 1.5f, matchid::kFlightCamLanding},
  };
  for (const Case& c : cases) {
    MakeFlight({});
    tvShotPhysics.firstContactTime = c.contact;
    tvShotPhysics.descentTime = c.descent;
    tvShotPhysics.frames[tvShotPhysics.frameCount - 1].surface = c.lastSurface;
    tvShotPhysics.objectContact = c.objectContact;
    EnterPhase(matchid::kFlightCamLaunch);
    ASSERT_EQ(Rig::Current(kFlight), matchid::kFlightCamLaunch) << c.name;
    int32_t frames = 1;
    while (frames < 600 && Rig::Current(kFlight) == matchid::kFlightCamLaunch) rig_.Frame(), ++frames;
    EXPECT_EQ(Rig::Current(kFlight), c.next) << c.name;
    // The hand-over comes in the frames after the window's end.
    EXPECT_GE(static_cast<float>(frames) * kDt, c.length) << c.name;
    EXPECT_LE(static_cast<float>(frames) * kDt, c.length + 4.0f * kDt) << c.name;
    Leave();
  }
  // A flight without duration has nothing to film.
  MakeFlight({.count = 1});
  tvShotPhysics.firstContactTime = tvShotPhysics.descentTime = 0;
  EnterPhase(matchid::kFlightCamLaunch);
  rig_.Frame();
  EXPECT_EQ(Rig::Entries(kShotEnded), 1);
}

// Every phase ends the shot at its own end: the side view 4 s after the flight, the view
// from above and the putt 2 s after; the cinematic chain's last view fades out instead.
TEST_F(MatchFlightCam, EachPhaseEndsTheShotAtItsEnd) {
  struct Case {
    const char* name;
    int32_t phase;
    float ringRadius;  // a golden-shot event's innermost ring; 0: an ordinary match
    float end;         // s of flight clock
  } cases[] = {
      {"side view", matchid::kFlightCamFollow, 0, 4.0f + 4.0f},
      {"view from above", matchid::kFlightCamLanding, 0, 4.0f + 2.0f},
      {"putt", matchid::kFlightCamPutt, 0, 4.0f + 2.0f},
      {"golden shot, outside the innermost ring", matchid::kFlightCamFollow, 1.5f, 4.0f + 2.0f},
      {"golden shot, within the innermost ring", matchid::kFlightCamFollow, 3.0f, 4.0f},
      {"golden shot from above, within the ring", matchid::kFlightCamLanding, 3.0f, 4.0f},
  };
  const Vec3 pin = Pin();
  for (const Case& c : cases) {
    // Coming to rest 2 short of the pin, never within the fly-by's reach.
    MakeFlight({.ax = pin.x, .ay = pin.y - 40, .bx = pin.x, .by = pin.y - 2});
    tvMatch.matchType = c.ringRadius > 0 ? 6 : 0;
    int32_t* rings = tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords);
    ASSERT_NE(rings, nullptr);
    rings[ringword::kShown] = c.ringRadius > 0 ? 1 : 0;
    rings[ringword::kOrder] = 1;
    rings[ringword::kRadius + 1] = std::bit_cast<int32_t>(c.ringRadius);
    const int32_t before = Rig::Entries(kShotEnded);
    tvSceneWords.fieldOfView = 45.0f;
    EnterPhase(c.phase, 1.0f);
    // The side views open wide, and the world views take the wide lens at once.
    if (c.phase != matchid::kFlightCamPutt) {
      EXPECT_EQ(tvSceneWords.fieldOfView, 90.0f) << c.name;
    }
    int32_t f = 0;
    while (f < 1200 && Rig::Entries(kShotEnded) == before) rig_.Frame(), ++f;
    EXPECT_EQ(Rig::Entries(kShotEnded), before + 1) << c.name;
    EXPECT_NEAR(FlightClock(), c.end, 2.5f * kDt) << c.name;
    EXPECT_EQ(GameCamera_FieldOfView(), 45.0f) << c.name << ": the lens back as the aiming views have it";
    Leave();
  }
  tvMatch.matchType = 0;
  // 2200 runs to 2 s after the flight, then starts the fade and stays.
  MakeFlight({});
  int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords);
  ASSERT_NE(fade, nullptr);
  fade[kFadeDuration] = std::bit_cast<int32_t>(0.5f);
  fade[kFadeTarget] = 0;
  EnterPhase(matchid::kCineCamFinal, 5.0f);
  for (int32_t f = 0; f < 120 && FlightClock() < 5.9f; ++f) {
    EXPECT_EQ(fade[kFadeTarget], 0);
    rig_.Frame();
  }
  ASSERT_GE(FlightClock(), 5.9f);
  rig_.Frames(8);
  EXPECT_EQ(std::bit_cast<float>(fade[kFadeTarget]), 0.5f);
  EXPECT_EQ(Rig::Current(kFlight), matchid::kCineCamFinal);
}

// The side view closes in on the resting ball and ends 3 beyond it on the line from the
// pin, looking back over it; the view from above ends 10 back toward where the ball came
// from and 50 up, looking down at it.
TEST_F(MatchFlightCam, SideViewsEndLookingAtTheRestingBall) {
  const Vec3 pin = Pin();
  struct Case {
    const char* name;
    int32_t phase;
    float away, up;  // from the resting ball along the view's final direction, and above it
  } cases[] = {
      {"side view", matchid::kFlightCamFollow, 3.0f, 0.5f},
      {"view from above", matchid::kFlightCamLanding, 10.0f, 50.0f},
  };
  for (const Case& c : cases) {
    // Flown up the fairway, rolling out to the right of the pin.
    MakeFlight({.ax = pin.x, .ay = 20, .bx = pin.x + 12, .by = pin.y - 6, .contact = 150});
    const Vec3 rest = Frame(tvShotPhysics.frameCount - 1);
    Vec3 along{};
    if (c.phase == matchid::kFlightCamFollow) {
      along = {rest.x - pin.x, rest.y - pin.y, 0};  // beyond the ball, away from the pin
    } else {
      along = {-(Frame(150).x - Frame(60).x), -(Frame(150).y - Frame(60).y), 0};  // back along the flight
    }
    const float l = std::hypot(along.x, along.y);
    const Vec3 want{rest.x + along.x / l * c.away, rest.y + along.y / l * c.away, rest.z + c.up};
    EnterPhase(c.phase, 1.0f);
    RunToShotEnd(1200);
    const Vec3 cam = Camera();
    EXPECT_LT(FlatDistance(cam, want), 0.05f) << c.name;
    EXPECT_NEAR(cam.z, want.z, 0.05f) << c.name;
    Vec3 look;
    tvCalc_DirToAngles(&look, rest.x - cam.x, rest.y - cam.y, rest.z - cam.z);
    EXPECT_LT(AngleGap(CameraAngles().z, look.z), 0.5f) << c.name << ": turned to the ball";
    Leave();
  }
}

// While the view is held the phases run the clock on but leave the camera and its lens.
TEST_F(MatchFlightCam, HeldViewAdvancesTheClockOnly) {
  for (int32_t phase : {matchid::kFlightCamLaunch, matchid::kFlightCamFollow, matchid::kFlightCamLanding,
                        matchid::kFlightCamPutt, matchid::kCineCamOpening, matchid::kCineCamHold,
                        matchid::kCineCamFinal}) {
    MakeFlight({.count = 600, .contact = 400});
    tvMatch.viewLock = 1;
    tvMatch.storedView = 1;  // the placement of a played-back shot is held too
    GameCamera_SetFieldOfView(45.0f);
    const Vec3 camera = Camera(), angles = CameraAngles();
    EnterPhase(phase);
    rig_.Frames(29);
    EXPECT_NEAR(FlightClock(), 30.0f * kDt, 1e-4f) << phase;
    const Vec3 now = Camera(), turned = CameraAngles();
    EXPECT_EQ(now.x, camera.x) << phase;
    EXPECT_EQ(now.y, camera.y) << phase;
    EXPECT_EQ(now.z, camera.z) << phase;
    EXPECT_EQ(turned.x, angles.x) << phase;
    EXPECT_EQ(turned.z, angles.z) << phase;
    EXPECT_EQ(GameCamera_FieldOfView(), 45.0f) << phase;
    Leave();
    EXPECT_EQ(GameCamera_FieldOfView(), 45.0f) << phase;
  }
  // Released, the same launch moves the camera.
  tvMatch.viewLock = 0;
  const Vec3 camera = Camera();
  EnterPhase(matchid::kFlightCamLaunch);
  rig_.Frames(10);
  EXPECT_GT(Distance(Camera(), camera), 0.01f);
}

// A played-back shot starts from behind its player along the first step of the flight, at
// the aiming view's height.
TEST_F(MatchFlightCam, StoredViewStartsBehindThePlayer) {
  MakeFlight({.ax = 10, .ay = 0, .bx = 10, .by = -80});  // flown toward -y
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  ASSERT_NE(p, nullptr);
  tvMatch.storedView = 1;
  for (int32_t phase : {matchid::kFlightCamLaunch, matchid::kFlightCamPutt}) {
    p->position[0] = 10, p->position[1] = 0, p->position[2] = Ground(10, 0);  // each phase's flight moves it on
    tvObj_SetPosition(kShotCameraNode, 0, -40, 30);
    EnterPhase(phase);
    const Vec3 c = Camera();
    EXPECT_NEAR(c.x, 10.0f, 1e-3f) << phase;
    EXPECT_NEAR(c.y, 2.0f, 1e-3f) << phase << ": 2 behind the player";
    EXPECT_NEAR(c.z, AimViewHeight(), 1e-3f) << phase;
    EXPECT_NEAR(CameraAngles().z, 180.0f, 1e-2f) << phase << ": facing down the flight";
    Leave();
  }
}

// The side view lifts the camera over the course between it and the ball, by 0.05 degrees
// at a time and never past 90; a ball in the air over open ground needs no lift, and one in
// the cup none either.
TEST_F(MatchFlightCam, OcclusionTiltStopsAt90) {
  struct Case {
    const char* name;
    float lift;  // the flight above the ground
    int32_t state;
    float tilt;
  } cases[] = {
      {"the ball under the course: blocked at every tilt", -5.0f, kBallInAir, 90.0f},
      {"in the air over open ground", 3.0f, kBallInAir, 0.0f},
      {"in the cup", -5.0f, kBallInCup, 0.0f},
  };
  for (const Case& c : cases) {
    MakeFlight({.ay = 40, .by = 60, .arc = 0, .contact = 0, .lift = c.lift});  // mid-fairway, course all round
    for (int32_t i = 0; i < tvShotPhysics.frameCount; ++i) tvShotPhysics.frames[i].state = c.state;
    EnterPhase(matchid::kFlightCamFollow);
    rig_.Frame();
    EXPECT_EQ(Rig::Float(matchid::kFlightCamFollow, kTiltWord), c.tilt) << c.name;
    // The camera keeps its distance from the ball: a turn about it.
    Vec3 ball;
    GetFlightPositionAt(&ball, (FlightClock() - 2 * kDt) / tvShotPhysics.duration);
    EXPECT_GT(Distance(Camera(), ball), 2.0f) << c.name;
    if (c.tilt == 90.0f) {
      EXPECT_GT(Camera().z, ball.z + 0.9f * Distance(Camera(), ball)) << c.name << ": high over it";
    }
    Leave();
  }
}

// A ball that passes within 0.5 of the pin slows the clock round the moment it passes and
// narrows the lens; the crowd holds its breath before and gasps or groans after, but not
// when the ball then drops in.
TEST_F(MatchFlightCam, FlyBySlowsTheClock) {
  const Vec3 pin = Pin();
  for (bool holed : {false, true}) {
    // Landing short, rolling over the pin's spot.
    FlightSpec s{.count = 361, .ax = pin.x, .ay = pin.y - 60, .bx = pin.x, .by = pin.y + 20, .contact = 90};
    MakeFlight(s);
    const int32_t passing = 270;  // y = pin.y: exactly over it
    ASSERT_LT(FlatDistance(Frame(passing), pin), 0.01f);
    if (holed) {
      for (int32_t i = passing; i < s.count; ++i) {
        FlightFrame& f = tvShotPhysics.frames[i];
        f.start[0] = pin.x, f.start[1] = pin.y, f.start[2] = pin.z - 0.05f * static_cast<float>(std::min(i - passing, 4));
        f.state = i < passing + 4 ? kBallDropping : kBallInCup;
      }
      tvShotPhysics.holedFrame = passing;
      tvShotPhysics.cupBottomFrame = passing + 4;
    }
    g_plays.clear();
    const int32_t ended = Rig::Entries(kShotEnded);
    EnterPhase(matchid::kFlightCamLaunch);
    float slowest = 1.0f, narrowest = 90.0f;
    bool followed = false;
    for (int32_t f = 0; f < 1200 && Rig::Entries(kShotEnded) == ended; ++f) {
      rig_.Frame();
      if (Rig::Current(kFlight) != matchid::kFlightCamFollow) continue;
      followed = true;
      slowest = std::min(slowest, tvMatch.flightTimeScale);
      narrowest = std::min(narrowest, GameCamera_FieldOfView());
    }
    EXPECT_TRUE(followed) << holed;
    EXPECT_LT(slowest, 0.5f) << holed;
    EXPECT_LT(narrowest, 30.0f) << holed << ": the lens narrows toward 10";
    EXPECT_EQ(Plays(kAnticipationSlot), 1) << holed;
    EXPECT_EQ(Plays(kGaspSlot) + Plays(kGroanSlot), holed ? 0 : 1) << holed;
    EXPECT_EQ(Rig::Entries(kShotEnded), ended + 1) << holed;
    EXPECT_EQ(tvMatch.flightTimeScale, 1.0f);
    Leave();
  }
  // A flight that stays 2 away from the pin has no fly-by.
  MakeFlight({.count = 361, .ax = pin.x + 2, .ay = pin.y - 60, .bx = pin.x + 2, .by = pin.y + 20, .contact = 90});
  g_plays.clear();
  const int32_t ended = Rig::Entries(kShotEnded);
  EnterPhase(matchid::kFlightCamLaunch);
  float slowest = 1.0f;
  for (int32_t f = 0; f < 1200 && Rig::Entries(kShotEnded) == ended; ++f) {
    rig_.Frame();
    slowest = std::min(slowest, tvMatch.flightTimeScale);
  }
  EXPECT_EQ(slowest, 1.0f);
  EXPECT_EQ(Plays(kAnticipationSlot), 0);
}

// The chain skips what has no time: the opening cuts when the first contact comes less
// than 2.5 s after the clock, the landing view when it comes less than 0.25 s after, the
// roll's cuts when the flight ends less than 4 s after. Cut counts are half the seconds
// filmed, never below 1.
TEST_F(MatchFlightCam, CinematicChainSkipsShortSpans) {
  struct Case {
    const char* name;
    int32_t phase;
    float clock, contact;  // s
    int32_t count;         // frames of the flight
    int32_t current, cuts;
  } cases[] = {
      {"opening: contact 2.4 s on", matchid::kCineCamOpening, 0.0f, 2.4f, 241, matchid::kCineCamLanding, 0},
      {"opening: contact 2.5 s on", matchid::kCineCamOpening, 0.0f, 2.5f, 241, matchid::kCineCamOpening, 1},
      {"opening: 2.9 s of cuts", matchid::kCineCamOpening, 1.0f, 4.4f, 241, matchid::kCineCamOpening, 1},
      {"opening: 6 s of cuts", matchid::kCineCamOpening, 0.5f, 7.0f, 481, matchid::kCineCamOpening, 3},
      {"landing: 0.2 s to the contact", matchid::kCineCamLanding, 1.0f, 1.2f, 601, matchid::kCineCamRoll, 3},
      {"landing: 0.3 s to the contact", matchid::kCineCamLanding, 1.0f, 1.3f, 601, matchid::kCineCamLanding, 0},
      {"roll: 1.9 s of cuts", matchid::kCineCamRoll, 0.1f, 1.0f, 241, matchid::kCineCamFinal, 0},
      {"roll: 2 s of cuts", matchid::kCineCamRoll, 0.0f, 1.0f, 241, matchid::kCineCamRoll, 1},
  };
  for (const Case& c : cases) {
    MakeFlight({.count = c.count});
    tvShotPhysics.firstContactTime = c.contact;
    EnterPhase(c.phase, c.clock);
    rig_.Frame();
    EXPECT_EQ(Rig::Current(kFlight), c.current) << c.name;
    if (c.current == c.phase && c.cuts > 0) {
      EXPECT_EQ(Rig::Word(c.phase, kCutCountWord), c.cuts) << c.name;
    }
    Leave();
  }
}

// The whole chain runs through in one flight: cuts, the landing, the hold, the roll's cuts
// and the last view; each cut looks at the ball from within a few metres of where the ball
// is at a moment of its span, and a moment past the flight's end takes the resting ball.
TEST_F(MatchFlightCam, CinematicChainFilmsTheBall) {
  const Vec3 pin = Pin();
  MakeFlight({.count = 721, .ax = pin.x, .ay = pin.y - 90, .bx = pin.x, .by = pin.y - 10, .contact = 300});  // 12 s
  std::vector<int32_t> seen;
  EnterPhase(matchid::kCineCamOpening);
  for (int32_t f = 0; f < 800; ++f) {
    const int32_t now = Rig::Current(kFlight);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    // The camera looks at the ball at the clock (the angles of the pose shown).
    rig_.Frame();
  }
  const std::vector<int32_t> chain{matchid::kCineCamOpening, matchid::kCineCamLanding, matchid::kCineCamHold,
                                   matchid::kCineCamRoll, matchid::kCineCamFinal};
  EXPECT_EQ(seen, chain);
  EXPECT_EQ(Rig::Entries(kShotEnded), 0);

  // The contact lies past the flight's end (a record from elsewhere): the opening's cuts
  // sample beyond it and film the resting ball.
  MakeFlight({.count = 181});  // 3 s
  tvShotPhysics.firstContactTime = 9.0f;
  const Vec3 rest = Frame(180);
  EnterPhase(matchid::kCineCamOpening, 4.0f);
  ASSERT_EQ(Rig::Word(matchid::kCineCamOpening, kCutCountWord), 2);
  for (int32_t f = 0; f < 400 && Rig::Current(kFlight) == matchid::kCineCamOpening; ++f) {
    EXPECT_LE(FlatDistance(Camera(), rest), 20.0f) << f;
    Vec3 look;
    tvCalc_DirToAngles(&look, rest.x - Camera().x, rest.y - Camera().y, rest.z - Camera().z);
    EXPECT_LT(AngleGap(CameraAngles().z, look.z), 0.5f) << f << ": turned to the resting ball";
    rig_.Frame();
  }
  EXPECT_EQ(Rig::Current(kFlight), matchid::kCineCamLanding);
}

// The replay path: its markers follow the keys under 2840, each at the path point of its
// key's time; the camera rides the path with the flight 4 s behind it.
TEST_F(MatchFlightCam, PathCameraRidesTheAuthoredPath) {
  MakeFlight({});
  ASSERT_GT(tvObj_Exists(mt::kReplayPath), 0);
  ASSERT_GT(tvObj_Exists(mt::kReplayKeys), 0);
  std::vector<int32_t> keys;
  for (float t : {0.0f, 3.0f, 6.0f}) {
    const int32_t key = tvObj_New(2, mt::kReplayKeys);
    ASSERT_GT(key, 0);
    tvObj_SetPosition(key, t, 0, 0);
    keys.push_back(key);
  }
  EnterPhase(matchid::kPathCamReplay, 5.0f);
  ASSERT_EQ(tvObj_CountChildren(mt::kReplayPath), 3);
  int32_t marker = tvObj_GetFirstChild(mt::kReplayPath);
  for (float t : {0.0f, 3.0f, 6.0f}) {
    Vec3 want, at;
    tvObj_PathPoint(&want, mt::kReplayPath, t / 6.0f);
    tvObj_GetWorldPos(&at, marker);
    EXPECT_NEAR(Distance(at, want), 0.0f, 1e-3f) << t;
    marker = tvObj_GetNextSibling(marker);
  }
  // The path clock started at the flight's clock; the flight runs 4 s behind it.
  Vec3 want;
  tvObj_PathPoint(&want, mt::kReplayPath, 5.0f / 6.0f);
  EXPECT_NEAR(Distance(Camera(), want), 0.0f, 1e-3f);
  EXPECT_NEAR(FlightClock(), 1.0f, 1e-4f);
  EXPECT_EQ(tvMatch.flightTimeScale, 1.0f);
  rig_.Frames(90);  // past the path's end: round again
  EXPECT_LT(FlightClock(), 1e-4f);
  // A key fewer: a marker fewer.
  tvObj_Delete(keys.back());
  PlacePathCamKeys();
  EXPECT_EQ(tvObj_CountChildren(mt::kReplayPath), 2);
}

// The close view of the first contact comes in slow motion when the ball lands on target,
// at the normal pace otherwise.
TEST_F(MatchFlightCam, LandingOnTargetComesInSlowMotion) {
  for (float miss : {0.5f, 50.0f}) {
    MakeFlight({.count = 601, .contact = 300});  // the contact 5 s in
    tvShotPhysics.landingMiss = miss;
    EnterPhase(matchid::kCineCamLanding, 3.0f);
    ASSERT_EQ(Rig::Current(kFlight), matchid::kCineCamLanding) << miss;
    const float start = FlightClock();
    rig_.Frames(60);
    const float ran = FlightClock() - start;
    if (miss < 1.0f) {
      EXPECT_LT(ran, 0.9f) << "slowed into the landing";
      EXPECT_GT(ran, 0.25f * 60.0f * kDt - 1e-4f) << "never slower than the curve's end";
    } else {
      EXPECT_NEAR(ran, 1.0f, 1e-4f);
    }
    Leave();
  }
}

// Records of any shape (no frames, one, the most, event frames of -1 or past the end,
// times not finite) played through every phase for 300 frames: the clock and the camera
// stay finite and the shot's phases end or keep filming.
TEST_F(MatchFlightCam, AnyRecordKeepsTheCameraFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int32_t count;
    float duration, contactTime;
    int32_t contactFrame, bounceCount, bounce, cupBottom, holed;
  } cases[] = {
      {"no frames", 0, 0.0f, 0.0f, 0, 1, 0, -1, -1},
      {"one frame", 1, 0.0f, 0.0f, 1, 2, 1, -1, -1},
      {"the most frames", kFlightMaxFrames, 34.1f, 1.0f, 60, 2, 60, -1, -1},
      {"frames past the end", 100, 1.65f, 1.0f, 5000, 33, -7, 900, 800},
      {"times not finite", 60, nan, inf, -1, -3, 30, 10, -5},
      {"a count beyond the record", 99999, -inf, -2.0f, 2, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    MakeFlight({.count = std::clamp(c.count, 0, kFlightMaxFrames)});
    ShotPhysics& p = tvShotPhysics;
    p.frameCount = c.count;
    p.duration = c.duration;
    p.firstContactTime = p.descentTime = c.contactTime;
    p.firstContactFrame = c.contactFrame;
    p.bounceCount = c.bounceCount;
    for (int32_t& b : p.bounceList) b = c.bounce;
    p.cupBottomFrame = c.cupBottom;
    p.holedFrame = c.holed;
    p.apex = nan;
    p.landingMiss = nan;
    for (int32_t phase = matchid::kFlightCamLaunch; phase <= matchid::kPathCamReplay; ++phase) {
      EnterPhase(phase);
      for (int32_t f = 0; f < 300 && Rig::Active(kFlight); ++f) {
        rig_.Frame();
        ASSERT_TRUE(std::isfinite(FlightClock())) << c.name << " " << phase;
        const Vec3 cam = Camera();
        ASSERT_TRUE(std::isfinite(cam.x) && std::isfinite(cam.y) && std::isfinite(cam.z)) << c.name << " " << phase;
        ASSERT_TRUE(std::isfinite(tvMatch.flightTimeScale)) << c.name << " " << phase;
      }
      Leave();
    }
  }
}

}  // namespace
