// The turn set-up (2141) in a two-player local match on the match rig: it opens every turn
// of the hole, so each turn starts with the turn player's panel in yellow and only that
// player's ball on the course, a player's first turn from the tee, and the strokes and the
// turn order the earlier turns left; only a fresh start (a golden-shot attempt, a replay)
// takes the turn back to player 0 on the tee.
#include "matchrig/matchrig.h"

#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/wind.h"
#include "game/match/matchstates.h"
#include "game/sim/ground.h"
#include "game/sim/holerun.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using matchrig::Rig;

constexpr uint32_t kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;  // AARRGGBB
// The players' panels: name, clan name and stroke count, player 0 first.
constexpr int32_t kPanelTexts[2][3] = {{3578, 3580, 3581}, {3606, 3608, 3609}};

uint32_t TextColour(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjText ? tvObj_Field<uint32_t>(o, objfield::kTextColour) : 0;
}

ScriptedShot Shot(int32_t slot, float power) {
  ScriptedShot s;
  s.slot = slot;
  s.power = power;
  return s;
}

// What the player sees as a turn begins.
struct TurnSeen {
  int32_t player = -1;
  int32_t setUps = 0;  // entries of the turn set-up so far
  uint32_t colour[2][3] = {};
  bool ballShown[2] = {};
  float position[2][3] = {};
  float ballAt[2][3] = {};
  std::string strokes[2];
};

class MatchTurnSetUp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  Rig rig_;
};

// Ann drives to the fringe, Ben's drive rolls back down the green, Ann's putt drops and Ben's
// stops short: four turns, each opened by the set-up.
TEST_F(MatchTurnSetUp, EveryTurnOpensWithTheTurnPlayerShownAndTheHoleSoFarKept) {
  Rig::SetUpLocalMatch();
  rig_.Script({Shot(matchrig::kDriverSlot, 0.6f), Shot(matchrig::kDriverSlot, 0.95f), Shot(matchrig::kPutterSlot, 3.0f),
               Shot(matchrig::kPutterSlot, 1.0f)});
  rig_.ClearStatePath();
  rig_.Enter(matchid::kHoleLoad);

  std::vector<TurnSeen> turns;
  int32_t turnFrames = 0, turnFramesWithoutSetUp = 0, flightFramesWithSetUp = 0;
  for (int32_t f = 0; f < 240 * 60 && !Rig::Active(matchid::kMatchResult); ++f) {
    const int32_t turnsBefore = Rig::Entries(matchid::kTurn);
    rig_.Frame();
    if (Rig::Active(matchid::kTurn)) {
      ++turnFrames;
      // The leave button's holder shows while the set-up is in a pass.
      if (Rig::Word(matchid::kTurnSetUp, 2) == 0) ++turnFramesWithoutSetUp;
    }
    if (Rig::Active(matchid::kBallInFlight) && Rig::Active(matchid::kTurnSetUp)) ++flightFramesWithSetUp;
    if (Rig::Entries(matchid::kTurn) == turnsBefore) continue;
    TurnSeen t;
    t.player = tvMatch.currentPlayer;
    t.setUps = Rig::Entries(matchid::kTurnSetUp);
    for (int32_t n = 0; n < 2; ++n) {
      const MatchPlayerRecord& p = tvMatchPlayers[n];
      for (int32_t k = 0; k < 3; ++k) t.colour[n][k] = TextColour(kPanelTexts[n][k]);
      t.ballShown[n] = Rig::Shown(p.ballObject);
      for (int32_t k = 0; k < 3; ++k) t.position[n][k] = p.position[k];
      Rig::Position(p.ballObject, &t.ballAt[n][0], &t.ballAt[n][1], &t.ballAt[n][2]);
      t.strokes[n] = Rig::Text(kPanelTexts[n][2]);
    }
    turns.push_back(t);
  }
  ASSERT_GE(turns.size(), 4u);
  EXPECT_GT(turnFrames, 0);
  EXPECT_EQ(turnFramesWithoutSetUp, 0) << "the set-up runs for the whole turn";
  EXPECT_EQ(flightFramesWithSetUp, 0) << "the flight closes it";

  // The tee as the turn's set-up stands a ball on it.
  const HoleRow* row = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(row, nullptr);
  float tee[3];
  DropPointToGround(tee, row->tee[0], row->tee[1], row->tee[2], tvShotPhysics.ballRadius);

  // Ann, Ben, Ann, Ben; Ann's strokes before each turn, then Ben's, as the panels show them.
  struct Want {
    int32_t player;
    const char* strokes[2];
  } const want[] = {{0, {"0 strokes", "0 strokes"}},
                    {1, {"1 stroke", "0 strokes"}},
                    {0, {"1 stroke", "1 stroke"}},
                    {1, {"2 strokes", "1 stroke"}}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("turn " + std::to_string(i + 1));
    const TurnSeen& t = turns[i];
    EXPECT_EQ(t.setUps, static_cast<int32_t>(i + 1)) << "one set-up a turn";
    EXPECT_EQ(t.player, want[i].player);
    for (int32_t n = 0; n < 2; ++n) {
      const bool turn = n == want[i].player;
      for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(t.colour[n][k], turn ? kYellow : kWhite) << "player " << n << " text " << k;
      EXPECT_EQ(t.ballShown[n], turn) << "player " << n;
      EXPECT_EQ(t.strokes[n], want[i].strokes[n]) << "player " << n;
    }
    // The turn player's ball stands where its record lies.
    const int32_t p = want[i].player;
    for (int32_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(t.ballAt[p][k], t.position[p][k]) << k;
  }
  // Each player's first turn is from the tee; Ann's ball stays where her drive stopped while
  // Ben plays from the tee.
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(turns[0].position[0][k], tee[k]) << k;
    EXPECT_FLOAT_EQ(turns[1].position[1][k], tee[k]) << k;
  }
  EXPECT_GT(turns[1].position[0][1], tee[1] + 50.0f) << "Ann's ball lies up the hole";
  EXPECT_FLOAT_EQ(turns[2].position[0][1], turns[1].position[0][1]) << "and is played from there";
  // Ann's holed putt leaves Ben one more shot, and the hole ends.
  EXPECT_EQ(turns.size(), 4u);
  EXPECT_TRUE(Rig::Active(matchid::kMatchResult));
  EXPECT_EQ(Rig::Strokes(0), 2);
  EXPECT_EQ(Rig::Strokes(1), 2);
}

// The set-up's local start (player 0 to play from the tee, its strokes cleared) by the turn
// it opens: a local match's later turn keeps the turn order and the strokes; a golden-shot
// attempt after another starts afresh in the event's wind; a replay's turn is the shooter's
// whom its tee-off placed, where it placed them.
TEST_F(MatchTurnSetUp, TheLocalStartHoldsOnlyWhereATurnStartsAfresh) {
  const HoleRow* row = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(row, nullptr);
  const float up[2] = {row->tee[0], row->tee[1] + 60.0f};  // where player 0's first shot lies
  struct Case {
    const char* name;
    int32_t matchType, replay;
    bool fresh;
  } const cases[] = {
      {"a local match's later turn", 2, 0, false},
      {"a golden-shot attempt after another", 6, 0, true},
      {"a replay", 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig::SetUpLocalMatch();
    tvMatch.matchType = c.matchType;
    tvMatch.replayActive = c.replay;
    tvGoldenShotWind[0] = 3.0f, tvGoldenShotWind[1] = -4.0f;
    tvWind = {};
    MatchPlayerRecord& a = tvMatchPlayers[0];
    a.holeStrokes = a.matchStrokes = 1;
    a.position[0] = up[0], a.position[1] = up[1];
    tvMatch.currentPlayer = tvMatch.turnPlayer = 1;
    rig_.Enter(matchid::kTurnSetUp);
    ASSERT_TRUE(Rig::Active(matchid::kTurnSetUp));
    EXPECT_EQ(tvMatch.currentPlayer, c.fresh ? 0 : 1);
    EXPECT_EQ(tvMatch.turnPlayer, c.fresh ? 0 : 1);
    EXPECT_EQ(a.holeStrokes, c.fresh ? 0 : 1);
    EXPECT_FLOAT_EQ(a.position[0], c.fresh ? row->tee[0] : up[0]);
    EXPECT_FLOAT_EQ(a.position[1], c.fresh ? row->tee[1] : up[1]);
    const bool eventWind = c.matchType == 6;
    EXPECT_EQ(tvWind.direction[0], eventWind ? 3.0f : 0.0f);
    EXPECT_EQ(tvWind.direction[1], eventWind ? -4.0f : 0.0f);
    tvState_RequestSwitch(matchid::kMatchContainer, 0);
    rig_.Frame();
  }
  tvMatch.replayActive = 0;
}

}  // namespace
