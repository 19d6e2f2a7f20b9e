// What a player sees while a hole is played, on the match rig: the hole view's frame-rate
// statistics that each shot reports, the wind arrow and foliage sway, the hole clock; the
// turn set-up's tee placement and panels; the golden-shot rings' presentation.
#include "matchrig/matchrig.h"

#include "HOST/recorder.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/ids.h"
#include "game/data/rootstate.h"
#include "game/data/matchplayer.h"
#include "game/data/wind.h"
#include "game/match/holeviewblock.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "game/match/turnsetup.h"
#include "game/sim/cameras.h"
#include "game/sim/shotinput.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "render/sceneenv.h"
#include "render/snow.h"
#include "gui/calc.h"
#include "guiwriter/guiwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
namespace hv = holeviewword;

float RotZ(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, objfield::kXformRotation + 8) : NAN;
}

uint32_t TextColour(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjText ? tvObj_Field<uint32_t>(o, objfield::kTextColour) : 0;
}

// The n-th child of a per-ring list (0 past the end).
int32_t NthChild(int32_t list, int32_t n) {
  int32_t id = tvObj_GetFirstChild(list);
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id > 0 ? id : 0;
}

bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class MatchHoleView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    rig_.Frame();
    ASSERT_TRUE(Rig::Active(matchid::kHoleView));
  }
  // A new hole scene starts the hole view afresh; true once it runs with fresh statistics.
  bool RestartHoleView() {
    RequestHoleModels(matchrig::kHole);
    SetupHoleScene(matchrig::kHole);
    for (int32_t i = 0; i < 3; ++i) {
      rig_.Frame();
      if (Rig::Active(matchid::kHoleView) && Rig::Word(matchid::kHoleView, hv::kRateFrames) <= 1) return true;
    }
    return false;
  }
  Rig rig_;
};

// Frames that run 1, 2 and 3 engine steps count as 60, 30 and 20 frames a second: the hole
// keeps the lowest 20, the highest 60 and the average 110 / 3, and the next shot reports them.
TEST_F(MatchHoleView, FrameRatesOfTheHoleGoWithEachShot) {
  // Earlier frames of the hole are forgotten by the next hole.
  rig_.Frames(5);
  ASSERT_GE(Rig::Word(matchid::kHoleView, hv::kRateFrames), 5);
  ASSERT_TRUE(RestartHoleView());
  // The frame that restarted the view may already be counted (one step: 60).
  const bool counted = Rig::Word(matchid::kHoleView, hv::kRateFrames) == 1;
  if (!counted) {
    EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateLow), -1);
    EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateHigh), -1);
    EXPECT_EQ(Rig::Float(matchid::kHoleView, hv::kRateAverage), -1.0f);
    rig_.Frame(1);
  }
  rig_.Frame(2);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateLast), 30);
  rig_.Frame(3);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateFrames), 3);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateSum), 110);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateLast), 20);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateLow), 20);
  EXPECT_EQ(Rig::Word(matchid::kHoleView, hv::kRateHigh), 60);
  EXPECT_EQ(Rig::Float(matchid::kHoleView, hv::kRateAverage), 36.666668f);

  rig_.ClearLaunches();
  const float* pin = tvPinTarget.geometry.point;
  LaunchShot(pin[0], pin[1], pin[2], 8);
  ASSERT_EQ(rig_.Launches().size(), 1u);
  const ShotInput& shot = rig_.Launches().back().input;
  EXPECT_EQ(shot.frameRateLow, 20.0f);
  EXPECT_EQ(shot.frameRateHigh, 60.0f);
  EXPECT_EQ(shot.frameRateAverage, 36.666668f);
}

// The wind arrow points where the wind blows and the foliage sways by the wind's strength x
// 0.1 x the hole's multiplier, at most 2, per unit of wind; without wind both rest at 0.
TEST_F(MatchHoleView, WindArrowAndSwayFollowTheWind) {
  EXPECT_FLOAT_EQ(Rig::Float(matchid::kHoleView, hv::kWindMultiplier), tvSnow_Settings().windMultiplier)
      << "the hole model's multiplier, as the scene set-up read it";
  struct Case {
    const char* name;
    float x, y, multiplier;
    float arrow, sway;
  } cases[] = {
      {"no wind", 0, 0, 1, 0, 0},
      {"strength 5", 3, 4, 1, tvCalc_Atan2Deg(3, 4), 0.5f / 5},
      {"a strong multiplier stops at 2", 3, 4, 30, tvCalc_Atan2Deg(3, 4), 2.0f / 5},
      {"no wind, strong multiplier", 0, 0, 30, 0, 0},
  };
  tvObj_SetRotZ(kShotCameraNode, 0);
  for (const Case& c : cases) {
    tvSceneEnv().windSway = -7;
    SetWindDirection(c.x, c.y);
    Rig::SetFloat(matchid::kHoleView, hv::kWindMultiplier, c.multiplier);
    rig_.Frame();
    EXPECT_FLOAT_EQ(RotZ(guiwriter::matchtree::kArrowTurn), c.arrow) << c.name;
    EXPECT_FLOAT_EQ(tvSceneEnv().windSway, c.sway) << c.name;
  }
}

// The hole clock, which the flag's wave follows, runs by the frame's time x the clock speed.
TEST_F(MatchHoleView, HoleClockAdvancesByTheFrameTime) {
  struct Case {
    int32_t steps;
    float speed;
  } cases[] = {{1, 1.0f}, {2, 1.0f}, {3, 0.5f}, {1, 0.0f}};
  for (const Case& c : cases) {
    tvMatch.holeClockSpeed = c.speed;
    const float before = tvHoleAnimTime;
    rig_.Frame(c.steps);
    EXPECT_FLOAT_EQ(tvHoleAnimTime - before, rig_.Driver().FrameTime() * c.speed) << c.steps << " x " << c.speed;
  }
  // A new hole starts the clock at 0 and at speed 1.
  tvMatch.holeClockSpeed = 0.25f;
  ASSERT_TRUE(RestartHoleView());
  EXPECT_EQ(tvMatch.holeClockSpeed, 1.0f);
  EXPECT_LE(tvHoleAnimTime, rig_.Driver().FrameTime());
}

// The turn set-up puts the players on the tee of the match's tee index: the tee, a pro tee,
// or, for a tee index past 9, the origin with a report to the remote log.
TEST_F(MatchHoleView, TurnSetUpPlacesThePlayersOnTheMatchesTee) {
  const HoleRow* row = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(row, nullptr);
  struct Case {
    const char* name;
    int32_t tee;
    float x, y;
    bool reported;
  } cases[] = {
      {"the tee", 0, row->tee[0], row->tee[1], false},
      {"pro tee 1", 1, row->proTees[0][0], row->proTees[0][1], false},
      {"pro tee 9", 9, row->proTees[8][0], row->proTees[8][1], false},
      {"tee index 10", 10, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (MatchPlayerRecord& p : tvMatchPlayers) p.holeStrokes = 0;
    tvMatch.teeLevel = c.tee;
    host::ClearRecordedCalls();
    rig_.ClearLog();
    rig_.Enter(matchid::kTurnSetUp);
    ASSERT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kTurnSetUp);
    for (int32_t n = 0; n < 2; ++n) {
      EXPECT_FLOAT_EQ(tvMatchPlayers[n].position[0], c.x) << n;
      EXPECT_FLOAT_EQ(tvMatchPlayers[n].position[1], c.y) << n;
    }
    const std::string line = "bounds error for hole 2 and tee pos 10";
    EXPECT_EQ(LogHas(rig_.Log(), line), c.reported);
    bool shipped = false;
    for (const std::string& call : host::RecordedCalls())
      shipped = shipped || (call.find("ErrorCode=91 ") != std::string::npos && call.find(line) != std::string::npos);
    EXPECT_EQ(shipped, c.reported);
    rig_.Enter(matchid::kTurnBanner);
  }
}

// The panel of the player whose turn it is shows yellow names, the other panel white; only
// the turn player's ball shows on the course.
TEST_F(MatchHoleView, TurnPlayersPanelIsYellow) {
  constexpr uint32_t kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    int32_t realtime, starter, turn;
  } cases[] = {{"a local match starts with player 0", 0, 1, 0}, {"the room names player 1", 1, 1, 1}};
  for (const Case& c : cases) {
    tvMatch.realtimeMatch = c.realtime;
    tvMatchSetup.starter = c.starter;
    tvMatchSetup.resumeShotPending = 0;
    rig_.Enter(matchid::kTurnSetUp);
    EXPECT_EQ(tvMatch.turnPlayer, c.turn) << c.name;
    const int32_t names[2][2] = {{3578, 3580}, {3606, 3608}};
    for (int32_t n = 0; n < 2; ++n) {
      const uint32_t want = n == c.turn ? kYellow : kWhite;
      EXPECT_EQ(TextColour(names[n][0]), want) << c.name << ": player " << n;
      EXPECT_EQ(TextColour(names[n][1]), want) << c.name << ": player " << n;
      EXPECT_EQ(Rig::Shown(tvMatchPlayers[n].ballObject), n == c.turn) << c.name << ": player " << n;
    }
    EXPECT_EQ(Rig::Text(3578), "Ann") << c.name;
    EXPECT_EQ(Rig::Text(3606), "Ben") << c.name;
    rig_.Enter(matchid::kTurnBanner);
  }
  tvMatch.realtimeMatch = 0;
}

// The golden-shot rings' presentation lasts 1 + (rings - 1) x 0.25 s, then the fly-in
// follows; with no ring to show (none, or none with its prize row) the fly-in follows at once.
TEST_F(MatchHoleView, RingsIntroLastsByTheRingCount) {
  struct Case {
    int32_t rings;
    float seconds;
    bool rows;  // the rings name prize rows of the table
  } cases[] = {{3, 1.5f, true}, {5, 2.0f, true}, {0, 0.0f, true}, {3, 0.0f, false}};
  const float tick = 1.0f / 60.0f;
  // Ring rows 1-5 of one set, 2 m apart.
  GameTable<GoldenShotRingRow>& rows = tvGameData.goldenShotRings;
  rows.rows.resize(6);
  rows.count = 6;
  rows.rows[0] = {};  // row 0 blank: "no prize row" below
  for (int32_t i = 1; i <= 5; ++i) rows.rows[static_cast<size_t>(i)] = {i, 1, i, 1, 2.0f * static_cast<float>(i)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rings);
    tvMatch.matchType = 6;
    tvMatch.ringCount = c.rings;
    for (int32_t i = 0; i < 10; ++i) tvMatch.ringPrizeRows[i] = c.rows && i < 5 ? i + 1 : 0;
    SetUpGoldenShotRings();
    const int32_t shown = c.rows ? c.rings : 0;
    ASSERT_EQ(Rig::Word(matchid::kUpdateGoldenShotRings, ringword::kShown), shown);
    rig_.Enter(matchid::kGoldenAttempt);
    // The rings' prize icons appear one by one from the outside in, ring k at
    // 0.25 x (rings - 1 - k) s.
    const auto shownRings = [&] {
      int32_t mask = 0;
      for (int32_t k = 0; k < shown; ++k)
        if (Rig::Word(matchid::kGoldenAttempt, ringsintroword::kRingShown + k) &&
            Rig::Shown(NthChild(guiwriter::matchtree::kRingIcons, k)))
          mask |= 1 << k;
      return mask;
    };
    int32_t frames = 0;
    while (frames < 400 && Rig::Current(matchid::kTurnSetUp) == matchid::kGoldenAttempt) {
      const float clock = Rig::Float(matchid::kGoldenAttempt, ringsintroword::kTimer);
      rig_.Frame();
      ++frames;
      if (shown == 0 || Rig::Current(matchid::kTurnSetUp) != matchid::kGoldenAttempt) continue;
      int32_t want = 0;
      for (int32_t k = 0; k < shown; ++k)
        if (clock >= 0.25f * static_cast<float>(shown - 1 - k) - 1e-4f) want |= 1 << k;
      // Away from the appearance times, where float rounding may fall either way.
      if (std::fabs(std::remainder(clock, 0.25f)) > 1e-3f) {
        EXPECT_EQ(shownRings(), want) << "at " << clock << " s";
      }
    }
    if (shown > 0) {
      EXPECT_EQ(Rig::Float(matchid::kGoldenAttempt, ringsintroword::kDuration), c.seconds);
      // The request falls on the update whose clock reaches the duration (one frame of
      // float rounding either way).
      EXPECT_NEAR(static_cast<float>(frames) * tick, c.seconds + tick, 1.5f * tick) << frames;
      // Every ring appeared, the outer one first.
      for (int32_t k = 0; k < c.rings; ++k)
        EXPECT_EQ(Rig::Word(matchid::kGoldenAttempt, ringsintroword::kRingShown + k), 1) << "ring " << k;
    } else {
      EXPECT_LE(frames, 1);
    }
    EXPECT_EQ(Rig::Current(matchid::kTurnSetUp), matchid::kGoldenFlyIn);
    rig_.Enter(matchid::kTurnBanner);
  }
  tvMatch.matchType = 0;
}

// The view keeps with the camera: the sky about the eye, the pin and ball markers scaled to
// keep their size on the screen, the horizon band by the camera's pitch, and the hole's fog
// showing as the camera looks down on the course.
TEST_F(MatchHoleView, ViewKeepsWithTheCamera) {
  HoleRow* row = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(row, nullptr);
  row->fogColour = 0x80336699u;
  const float pixels = Rig::Float(kFitViewsId, kFitDistance);
  ASSERT_GT(pixels, 0.0f);
  struct Case {
    float pitch;
    int32_t player;
    float fog;      // the fog layer's alpha
    float horizon;  // rotation x of the band
  } cases[] = {
      {250, 0, 128.0f / 255 * 0.5f, -180 - 80 * (70.0f / 90)},
      {270, 1, 128.0f / 255, -260},
      {230, 0, 0, -180 - 80 * (50.0f / 90)},
      {180, 1, 0, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    tvMatch.currentPlayer = c.player;
    tvObj_SetTransform(kShotCameraNode, c.pitch, 0, 30, 1, 1, 1, 10, -20, 15);
    rig_.Frame();
    float e[3], at[3];
    Rig::Position(kShotCameraNode, &e[0], &e[1], &e[2]);
    const GuiObject* sky = tvGui_Object(guiwriter::holesceneobjects::kSkyTurn);
    ASSERT_NE(sky, nullptr);
    for (int32_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(tvObj_Field<float>(sky, objfield::kXformPosition + 4 * k), e[k]);
    const auto distance = [&](int32_t object) {
      Rig::Position(object, &at[0], &at[1], &at[2]);
      const float d[3] = {at[0] - e[0], at[1] - e[1], at[2] - e[2]};
      return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    EXPECT_NEAR(Rig::Scale(2936), 0.005f + 0.995f * distance(2935) / pixels, 1e-5f);
    EXPECT_NEAR(Rig::Scale(2966), distance(c.player == 0 ? 2663 : 2668) / pixels, 1e-5f);
    const GuiObject* band = tvGui_Object(38114);
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(tvObj_Field<float>(band, objfield::kXformRotation), c.horizon, 1e-4f);
    EXPECT_NEAR(Rig::Alpha(guiwriter::holesceneobjects::kFogLayer), c.fog, 1e-6f);
  }
  // No hole: no fog.
  tvMatch.holeId = 0;
  rig_.Frame();
  EXPECT_EQ(Rig::Alpha(guiwriter::holesceneobjects::kFogLayer), 0.0f);
  tvMatch.holeId = matchrig::kHole;
}

// The near-ball highlight follows its target by 5% of the gap per engine step and shows while
// above 0; within 0.01 of the target it takes the target.
TEST_F(MatchHoleView, HighlightFollowsItsTargetPerStep) {
  struct Case {
    float target;
    int32_t steps;
    float value;
    bool shown;
  } cases[] = {
      {1, 1, 0.05f, true},         // 0 + 1 x 0.05
      {1, 2, 0.142625f, true},     // 0.05 -> 0.0975 -> 0.142625
      {0.1f, 1, 0.14049375f, true},  // 0.142625 - 0.042625 x 0.05
      {0.145f, 1, 0.145f, true},     // within 0.01: the target
  };
  for (const Case& c : cases) {
    Rig::SetFloat(matchid::kHoleView, hv::kHighlightTarget, c.target);
    rig_.Frame(c.steps);
    EXPECT_NEAR(Rig::Float(matchid::kHoleView, hv::kHighlight), c.value, 1e-6f) << c.target << " " << c.steps;
    EXPECT_EQ(Rig::Shown(2636), c.shown);
  }
  Rig::SetFloat(matchid::kHoleView, hv::kHighlightTarget, 0.0f);
  for (int32_t i = 0; i < 200 && Rig::Float(matchid::kHoleView, hv::kHighlight) != 0.0f; ++i) rig_.Frame();
  EXPECT_EQ(Rig::Float(matchid::kHoleView, hv::kHighlight), 0.0f) << "the dead zone lands on 0";
  EXPECT_FALSE(Rig::Shown(2636));
}

// Before the aiming the camera stands 2 m behind the ball on the line of the aim, at the
// aiming view's height, looking along the aim. Held (the shot share), it waits the pause and
// half a second more; otherwise the aiming follows at once.
TEST_F(MatchHoleView, CameraStandsBehindTheBallBeforeTheAiming) {
  struct Case {
    const char* name;
    int32_t hold;
    int32_t frames;  // frames until the aiming
  } cases[] = {{"not held", 0, 1}, {"held", 1, 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig_.Enter(matchid::kTurnBanner);
    Rig::SetWord(matchid::kTurnSetUp, turnsetupword::kHold, c.hold);
    const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
    const float* d = tvAimTarget.geometry.flatDirection;
    const float height = tvShotCamera.aimPose.position[2];
    rig_.Enter(matchid::kInHoleAim);
    if (c.hold) {
      const GuiObject* camera = tvGui_Object(kShotCameraNode);
      ASSERT_NE(camera, nullptr);
      const float want[3] = {p.position[0] - 2 * d[0], p.position[1] - 2 * d[1], height};
      for (int32_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(tvObj_Field<float>(camera, objfield::kXformPosition + 4 * k), want[k]) << k;
      EXPECT_FLOAT_EQ(tvObj_Field<float>(camera, objfield::kXformRotation + 8), tvCalc_Atan2Deg(d[0], d[1]));
      EXPECT_FLOAT_EQ(tvObj_Field<float>(camera, objfield::kXformRotation), EvalShotViewCurve(height));
    }
    int32_t frames = 0;
    while (frames < 200 && !Rig::Active(matchid::kPreAim)) {
      rig_.Frame();
      ++frames;
    }
    EXPECT_NEAR(frames, c.frames, 1) << "pause 0.5 s + 0.5 s when held";
  }
}

// The stroke texts of the panels: game text 1433 for one stroke, 657 for any other count,
// each taking the count as its one number; a text that asks for anything else shows as it
// is; a golden shot shows none.
TEST_F(MatchHoleView, StrokeTextsTakeTheCountOnly) {
  std::vector<const char*> texts(1500, nullptr);
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  struct Case {
    const char* one;
    const char* other;
    int32_t strokes;  // player 1's (player 0 starts the hole: 0)
    int32_t matchType;
    const char* first;
    const char* second;
    bool shown;
  } cases[] = {
      {"%i stroke", "%i strokes", 1, 0, "0 strokes", "1 stroke", true},
      {"%i stroke", "%i strokes", 4, 0, "0 strokes", "4 strokes", true},
      {"%s stroke", "%n%s strokes", 1, 0, "%n%s strokes", "%s stroke", true},
      {"%i stroke", "%i strokes", 2, 6, "0 strokes", "2 strokes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    texts[1433] = c.one;
    texts[657] = c.other;
    tvMatch.matchType = c.matchType;
    tvMatchPlayers[1].holeStrokes = c.strokes;
    rig_.Enter(matchid::kTurnSetUp);
    EXPECT_EQ(Rig::Text(3581), c.first);
    EXPECT_EQ(Rig::Text(3609), c.second);
    // The panels show the texts' own flags when they open.
    for (int32_t text : {3581, 3609}) EXPECT_EQ(tvGui_Object(text)->visible != 0, c.shown) << text;
    rig_.Enter(matchid::kTurnBanner);
  }
  tvMatch.matchType = 0;
  tvLocalizedTexts = saved;
}

}  // namespace
