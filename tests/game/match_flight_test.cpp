// The ball in flight (2191) on the match rig: hand-made flight records played back at
// clocks the test sets (the camera phases' least forms leave the clock alone), and what a
// player sees and hears of them: the ball's place, the celebration, the pop-ups, the impact
// sounds, the flagstick's wobble, the distance read-out and the golden-shot validation.
#include "eventdoor.h"
#include "game/data/user.h"
#include "matchrig/matchrig.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/match/ballflight.h"
#include "game/match/flightblock.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "game/sim/flight.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
namespace fo = flightobj;

constexpr int32_t kSoundBase = 1000;  // the bank's slot k plays sound kSoundBase + k
constexpr int32_t kPutted[2] = {10, 11}, kApplause = 37, kGasp = 38, kGroan = 39, kCheer1 = 40, kImpactFairway = 58,
                  kImpactGreen = 59, kImpactLightRough = 61, kImpactWater = 62, kBirdie = 85, kPin = 123,
                  kFirework = 102;

struct Play {
  int32_t slot;
  float volume;
  int32_t loop;
};
std::vector<Play> g_plays;

// Game texts the flight formats.
std::vector<const char*> g_texts;

// The backend door of a golden-shot attempt: one validation call, its status and error.
struct FakeDoor {
  int32_t call = 0, status = 0;
  std::string error;
  int32_t released = 0, properties = 0;
} g_door;

class MatchFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    // The camera phases stand still here (their own tests move the clock): each case moves
    // the flight clock itself.
    rig_.stillFlightCameras = true;
    ASSERT_TRUE(rig_.Start());
    InitBallTrailMesh(fo::kTrailMesh, -1);
    InitBallTrailMesh(fo::kSecondaryTrail, -1);
    int32_t* bank = tvHandler_StateById(kSoundBankId);
    ASSERT_NE(bank, nullptr);
    for (int32_t k = 0; k < kSoundBankSlots; ++k) bank[k] = kSoundBase + k;
    g_plays.clear();
    tvSound_SetPlayObserver([](int32_t sound, int32_t loop, float, float volume, float) {
      if (sound >= kSoundBase && sound < kSoundBase + kSoundBankSlots) g_plays.push_back({sound - kSoundBase, volume, loop});
    });
    g_texts.assign(2000, "");
    g_texts[412] = "%s m";
    g_texts[442] = "In the hole!";
    g_texts[946] = "%.1f m to the pin";
    g_texts[1426] = "Golden shot";
    g_texts[763] = "No answer";
    g_texts[265] = "OK";
    saved_ = tvLocalizedTexts;
    tvLocalizedTexts = {g_texts.data(), static_cast<int32_t>(g_texts.size())};
    g_door = {};
    tvFlightReadouts = {};
    HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
    ASSERT_NE(hole, nullptr);
    hole->par = 4;
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    tvLocalizedTexts = saved_;
    tvMatch_SetBackendDoor({});
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
  }

  // A straight flight of count frames from the player's ball, 0.2 a frame up the hole on
  // surface 3 at speed 12, nothing happening on the way.
  static void MakeFlight(int32_t count) {
    ShotPhysics& s = tvShotPhysics;
    const float* ball = tvMatchPlayers[tvMatch.currentPlayer].position;
    s.frameCount = count;
    s.duration = static_cast<float>(std::max(count - 1, 0)) / 60.0f;
    for (int32_t i = 0; i < count; ++i) {
      FlightFrame& f = s.frames[i];
      f = {};
      f.start[0] = ball[0], f.start[1] = ball[1] + 0.2f * static_cast<float>(i), f.start[2] = ball[2];
      f.end[0] = f.start[0], f.end[1] = f.start[1] + 0.2f, f.end[2] = f.start[2];
      f.surface = 3;
      f.speed = 12.0f;
      f.state = kBallRolling;
    }
    s.bounceCount = 1;
    s.bounceList[0] = 0;
    s.holedFrame = s.cupBottomFrame = s.rimExitFrame = s.rimRollFrame = s.flagstickFrame = -1;
    s.objectContact = 0;
    s.finalFlatDistance = 123.6f;
    s.ballRadius = 0.05f;
  }
  // Enters 2191 afresh (leaving it first when it runs, without settling the shot) and runs
  // its first update.
  void EnterFlight() {
    if (Rig::Active(matchid::kBallInFlight)) {
      tvState_RequestSwitch(matchid::kMatchContainer, 0);
      rig_.Frame();
    }
    tvState_RequestSwitch(hud::kLandingGroup, 0);
    g_plays.clear();
    rig_.Enter(matchid::kBallInFlight);
    rig_.Frame();
  }
  // One update at this flight clock.
  void At(float clock) {
    SetFlightClock(clock);
    rig_.Frame();
  }
  static int32_t Played(int32_t slot) {
    return static_cast<int32_t>(std::count_if(g_plays.begin(), g_plays.end(), [slot](const Play& p) { return p.slot == slot; }));
  }
  static float Rotation(int32_t id, int32_t axis) {
    const GuiObject* o = tvGui_Object(id);
    return o ? tvObj_Field<float>(o, objfield::kXformRotation + 4 * static_cast<uint32_t>(axis)) : NAN;
  }
  static int32_t FlightWord(int32_t word) { return Rig::Word(matchid::kBallInFlight, word); }

  Rig rig_;
  LocalizedTextTable saved_{};
};

// The ball stands where the record puts it at the clock: frame 0 for a flight shorter than
// one frame, the last frame once the clock passes the end.
TEST_F(MatchFlight, TheBallFollowsTheRecordAndStopsOnItsLastFrame) {
  struct Case {
    const char* name;
    int32_t count;
    float duration;  // < 0: the record's own
    float clock;
    int32_t frame;  // expected frame under the ball (its start point)
  } cases[] = {{"one frame, no duration", 1, 0.0f, 0.0f, 0},
               {"one frame, a clock past it", 1, 0.0f, 0.5f, 0},
               {"half a frame", 1, 0.008f, 0.004f, 0},
               {"at launch", 30, -1, 0.0f, 0},
               {"mid flight", 30, -1, 10.0f / 29.0f * (29.0f / 60.0f), 10},
               {"past the end", 30, -1, 5.0f, 29}};
  const float tee[3] = {tvMatchPlayers[0].position[0], tvMatchPlayers[0].position[1], tvMatchPlayers[0].position[2]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(tee, tee + 3, tvMatchPlayers[0].position);
    MakeFlight(c.count);
    if (c.duration >= 0.0f) tvShotPhysics.duration = c.duration;
    tvShotPhysics.frames[c.frame].surface = 6;
    EnterFlight();
    At(c.clock);
    const FlightFrame& f = tvShotPhysics.frames[c.frame];
    for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tvMatchPlayers[0].position[i], f.start[i]) << i;
    EXPECT_EQ(tvMatchPlayers[0].lieSurface, 6.0f);
    EXPECT_EQ(tvFlightReadouts.frame, static_cast<float>(c.frame));
    EXPECT_EQ(tvFlightReadouts.frames, static_cast<float>(c.count));
    float x = 0, y = 0, z = 0;
    Rig::Position(tvMatchPlayers[0].ballObject, &x, &y, &z);
    EXPECT_FLOAT_EQ(y, f.start[1]) << "the ball object goes with the ball";
    tvShotPhysics.frames[c.frame].surface = 3;
  }
}

// The ball turns about the flat axis across its path, half a radian for every radius it
// moves, the turns adding up update by update; a ball moving straight up does not turn.
TEST_F(MatchFlight, TheBallSpinsAcrossItsPath) {
  MakeFlight(30);
  tvShotPhysics.ballRadius = 1.0f;  // 0.2 a frame: 0.1 radians an update
  EnterFlight();
  const auto spin = [] {
    const int32_t* w = FlightWords();
    Mat44 m;
    for (int32_t i = 0; i < 16; ++i) m.m[i] = std::bit_cast<float>(w[flightword::kSpin + i]);
    return m;
  };
  const auto turned = [&spin] {
    const Mat44 m = spin();
    EXPECT_NEAR(m.m[0], 1.0f, 1e-5) << "the axis is x, across the path up y";
    return std::atan2(std::fabs(m.m[6]), m.m[5]);
  };
  const float before = turned();
  EXPECT_GT(before, 0.0f) << "the entry's first update turned it";
  for (int32_t updates = 1; updates <= 3; ++updates) {
    At((static_cast<float>(updates) + 0.5f) / 60.0f);
    EXPECT_NEAR(turned(), before + 0.1f * static_cast<float>(updates), 1e-4) << updates;
  }
  // Straight up: no flat direction, no turn.
  MakeFlight(30);
  for (int32_t i = 0; i < 30; ++i) tvShotPhysics.frames[i].start[1] = tvShotPhysics.frames[0].start[1],
                                   tvShotPhysics.frames[i].start[2] += 0.2f * static_cast<float>(i);
  EnterFlight();
  At(5.5f / 60.0f);
  const Mat44 m = spin();
  EXPECT_EQ(m.m[0], 1.0f);
  EXPECT_EQ(m.m[5], 1.0f);
  EXPECT_EQ(m.m[10], 1.0f);
}

// Entering takes a stroke, starts the camera phase for the club and shows the trail; the
// exit consumes the ball and puts the reticle back.
TEST_F(MatchFlight, EnterCountsTheStrokeAndPicksTheCameraPhase) {
  struct Case {
    int32_t slot, phase;
  } cases[] = {{matchrig::kDriverSlot, 2192}, {matchrig::kPutterSlot, 2195}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    // The first case's shot end passed the turn on: player 0 plays again.
    tvState_RequestSwitch(matchid::kMatchContainer, 0);
    rig_.Frame();
    tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
    SelectClubSlot(c.slot);
    MakeFlight(20);
    const int32_t hole = tvMatchPlayers[0].holeStrokes, match = tvMatchPlayers[0].matchStrokes;
    EnterFlight();
    rig_.Frame();
    EXPECT_EQ(tvMatchPlayers[0].holeStrokes, hole + 1);
    EXPECT_EQ(tvMatchPlayers[0].matchStrokes, match + 1);
    EXPECT_EQ(Rig::Current(matchid::kBallInFlight), c.phase);
    EXPECT_TRUE(Rig::Shown(fo::kTrailTint));
    EXPECT_FALSE(Rig::Shown(fo::kReticleA));
    EXPECT_EQ(FlightWord(flightword::kLaunch), 1);
    rig_.Enter(matchid::kShotEnded);
    EXPECT_TRUE(Rig::Shown(fo::kReticleA));
    EXPECT_FALSE(Rig::Shown(fo::kTrailTint));
    EXPECT_EQ(tvShotPhysics.spinAngle, 0.0f);
  }
}

// The first shot of a user who has played no game sends the tutorial's stage-14 event as it
// flies: the tutorial plays as player 0, and only before the hole's first stroke.
TEST_F(MatchFlight, TheFirstShotOfAFirstGameSendsTheTutorialEvent) {
  struct Case {
    const char* name;
    int32_t games, player, strokes, stage;
    bool sent;
  } cases[] = {{"first shot of the first game", 0, 0, 0, -1, true},
               {"a game played before", 1, 0, 0, -1, false},
               {"the other player", 0, 1, 0, -1, false},
               {"a second stroke", 0, 0, 1, -1, false},
               {"a tutorial stage runs", 0, 0, 0, 2, false}};
  const int32_t games = tvUser.stats.totalGames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvState_RequestSwitch(matchid::kMatchContainer, 0);
    rig_.Frame();
    eventdoor::Install(0);
    tvUser.stats.totalGames = c.games;
    tvMatch.tutorialStage = c.stage;
    tvMatch.currentPlayer = tvMatch.turnPlayer = c.player;
    tvMatchPlayers[c.player].holeStrokes = c.strokes;
    MakeFlight(20);
    EnterFlight();
    EXPECT_EQ(tvMatchPlayers[c.player].holeStrokes, c.strokes + 1) << "the stroke is counted after the check";
    ASSERT_EQ(eventdoor::Events().size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(eventdoor::Events()[0].code, -3);
      EXPECT_EQ(eventdoor::Events()[0].description, "desc");
      EXPECT_EQ(eventdoor::Events()[0].data, "{\"stage\":14,\"complete\":false,\"order\":14.0}");
    }
  }
  tvUser.stats.totalGames = games;
  tvMatch.tutorialStage = -1;
}

TEST_F(MatchFlight, HoleResultPopupByStrokesAgainstPar) {
  struct Case {
    int32_t strokes, par;
    bool tutorial;
    int32_t popup;
  } cases[] = {{1, 3, false, 2320}, {1, 5, false, 2320}, {1, 1, false, 2320}, {2, 5, false, 2321},
               {3, 5, false, 2322},  {4, 5, false, 2323}, {5, 5, false, 2324}, {6, 5, false, 2325},
               {7, 5, false, 2326},  {8, 5, false, 2327}, {9, 5, false, 0},     {12, 5, false, 0},
               {2, 6, false, 0},     {9, 5, true, 2319},  {1, 3, true, 2319}};
  for (const Case& c : cases)
    EXPECT_EQ(FlightHoleResultPopup(c.strokes, c.par, c.tutorial), c.popup)
        << c.strokes << " on par " << c.par << (c.tutorial ? " (tutorial)" : "");
}

// The celebration waits for the cup-bottom frame: the frame the ball first drops in only
// marks it holed. Then the putt's sound, the hole-in emitters, the cheer and the pop-up;
// fireworks one per 0.25 s for every stroke under par.
TEST_F(MatchFlight, HoleInCelebratesAtTheCupBottomFrame) {
  struct Case {
    int32_t strokesBefore;  // hole strokes before this shot
    int32_t tutorial;
    int32_t popup;     // 0: none
    int32_t fireworks;
  } cases[] = {{0, -1, 2320, 3}, {1, -1, 2322, 2}, {2, -1, 2323, 1}, {3, -1, 2324, 0}, {4, -1, 2325, 0}, {7, -1, 0, 0}, {7, 2, 2319, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strokesBefore);
    tvMatch.tutorialStage = c.tutorial;
    MakeFlight(120);
    tvShotPhysics.holedFrame = 60;
    tvShotPhysics.cupBottomFrame = 90;
    tvMatchPlayers[0].holeStrokes = c.strokesBefore;
    EnterFlight();
    At(75.5f / 60.0f);
    EXPECT_EQ(FlightWord(flightword::kHoledDone), 1);
    EXPECT_EQ(FlightWord(flightword::kCupBottomDone), 0);
    EXPECT_EQ(Played(kPutted[0]) + Played(kPutted[1]), 0) << "nothing yet at the holed frame";
    EXPECT_EQ(Rig::Current(hud::kLandingGroup), 0);
    At(90.5f / 60.0f);
    EXPECT_EQ(FlightWord(flightword::kCupBottomDone), 1);
    EXPECT_EQ(Played(kPutted[0]) + Played(kPutted[1]), 1);
    rig_.Frame();
    EXPECT_EQ(Rig::Current(hud::kLandingGroup), c.popup);
    // The fireworks: the first at once, then one every 0.25 s (15 frames).
    rig_.Frames(15 * 4);
    EXPECT_EQ(Played(kFirework), c.fireworks);
    EXPECT_EQ(Played(kCheer1) > 0 || Played(41) > 0, c.strokesBefore + 1 <= 4 || c.tutorial != -1);
  }
  tvMatch.tutorialStage = -1;
}

// The landing pop-up and the crowd's reaction by the last frame's surface.
TEST_F(MatchFlight, LandingPopupByTheLastSurface) {
  struct Case {
    const char* name;
    int32_t surface;
    int32_t objectContact;
    int32_t slot;
    int32_t popup;
    bool groan;
  } cases[] = {{"water", 10, 1, matchrig::kDriverSlot, 2333, true},
               {"an object", 3, 1, matchrig::kDriverSlot, 2330, true},
               {"fairway", 3, 0, matchrig::kDriverSlot, 2328, false},
               {"surface 4", 4, 0, matchrig::kDriverSlot, 2334, false},
               {"green", 5, 0, matchrig::kDriverSlot, 2332, false},
               {"green after a putt", 5, 0, matchrig::kPutterSlot, 0, false},
               {"surface 7", 7, 0, matchrig::kDriverSlot, 2336, false},
               {"heavy rough", 8, 0, matchrig::kDriverSlot, 2335, true},
               {"bunker", 9, 0, matchrig::kDriverSlot, 2331, true},
               {"light rough", 6, 0, matchrig::kDriverSlot, 2329, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectClubSlot(c.slot);
    MakeFlight(40);
    tvShotPhysics.frames[39].surface = c.surface;
    tvShotPhysics.objectContact = c.objectContact;
    EnterFlight();
    At(20.0f / 60.0f);
    EXPECT_EQ(Rig::Current(hud::kLandingGroup), 0);
    At(39.0f / 60.0f);
    rig_.Frame();
    EXPECT_EQ(Rig::Current(hud::kLandingGroup), c.popup);
    EXPECT_EQ(Played(kGroan), c.groan ? 1 : 0);
    rig_.Frames(3);
    EXPECT_EQ(Played(kGroan), c.groan ? 1 : 0) << "once";
  }
}

// Each bounce plays its surface's impact at the speed before it, in order; entry 0, the
// launch, plays the lie's. A surface without an impact sound plays nothing and the next
// bounce still comes.
TEST_F(MatchFlight, BouncesPlayTheirSurfacesImpactAndMoveOnOverSilentOnes) {
  MakeFlight(90);
  ShotPhysics& s = tvShotPhysics;
  s.frames[0].surface = 6;
  s.frames[30].surface = 2;  // a tee: no impact sound
  s.frames[60].surface = 5;
  s.frames[59].speed = 8.0f;  // the frame before the bounce
  s.bounceCount = 3;
  s.bounceList[1] = 30;
  s.bounceList[2] = 60;
  EnterFlight();
  At(0.0f);
  EXPECT_EQ(Played(kImpactLightRough), 1);
  EXPECT_EQ(FlightWord(flightword::kNextBounce), 1);
  At(30.5f / 60.0f);
  EXPECT_EQ(FlightWord(flightword::kNextBounce), 2);
  At(60.5f / 60.0f);
  EXPECT_EQ(FlightWord(flightword::kNextBounce), 3);
  ASSERT_EQ(Played(kImpactGreen), 1);
  const auto green = std::find_if(g_plays.begin(), g_plays.end(), [](const Play& p) { return p.slot == kImpactGreen; });
  EXPECT_FLOAT_EQ(green->volume, 8.0f / 16.0f);
  EXPECT_EQ(Played(kImpactFairway), 0);
  // Bounce entries outside the record are passed over.
  MakeFlight(40);
  s.bounceCount = 4;
  s.bounceList[1] = 5000, s.bounceList[2] = -7, s.bounceList[3] = 20;
  s.frames[20].surface = 10;
  EnterFlight();
  At(0.0f);
  At(20.5f / 60.0f);
  EXPECT_EQ(Played(kImpactWater), 1);
  EXPECT_EQ(FlightWord(flightword::kNextBounce), 4);
  EXPECT_FALSE(Rig::Shown(tvMatchPlayers[0].ballObject)) << "the ball goes under water";
}

// The rolling loop follows the surface under the ball: a new loop at each change of
// surface, none on water, and none once the flight has ended.
TEST_F(MatchFlight, TheRollingLoopFollowsTheSurface) {
  MakeFlight(60);
  for (int32_t i = 20; i < 40; ++i) tvShotPhysics.frames[i].surface = 5;
  for (int32_t i = 40; i < 60; ++i) tvShotPhysics.frames[i].surface = 10;
  EnterFlight();
  for (float frame : {0.5f, 10.5f, 19.5f, 20.5f, 30.5f, 40.5f, 50.5f, 59.5f, 62.0f}) At(frame / 60.0f);
  std::vector<int32_t> loops;
  for (const Play& p : g_plays)
    if (p.loop) loops.push_back(p.slot);
  EXPECT_EQ(loops, (std::vector<int32_t>{64, 65})) << "fairway, then green; water has no loop";
  EXPECT_EQ(FlightWord(flightword::kRollSurface), 10);
  EXPECT_EQ(FlightWord(flightword::kRollVoice), -1);
}

// The flagstick takes one spring step for every frame the clock passed, however many pass
// in one update.
TEST_F(MatchFlight, FlagstickTakesOneSpringStepPerFramePassed) {
  MakeFlight(60);
  ShotPhysics& s = tvShotPhysics;
  s.flagstickFrame = 10;
  s.flagstickImpulse[0] = 0.6f, s.flagstickImpulse[1] = 0.8f;  // |impulse| 1
  s.flagstickPoint[2] = tvPinTarget.geometry.point[2] + 3.0f;  // clamp(1.5) = 1: the velocity cap is 0.15
  EnterFlight();
  At(5.5f / 60.0f);
  EXPECT_EQ(FlightWord(flightword::kPinHit), 0);
  EXPECT_EQ(Played(kPin), 0);
  At(10.5f / 60.0f);
  ASSERT_EQ(FlightWord(flightword::kPinHit), 1);
  ASSERT_EQ(Played(kPin), 1);
  EXPECT_FLOAT_EQ(g_plays.back().volume, 0.125f);
  // Three frames at once, at a quarter of the third.
  At(13.25f / 60.0f);
  float v = 0.15f, d = 0.0f;
  for (int32_t i = 0; i < 3; ++i) {
    v = (v + (0.0f - d) * 0.1f) * (1.0f - 0.05f);
    d += v;
  }
  EXPECT_NEAR(Rig::Float(matchid::kBallInFlight, flightword::kPinDisplacement), d, 1e-6);
  EXPECT_NEAR(Rig::Float(matchid::kBallInFlight, flightword::kPinVelocity), v, 1e-6);
  const float tilt = std::atan2(d - v + v * 0.25f, 2.0f) * 180.0f / 3.14159265f;
  EXPECT_NEAR(Rotation(fo::kPinTilt, 0), tilt, 1e-3);
  EXPECT_NEAR(Rotation(fo::kPinTilt, 2), -36.8699f, 1e-3) << "turned to the impulse";
  // A rewind steps nothing.
  At(11.5f / 60.0f);
  EXPECT_NEAR(Rig::Float(matchid::kBallInFlight, flightword::kPinDisplacement), d, 1e-6);
}

// The distance read-out: the flat distance as a whole number in an ordinary match, the
// distance to the pin in distance mode, the holed text when the ball reaches the cup bottom.
TEST_F(MatchFlight, DistanceTextByMatchKind) {
  MakeFlight(30);
  const FlightFrame& last = tvShotPhysics.frames[29];
  const float* pin = tvPinTarget.geometry.point;
  const float toPin = std::sqrt((last.end[0] - pin[0]) * (last.end[0] - pin[0]) +
                                (last.end[1] - pin[1]) * (last.end[1] - pin[1]) +
                                (last.end[2] - pin[2]) * (last.end[2] - pin[2]));
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.1f m to the pin", static_cast<double>(toPin));
  struct Case {
    int32_t distanceMode, cupBottom;
    std::string text;
  } cases[] = {{0, -1, "123 m"}, {1, -1, expected}, {1, 20, "In the hole!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tvMatch.distanceMode = c.distanceMode;
    tvShotPhysics.cupBottomFrame = c.cupBottom;
    EnterFlight();
    EXPECT_EQ(Rig::Text(fo::kMarkerText), c.text);
  }
  // A text with conversions the argument does not fill is shown as it stands.
  g_texts[412] = "%s %s %n";
  tvMatch.distanceMode = 0;
  tvShotPhysics.cupBottomFrame = -1;
  EnterFlight();
  EXPECT_EQ(Rig::Text(fo::kMarkerText), "%s %s %n");
}

// The validation call of a golden-shot attempt: no answer or too few credits leave the
// hole for the home screen with an alert; another error abandons the attempt.
TEST_F(MatchFlight, GoldenShotValidationWatch) {
  MatchBackendDoor door{};
  door.validationCall = [] { return g_door.call; };
  door.callStatus = [](int32_t call) { return call == g_door.call ? g_door.status : 0; };
  door.callError = [](int32_t) { return g_door.error.c_str(); };
  door.releaseGoldenShot = [] { ++g_door.released, g_door.call = 0; };
  door.requestUserProperties = [] { ++g_door.properties; };
  tvMatch_SetBackendDoor(door);
  // The platform's alerts go through the application's delegate.
  TovrinAppDelegate delegate;
  host::Application_SetDelegate(&delegate);
  enum Outcome { kNothing, kHome, kAbandon };
  struct Case {
    const char* name;
    int32_t matchType, skip, call, status;
    const char* error;
    Outcome outcome;
  } cases[] = {{"no answer", 6, 0, 7, -1, "", kHome},
               {"too few credits", 6, 0, 7, 400, "Error: NOT enough Credits left", kHome},
               {"another error", 6, 0, 7, 500, "Internal error", kAbandon},
               {"answered", 6, 0, 7, 200, "", kNothing},
               {"still waiting", 6, 0, 7, 0, "", kNothing},
               {"no call", 6, 0, 0, -1, "", kNothing},
               {"validation skipped", 6, 1, 7, -1, "", kNothing},
               {"an ordinary match", 1, 0, 7, -1, "", kNothing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
    tvMatch.matchType = c.matchType;
    tvMatch.validationSkip = c.skip;
    tvMatch.forfeit = 0;
    g_door = {c.call, c.status, c.error, 0, 0};
    MakeFlight(60);
    Rig::SetWord(matchid::kHoleAssetLoad, 12, 0);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    rig_.ClearStatePath();
    EnterFlight();
    const int32_t pending = Rig::Word(kPopupContainerStateId, kHostRequestedPanel);
    rig_.Frame();
    EXPECT_EQ(host::Alerts_Showing(), c.outcome == kHome);
    if (c.outcome == kHome) {
      const host::AlertSpec alert = host::Alerts_Current();
      EXPECT_EQ(alert.title, "Golden shot");
      EXPECT_EQ(alert.message, "No answer");
      ASSERT_EQ(alert.buttons.size(), 1u);
      EXPECT_EQ(alert.buttons[0], "OK");
      // The hole's leave (2251) joins the tree with the golden-shot states.
      if (const StateRecord* leave = tvState_Record(matchid::kHoleAssetLoad); leave && leave->parent == matchid::kMatchContainer) {
        EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleAssetLoad);
        EXPECT_EQ(Rig::Word(matchid::kHoleAssetLoad, 12), 1118);
      }
      EXPECT_EQ(g_door.properties, 1);
    } else {
      EXPECT_EQ(g_door.properties, 0);
    }
    EXPECT_EQ(g_door.released, c.outcome == kNothing ? 0 : 1);
    EXPECT_EQ(tvMatch.forfeit, c.outcome == kAbandon ? 1 : 0);
    if (c.outcome == kAbandon) {
      // The tee-off is entered (and goes on at once to the next attempt's road).
      const std::vector<int32_t>& path = rig_.StatePath();
      EXPECT_NE(std::find(path.begin(), path.end(), matchid::kTeeOff), path.end());
      EXPECT_EQ(pending, 1807);
    }
    if (c.outcome == kNothing) EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kBallInFlight);
  }
  tvMatch.matchType = 0;
  tvMatch.validationSkip = 0;
  if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
  host::Application_SetDelegate(nullptr);
}

// The replay controls move the clock once per press and are put back after use; skip ends
// the shot.
TEST_F(MatchFlight, ReplayControlsMoveTheClock) {
  struct Case {
    const char* name;
    int32_t FlightReadouts::*control;
    float clock, after;
  } cases[] = {{"rewind", &FlightReadouts::rewind, 0.5f, 0.5f - 0.1f},
               {"rewind at the start", &FlightReadouts::rewind, 0.05f, 0.0f},
               {"step forward", &FlightReadouts::stepForward, 0.5f, 0.6f},
               {"step forward at the end", &FlightReadouts::stepForward, 59.0f / 60.0f, 59.0f / 60.0f},
               {"restart", &FlightReadouts::restart, 0.5f, 0.0f}};
  MakeFlight(60);
  EnterFlight();
  tvFlightReadouts.replayStep = 0.1f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvFlightReadouts.*c.control = 1;
    At(c.clock);
    EXPECT_FLOAT_EQ(FlightClock(), c.after);
    EXPECT_EQ(tvFlightReadouts.*c.control, 0);
    const int32_t expected = static_cast<int32_t>(std::floor(c.after * 60.0f));
    EXPECT_EQ(FlightWord(flightword::kFrame), expected) << "sampled at the new clock";
  }
  tvFlightReadouts.skip = 1;
  rig_.ClearStatePath();
  At(0.2f);
  rig_.Frame();
  EXPECT_EQ(Rig::Entries(matchid::kShotEnded), 1) << "the shot ends";
  EXPECT_EQ(tvFlightReadouts.skip, 0);
}

// A camera phase that moves the clock a tenth of a second an update.
void AdvancingPhase(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseUpdate) SetFlightClock(FlightClock() + 0.1f);
}

// The camera phase moves the clock between the update's halves, and the second half samples
// where it went; while paused the clock goes back to where it was.
TEST_F(MatchFlight, TheCameraPhaseMovesTheClockUnlessPaused) {
  HandlerEntry& launch = tvHandlerTable->slots[2192];
  const HandlerEntry saved = launch;
  launch.fn = AdvancingPhase;
  SelectClubSlot(matchrig::kDriverSlot);
  MakeFlight(120);
  EnterFlight();
  ASSERT_EQ(Rig::Current(matchid::kBallInFlight), 2192);
  At(0.2f);
  EXPECT_FLOAT_EQ(FlightClock(), 0.3f);
  EXPECT_EQ(FlightWord(flightword::kFrame), 18);
  EXPECT_FLOAT_EQ(tvMatchPlayers[0].position[1], tvShotPhysics.frames[18].start[1]);
  tvFlightReadouts.paused = 1;
  At(0.5f);
  EXPECT_FLOAT_EQ(FlightClock(), 0.5f);
  EXPECT_EQ(FlightWord(flightword::kFrame), 30);
  tvFlightReadouts.paused = 0;
  launch = saved;
}

// In a golden-shot event the flight tells the ring set which ring the ball is in, and the
// crowd groans once as the ball leaves the outermost ring.
TEST_F(MatchFlight, GoldenShotRingReachedAndTheGroanOnLeaving) {
  int32_t* rings = tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords);
  ASSERT_NE(rings, nullptr);
  rings[ringword::kShown] = 2;
  rings[ringword::kOrder + 0] = 3, rings[ringword::kOrder + 1] = 1;
  rings[ringword::kRadius + 3] = std::bit_cast<int32_t>(5.0f);
  rings[ringword::kRadius + 1] = std::bit_cast<int32_t>(10.0f);
  tvMatch.matchType = 6;
  SelectClubSlot(matchrig::kDriverSlot);
  MakeFlight(120);
  const float* pin = tvPinTarget.geometry.point;
  for (int32_t i = 0; i < 120; ++i) {
    FlightFrame& f = tvShotPhysics.frames[i];
    f.start[0] = pin[0], f.start[1] = pin[1] + 0.2f * static_cast<float>(i), f.start[2] = pin[2];
  }
  EnterFlight();
  struct Step {
    float frame;  // the frame sampled: 0.2 from the pin each
    int32_t reached;
    int32_t groans;
  } steps[] = {{10.5f, 0, 0}, {24.5f, 0, 0}, {26.5f, 1, 0}, {49.5f, 1, 0}, {51.5f, -1, 1}, {70.5f, -1, 1},
               {40.5f, 1, 1}, {60.5f, -1, 1}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.frame);
    At(st.frame / 60.0f);
    EXPECT_EQ(rings[ringword::kReached], st.reached);
    EXPECT_EQ(Played(kGroan), st.groans);
  }
  EXPECT_EQ(Played(kApplause), 0);
  tvMatch.matchType = 0;
}

// A putt simulated on the scene hole that drops: played back frame by frame, the ball ends
// below the pin and the player sees the birdie's pop-up once it lies on the cup bottom.
TEST_F(MatchFlight, ASimulatedPuttDropsAndIsCelebrated) {
  const float* pin = tvPinTarget.geometry.point;
  float* ball = tvMatchPlayers[0].position;
  ball[0] = pin[0], ball[1] = pin[1] - 3.0f, ball[2] = pin[2];
  SelectClubSlot(matchrig::kPutterSlot);
  tvFlight_ClearOnceOnly();
  SimulateBallFlight(pin[0], pin[1] + 1.2f, pin[2], ball[0], ball[1], ball[2], 5, 0.0f, 0.0f, 1,
                     tvMatchPlayers[0].clubData[matchrig::kPutterSlot], kShotReal, 0, 0, 0, 0, 0);
  const ShotPhysics& s = tvShotPhysics;
  ASSERT_GE(s.cupBottomFrame, 0) << "the putt drops";
  ASSERT_GT(s.holedFrame, 0);
  tvMatchPlayers[0].holeStrokes = 2;
  EnterFlight();
  EXPECT_EQ(Rig::Current(matchid::kBallInFlight), 2195);
  int32_t celebratedAt = -1;
  for (int32_t frame = 1; frame < s.frameCount + 30; ++frame) {
    At((static_cast<float>(frame) + 0.5f) / 60.0f);
    if (celebratedAt < 0 && Played(kPutted[0]) + Played(kPutted[1]) > 0) celebratedAt = frame;
  }
  EXPECT_EQ(celebratedAt, s.cupBottomFrame);
  EXPECT_LT(ball[2], pin[2]) << "in the cup";
  // The birdie pop-up (1.5 s) may have closed itself by now: it was opened once.
  EXPECT_EQ(Rig::Entries(2323), 1) << "3 strokes on par 4";
  EXPECT_EQ(Played(kBirdie), 1);
}

// Lip-outs gasp once; a ball that stops on the fairway near the end gets the applause.
TEST_F(MatchFlight, CrowdReactions) {
  MakeFlight(120);
  tvShotPhysics.rimExitFrame = 40;
  tvShotPhysics.rimRollFrame = 50;
  EnterFlight();
  At(45.5f / 60.0f);
  EXPECT_EQ(Played(kGasp), 1);
  At(55.5f / 60.0f);
  EXPECT_EQ(Played(kGasp), 1) << "one gasp for both";
  EXPECT_EQ(Played(kApplause), 0);
  At(119.0f / 60.0f - 0.5f);
  EXPECT_EQ(Played(kApplause), 1);
  At(119.0f / 60.0f);
  EXPECT_EQ(Played(kApplause), 1);
}

}  // namespace
