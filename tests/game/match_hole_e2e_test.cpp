// What a player sees of the hole around a turn, on the match rig and the sample tables:
// the ball equipped on the course and in the aim views, the spin a new club allows, the
// wind read-out by the ball's wind attribute, and the wind arrow and flags that move with
// the wind while the hole shows.
#include "matchrig/matchrig.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/wind.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using matchrig::Rig;
namespace mt = guiwriter::matchtree;

constexpr int32_t kFlagModel = guiwriter::holesceneobjects::kFlagModel;

int32_t ModelOf(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjModel ? tvObj_Field<int16_t>(o, 64) : -2;
}

float RotZ(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, objfield::kXformRotation + 8) : NAN;
}

uint32_t TextColour(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjText ? tvObj_Field<uint32_t>(o, objfield::kTextColour) : 0;
}

float TextOffsetX(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjText ? tvObj_Field<float>(o, 120) : NAN;
}

std::string BallModel(const char* name) { return std::string("mdl/balls/") + name + "/" + name + ".bdl"; }

class MatchHole : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  void TearDown() override { tvPresetBallModel = ""; }
  Rig rig_;
};

// A ball equipped shows its row's model on the player's ball; the current player's also on
// the ball marker and in the ball view. The preset ball's model stands in for every ball
// while one is set; a model the GUI does not list leaves the ball as it was.
TEST_F(MatchHole, EquippedBallShowsItsModel) {
  const int32_t amateur = tvMdl_FindByName(BallModel("amateur").c_str()), red = tvMdl_FindByName(BallModel("red").c_str()),
                blue = tvMdl_FindByName(BallModel("blue").c_str()), gold = tvMdl_FindByName(BallModel("gold").c_str());
  ASSERT_GE(amateur, 0);
  ASSERT_GE(red, 0);
  ASSERT_GT(tvMatchPlayers[0].ballModel, 0) << "the ball object's model node";
  ASSERT_GT(tvMatchPlayers[1].ballModel, 0);
  // The set-up gave both players ball 1 (its model: the amateur ball).
  EXPECT_EQ(ModelOf(tvMatchPlayers[0].ballModel), amateur);
  EXPECT_EQ(ModelOf(tvMatchPlayers[1].ballModel), amateur);
  struct Case {
    const char* name;
    int32_t player, ball;
    const char* preset;
    int32_t own, other, marker;  // the player's ball, the other player's, the marker and view
  } cases[] = {
      {"the current player's ball", 0, 2, "", red, amateur, red},
      {"the other player's ball: not on the marker", 1, 3, "", blue, red, red},
      {"a model the GUI does not list", 0, 22, "", red, blue, red},
      {"the preset ball", 0, 3, "mdl/balls/gold/gold.bdl", gold, blue, gold},
  };
  for (const Case& c : cases) {
    tvPresetBallModel = c.preset;
    rig_.ClearLog();
    EquipBallForPlayer(c.player, c.ball);
    rig_.Frame();
    const int32_t other = 1 - c.player;
    EXPECT_EQ(tvMatchPlayers[c.player].selectedBall, c.ball) << c.name;
    EXPECT_EQ(ModelOf(tvMatchPlayers[c.player].ballModel), c.own) << c.name;
    EXPECT_EQ(ModelOf(tvMatchPlayers[other].ballModel), c.other) << c.name;
    EXPECT_EQ(ModelOf(mt::kMarkerBallModel), c.marker) << c.name;
    EXPECT_EQ(ModelOf(mt::kViewBallModel), c.marker) << c.name;
    EXPECT_GT(tvModel_CountNodes(tvMatchPlayers[c.player].ballModel), 0) << c.name << ": the model is loaded";
    if (c.ball == 22) {
      bool told = false;
      for (const std::string& line : rig_.Log()) told = told || line.find("mdl/balls/missing/missing.bdl") != std::string::npos;
      EXPECT_TRUE(told) << c.name;
    }
  }
}

// A new club keeps the spin chosen on the spin control within the club's MinSpin / 100 ..
// MaxSpin / 100.
TEST_F(MatchHole, SpinStaysWithinTheNewClubsRange) {
  MatchPlayerRecord& p = tvMatchPlayers[0];
  ClubDataRow* putter = tvGameData.clubData.Get(p.clubData[matchrig::kPutterSlot]);
  ClubDataRow* driver = tvGameData.clubData.Get(p.clubData[matchrig::kDriverSlot]);
  ASSERT_NE(putter, nullptr);
  ASSERT_NE(driver, nullptr);
  putter->minSpin = -50, putter->maxSpin = 50;
  driver->minSpin = -150, driver->maxSpin = 250;
  ASSERT_EQ(p.currentSlot, matchrig::kDriverSlot);
  struct Case {
    int32_t slot;
    float chosen, kept;
  } cases[] = {{matchrig::kPutterSlot, 2.0f, 0.5f},   {matchrig::kDriverSlot, -3.0f, -1.5f},
               {matchrig::kPutterSlot, -0.2f, -0.2f}, {matchrig::kDriverSlot, 2.5f, 2.5f},
               {matchrig::kPutterSlot, -0.75f, -0.5f}};
  for (const Case& c : cases) {
    Rig::SetFloat(hud::kSpinContainer, hud::kSpinVerticalWord, c.chosen);
    Rig::SetFloat(hud::kSpinContainer, hud::kSpinSideWord, 7.0f);
    SelectClubSlot(c.slot);
    EXPECT_FLOAT_EQ(Rig::Float(hud::kSpinContainer, hud::kSpinVerticalWord), c.kept) << c.slot << " " << c.chosen;
    EXPECT_EQ(Rig::Float(hud::kSpinContainer, hud::kSpinSideWord), 7.0f) << "the side spin is the spin panel's";
  }
}

// The wind read-out of the equipped ball: its wind attribute's icon beside the text, the
// text moved aside and coloured by the icon, the cut the ball gives; without one, the
// plain white text.
TEST_F(MatchHole, WindReadOutByTheBallsWindAttribute) {
  // Attribute rows the sample does not have: wind resistance 1-5, a wind attribute with
  // another icon, all rating 0.8.
  GameTable<SecondaryAttributeRow>& attributes = tvGameData.secondaryAttributes;
  attributes.rows.resize(8);
  attributes.count = 8;
  const std::string folder = "TEX/cache/icons/ballAttributes/";
  for (int32_t id = 1; id <= 6; ++id) {
    SecondaryAttributeRow& a = attributes.rows[static_cast<size_t>(id)];
    a.attributeEffect = 6;
    a.attributeRating = 0.8f;
    const std::string icon = id <= 5 ? folder + "windResistance" + std::to_string(id) + ".tga" : "tex/cache/icons/gust.tga";
    tvStr_Assign(&a.icon, icon.c_str());
  }
  SetWindDirection(3.0f, 4.0f);
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    int32_t attribute;  // 0: none
    uint32_t colour;    // 0xAARRGGBB
  } cases[] = {
      {"no wind attribute", 0, kWhite},       {"resistance 1", 1, 0xFF64E6A0u}, {"resistance 2", 2, 0xFF7090FFu},
      {"resistance 3", 3, 0xFFFFB440u},       {"resistance 4", 4, 0xFFF060FFu}, {"resistance 5", 5, 0xFFFF5064u},
      {"another icon keeps the colour", 6, 0xFFFF5064u}, {"none again", 0, kWhite},
  };
  BallRow& ball = tvGameData.balls.rows[2];
  for (const Case& c : cases) {
    ball.secondaryAttributes[0] = c.attribute;
    EquipBallForPlayer(0, 2);
    rig_.Frame();
    const bool wind = c.attribute != 0;
    EXPECT_EQ(TextColour(mt::kWindText), c.colour) << c.name;
    EXPECT_EQ(TextOffsetX(mt::kWindText), wind ? 40.0f : 0.0f) << c.name;
    EXPECT_EQ(Rig::Shown(mt::kWindIcon), wind) << c.name;
    EXPECT_EQ(Rig::Shown(mt::kWindCut), wind) << c.name;
    EXPECT_EQ(Rig::Text(mt::kWindText), wind ? "4.0" : "5.0") << c.name;
    if (wind) {
      EXPECT_EQ(Rig::Text(mt::kWindCut), "-20%") << c.name;
    }
  }
}

// While the hole shows (the round runs the hole view): the wind arrow points where the wind
// blows as the shot camera looks and rises and falls by its window, the flag's wave frame
// runs at 30 x (0.5 + 0.2 x the wind strength) a second of the hole clock, and the flag
// element flutters by its phases.
TEST_F(MatchHole, WindArrowAndFlagsMoveWithTheWind) {
  rig_.Frame();
  ASSERT_TRUE(Rig::Active(matchid::kHoleView));
  EXPECT_EQ(Rig::Current(matchid::kRound), matchid::kHoleView);
  const int32_t channel = Rig::Word(kUpdateWindIndicatorId, kWindWaveChannelWord);
  ASSERT_GE(channel, 0) << "the hole view started the flag's wave";

  struct Case {
    float x, y, camera;
  } cases[] = {{3, 4, 0}, {-5, 0, 30}, {0, -2, -45}, {0, 0, 10}};
  for (const Case& c : cases) {
    SetWindDirection(c.x, c.y);
    tvObj_SetRotZ(kShotCameraNode, c.camera);
    rig_.Frame();
    const float want = tvWind.strength > 0 ? tvCalc_Atan2Deg(c.x, c.y) - c.camera : 0.0f;
    EXPECT_FLOAT_EQ(RotZ(mt::kArrowTurn), want) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(RotZ(mt::kArrowCopy), want) << c.x << ", " << c.y;
  }

  // Strength 5: the wave runs at 45 frames a second, 0.75 a frame of 1/60 s (modulo 20);
  // the next hole's scene starts the wave of its flag anew.
  SetWindDirection(3, 4);
  for (int32_t hole = 0; hole < 2; ++hole) {
    SCOPED_TRACE(hole);
    if (hole == 1) {
      RequestHoleModels(matchrig::kHole);
      SetupHoleScene(matchrig::kHole);
      rig_.Frames(2);
      ASSERT_TRUE(Rig::Active(matchid::kHoleView));
    }
    const int32_t wave = Rig::Word(kUpdateWindIndicatorId, kWindWaveChannelWord);
    ASSERT_NE(tvAnim_Channel(kFlagModel, wave), nullptr);
    rig_.Frame();
    const auto waveFrame = [&] {
      const AnimChannel* ch = tvAnim_Channel(kFlagModel, wave);
      return ch ? ch->frame : NAN;
    };
    int32_t advanced = 0;
    float before = waveFrame();
    for (int32_t i = 0; i < 30; ++i) {
      rig_.Frame();
      const float now = waveFrame();
      ASSERT_GE(now, 0.0f);
      ASSERT_LT(now, 20.0f);
      if (before < 18.5f && now > before) {
        EXPECT_NEAR(now - before, 0.75f, 1e-3f) << i;
        ++advanced;
      }
      before = now;
    }
    EXPECT_GE(advanced, 20) << "the flag waves frame after frame";
  }

  // The arrow rises over its window (here 1 s) by curve 43, then falls back when lowered.
  Rig::SetFloat(kUpdateWindIndicatorId, 10, 1.0f);
  Rig::SetWord(kUpdateWindIndicatorId, 11, 1);
  const auto height = [] {
    float x = 0, y = 0, z = 0;
    Rig::Position(guiwriter::holesceneobjects::kWindArrow, &x, &y, &z);
    return z;
  };
  float last = height();
  for (int32_t i = 0; i < 70; ++i) {
    rig_.Frame();
    EXPECT_GE(height(), last) << "rising, frame " << i;
    last = height();
  }
  EXPECT_FLOAT_EQ(last, tvObj_EvalAnim(43, 1.0f)) << "the top of the curve";
  EXPECT_GT(last, 0.5f);
  Rig::SetWord(kUpdateWindIndicatorId, 11, 0);
  for (int32_t i = 0; i < 70; ++i) {
    rig_.Frame();
    EXPECT_LE(height(), last) << "falling, frame " << i;
    last = height();
  }
  EXPECT_FLOAT_EQ(last, tvObj_EvalAnim(43, 0.0f)) << "the foot of the curve";

  // The flutter: this frame's angle from the phases it starts with, then each phase moves
  // on by (0.25 + 0.5 x 1.25) / 60.
  for (int32_t i = 0; i < 3; ++i) {
    float phases[6];
    for (int32_t k = 0; k < 6; ++k) phases[k] = Rig::Float(kUpdateFlagFlutterId, k);
    rig_.Frame();
    const float angle = 2 * tvCalc_SinTurns(phases[0] / 0.3f) + 4 * tvCalc_SinTurns(phases[2]) +
                        5 * tvCalc_SinTurns(phases[4] / 5.0f);
    EXPECT_FLOAT_EQ(RotZ(mt::kFlutterFlag), angle) << i;
    const float periods[3] = {0.3f, 1.0f, 5.0f};
    for (int32_t k = 0; k < 3; ++k) {
      float moved = phases[2 * k] + 0.875f / 60.0f;
      if (moved >= periods[k]) moved -= periods[k];
      EXPECT_NEAR(Rig::Float(kUpdateFlagFlutterId, 2 * k), moved, 1e-5f) << i << " phase " << k;
    }
  }
}

}  // namespace
