// A local match of two scripted players on the sample hole, on the match rig: the script
// plays each turn at its aiming without touches, the rig records the states entered, and a
// whole hole runs from the hole's content (2137) to the result (2215) with its turn order,
// winner and reveal, and a tie to its closest-to-the-pin playoff.
#include "matchrig/matchrig.h"

#include "HOST/settings.h"
#include "datawriter/datawriter.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/rewardburst.h"
#include "game/sim/flight.h"
#include "game/sim/holerun.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/data/tours.h"
#include "gui/state.h"
#include "render/actor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;

constexpr int32_t kFlightCameras[] = {2192, 2193, 2194, 2195};
constexpr int32_t kFlightLaunchCamera = 2192, kFlightPuttCamera = 2195;

// Shots on the sample hole from its tee, as the flight comes out: the driver aimed 60 % of
// the way to the pin stops on the fringe some 13 m short (anywhere from 51 % to 79 %); aimed
// 95 % of the way it pitches by the pin and rolls back down the green to some 37 m; the putter
// aimed three times past the pin drops from anywhere on the line up to 40 m, aimed at it it
// stops well short.
ScriptedShot Shot(int32_t slot, float power) {
  ScriptedShot s;
  s.slot = slot;
  s.power = power;
  return s;
}
const ScriptedShot kToTheFringe = Shot(matchrig::kDriverSlot, 0.6f), kRollsBack = Shot(matchrig::kDriverSlot, 0.95f),
                   kHoles = Shot(matchrig::kPutterSlot, 3.0f), kShortPutt = Shot(matchrig::kPutterSlot, 1.0f);

bool IsFlightCamera(int32_t id) { return std::find(std::begin(kFlightCameras), std::end(kFlightCameras), id) != std::end(kFlightCameras); }

std::string PathText(const std::vector<int32_t>& path) {
  std::string text;
  for (int32_t id : path) text += std::to_string(id) + " ";
  return text;
}

// Positions of id in the path, in order.
std::vector<size_t> Where(const std::vector<int32_t>& path, int32_t id) {
  std::vector<size_t> at;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == id) at.push_back(i);
  return at;
}

// The first position at or after from that holds id; npos when none.
size_t Next(const std::vector<int32_t>& path, size_t from, int32_t id) {
  for (size_t i = from; i < path.size(); ++i)
    if (path[i] == id) return i;
  return std::string::npos;
}

// The hole's winner by the decided rule: a holed player beats one not holed, fewer strokes
// win among the holed, equal strokes tie; in distance mode the nearer to the pin wins.
int32_t ExpectedWinner(bool distanceMode) {
  if (distanceMode) {
    const float a = Rig::PinDistance(0), b = Rig::PinDistance(1);
    return a < b ? 0 : b < a ? 1 : -1;
  }
  const bool a = Rig::Holed(0), b = Rig::Holed(1);
  if (a != b) return a ? 0 : 1;
  if (!a) return -1;
  const int32_t sa = Rig::Strokes(0), sb = Rig::Strokes(1);
  return sa < sb ? 0 : sb < sa ? 1 : -1;
}

class MatchLocal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  std::vector<matchrig::Launch> RealLaunches() const {
    std::vector<matchrig::Launch> real;
    for (const matchrig::Launch& l : rig_.Launches())
      if (tvShot_IsReal(l.kind)) real.push_back(l);
    return real;
  }
  // Frames until the state runs, at most limit; true when it does.
  bool RunUntil(int32_t state, int32_t limit) {
    for (int32_t f = 0; f < limit && !Rig::Active(state); ++f) rig_.Frame();
    return Rig::Active(state);
  }
  Rig rig_;
};

// Each turn plays the script's next shot once it reaches its aiming: the shot's club, its
// target power of the way to the pin, launched as a release (kind 115) by the current player,
// then the shot start and the flight. A turn beyond the script is left alone.
TEST_F(MatchLocal, ScriptPlaysEachTurnAtItsAiming) {
  ScriptedShot putt;
  putt.slot = matchrig::kPutterSlot;
  putt.power = 0.5f;
  rig_.Script({kToTheFringe, putt});
  struct Turn {
    const char* name;
    int32_t player, club;
    float power;
  } turns[] = {
      {"Ann drives 60 % of the way", 0, matchrig::kDriverClub, 0.6f},
      {"Ben putts half the way", 1, matchrig::kPutterClub, 0.5f},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.name);
    // As the fade and the tee-off leave a turn: the turn player, a shot not yet simulated.
    tvMatch.currentPlayer = tvMatch.turnPlayer = t.player;
    tvFlight_ClearOnceOnly();
    rig_.ClearLaunches();
    rig_.ClearStatePath();
    rig_.Enter(matchid::kTurnBanner);
    // Where the turn's set-up leaves the ball: the shot starts there.
    ASSERT_TRUE(RunUntil(matchid::kTurn, 20 * 60)) << PathText(rig_.StatePath());
    const MatchPlayerRecord& p = tvMatchPlayers[t.player];
    const float* pin = tvPinTarget.geometry.point;
    const float want[2] = {p.position[0] + (pin[0] - p.position[0]) * t.power, p.position[1] + (pin[1] - p.position[1]) * t.power};
    const float from[3] = {p.position[0], p.position[1], p.position[2]};  // the flight moves the ball on
    ASSERT_TRUE(RunUntil(matchid::kBallInFlight, 20 * 60)) << PathText(rig_.StatePath());
    const std::vector<matchrig::Launch> real = RealLaunches();
    ASSERT_EQ(real.size(), 1u);
    EXPECT_EQ(real[0].kind, 115);
    EXPECT_EQ(real[0].player, t.player);
    EXPECT_EQ(real[0].input.clubId, t.club);
    EXPECT_NEAR(real[0].target[0], want[0], 1e-3f);
    EXPECT_NEAR(real[0].target[1], want[1], 1e-3f);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(real[0].input.ball[i], from[i]) << i;
    // The road: banner, turn, pre-aim, shot start, flight, in this order.
    const std::vector<int32_t>& path = rig_.StatePath();
    size_t at = 0;
    for (int32_t id : {matchid::kTurnBanner, matchid::kTurn, matchid::kPreAim, matchid::kShotStart, matchid::kBallInFlight}) {
      at = Next(path, at, id);
      ASSERT_NE(at, std::string::npos) << id << " after the states before it: " << PathText(path);
    }
    EXPECT_FALSE(Rig::Active(matchid::kTurn));
  }
  EXPECT_EQ(rig_.ScriptPlayed(), 2);

  // The script is used up: the next turn waits at its aiming.
  tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
  rig_.ClearLaunches();
  rig_.Enter(matchid::kTurnBanner);
  ASSERT_TRUE(RunUntil(matchid::kPreAim, 20 * 60));
  rig_.Frames(120);
  EXPECT_TRUE(RealLaunches().empty());
  EXPECT_TRUE(Rig::Active(matchid::kTurn));
}

// A shot without a slot takes the putter where its club type's range (MaxRange 30) reaches
// the aim, else the driver; its target lies power of the way there, on the ground.
TEST_F(MatchLocal, ScriptedShotTakesTheClubByTheDistance) {
  MatchPlayerRecord& p = tvMatchPlayers[0];
  tvMatch.currentPlayer = 0;
  const float* pin = tvPinTarget.geometry.point;
  struct Case {
    float fromPin, power;
    int32_t slot;
  } cases[] = {{29.5f, 1.0f, matchrig::kPutterSlot}, {30.5f, 1.0f, matchrig::kDriverSlot}, {12.0f, 3.0f, matchrig::kPutterSlot},
               {80.0f, 0.5f, matchrig::kDriverSlot}};
  for (const Case& c : cases) {
    p.position[0] = pin[0];
    p.position[1] = pin[1] - c.fromPin;
    ScriptedShot shot;
    shot.power = c.power;
    int32_t slot = -2;
    float target[3] = {};
    ASSERT_TRUE(ScriptedShotTarget(shot, &slot, target)) << c.fromPin;
    EXPECT_EQ(slot, c.slot) << c.fromPin;
    EXPECT_NEAR(target[1], p.position[1] + c.fromPin * c.power, 1e-3f) << c.fromPin;
    EXPECT_NEAR(target[0], pin[0], 1e-3f) << c.fromPin;
  }
}

// The recorder notes every entry of a match state in order, a state entered again again,
// and nothing for the passes a state only runs on.
TEST_F(MatchLocal, StatePathHoldsEveryEntryInOrder) {
  constexpr int32_t kLanding = hud::kLandingGroup + 1;
  rig_.ClearStatePath();
  tvState_RequestSwitch(hud::kBannerGroup, hud::kTurnBanner);
  rig_.Frames(60);
  tvState_RequestSwitch(hud::kLandingGroup, kLanding);
  rig_.Frames(90);  // the banner closes itself after 2 s
  EXPECT_FALSE(Rig::Active(hud::kTurnBanner));
  tvState_RequestSwitch(hud::kBannerGroup, hud::kTurnBanner);
  rig_.Frames(10);
  const std::vector<int32_t> want = {hud::kTurnBanner, kLanding, hud::kTurnBanner};
  EXPECT_EQ(rig_.StatePath(), want) << PathText(rig_.StatePath());
}

// ---- The whole hole (waits for the match flow's states) ----

// Ann reaches the fringe, Ben rolls back down the green; Ann's putt drops, Ben's stops short:
// equal strokes, and the hole is the holed player's. Each flight plays back through its
// camera phases, the turn passes through the fade, and the result reveals the winner's prize
// as a coin burst.
TEST_F(MatchLocal, TwoScriptedPlayersPlayTheHoleToTheResult) {
  Rig::SetUpLocalMatch();
  rig_.Script({kToTheFringe, kRollsBack, kHoles, kShortPutt, kShortPutt, kShortPutt});
  rig_.ClearStatePath();
  rig_.ClearLaunches();
  rig_.Enter(matchid::kHoleLoad);
  ASSERT_TRUE(RunUntil(matchid::kMatchResult, 240 * 60)) << PathText(rig_.StatePath());
  const std::vector<int32_t>& path = rig_.StatePath();
  SCOPED_TRACE(PathText(path));

  // The road into the hole, then the turns, each set up before its banner.
  size_t at = 0;
  for (int32_t id :
       {matchid::kHoleLoad, matchid::kPlayerSetUp, matchid::kTeeOff, matchid::kTurnSetUp, matchid::kTurnBanner}) {
    at = Next(path, at, id);
    ASSERT_NE(at, std::string::npos) << id;
  }
  // Turn order: the players take turns while neither has won the hole; Ann's holed putt
  // leaves Ben, one stroke behind, one more shot.
  const std::vector<matchrig::Launch> real = RealLaunches();
  ASSERT_EQ(real.size(), 4u);
  for (size_t k = 0; k < real.size(); ++k) EXPECT_EQ(real[k].player, static_cast<int32_t>(k % 2)) << k;
  EXPECT_EQ(real[2].input.clubId, matchrig::kPutterClub);
  EXPECT_EQ(Rig::Strokes(0), 2);
  EXPECT_EQ(Rig::Strokes(1), 2);
  EXPECT_TRUE(Rig::Holed(0));
  EXPECT_FALSE(Rig::Holed(1));
  // Each flight: 2191, a first camera phase (2192 for a drive, which goes on to 2193 or
  // 2194; 2195 for a putt), then the shot's end 2202 and the turn decision 2204.
  const std::vector<size_t> flights = Where(path, matchid::kBallInFlight);
  ASSERT_EQ(flights.size(), 4u);
  for (size_t k = 0; k < flights.size(); ++k) {
    const size_t f = flights[k];
    size_t camera = f + 1;
    while (camera < path.size() && !IsFlightCamera(path[camera])) ++camera;
    ASSERT_LT(camera, path.size()) << k;
    const bool putt = real[k].input.clubId == matchrig::kPutterClub;
    EXPECT_EQ(path[camera], putt ? kFlightPuttCamera : kFlightLaunchCamera) << k;
    if (!putt) {
      size_t second = camera + 1;
      while (second < path.size() && !IsFlightCamera(path[second]) && path[second] != matchid::kShotEnded) ++second;
      ASSERT_LT(second, path.size()) << k;
      EXPECT_TRUE(path[second] == 2193 || path[second] == 2194) << k << ": " << path[second];
    }
    const size_t ended = Next(path, camera, matchid::kShotEnded);
    ASSERT_NE(ended, std::string::npos) << k;
    EXPECT_NE(Next(path, ended, matchid::kNextTurn), std::string::npos) << k;
  }
  // Between the turns: the fade, then the tee-off and the set-up of the next turn; after
  // Ben's second the hole ends.
  for (size_t k = 0; k + 1 < flights.size(); ++k) {
    const size_t fade = Next(path, flights[k], matchid::kFadeThenSwitch);
    ASSERT_NE(fade, std::string::npos) << k;
    EXPECT_LT(fade, flights[k + 1]) << k;
    const size_t teeOff = Next(path, fade, matchid::kTeeOff);
    EXPECT_LT(teeOff, flights[k + 1]) << k;
    EXPECT_LT(Next(path, teeOff, matchid::kTurnSetUp), flights[k + 1]) << k;
  }
  EXPECT_EQ(Where(path, matchid::kTurnSetUp).size(), flights.size()) << "one set-up a turn";
  const size_t finished = Next(path, flights.back(), matchid::kHoleFinished);
  ASSERT_NE(finished, std::string::npos);
  EXPECT_LT(finished, Next(path, finished, matchid::kMatchResult));

  // The winner, by the rule and as the player sees it.
  rig_.Frame();
  EXPECT_EQ(Rig::HoleWinnerIndex(), ExpectedWinner(false));
  EXPECT_EQ(Rig::HoleWinnerIndex(), 0);
  // The reveal: the prize pot bursts into the tour's prize in coins, flying to the winner's
  // (the local player's) side, at the end of its window (2.75 s + 0.375 s).
  const int32_t* actors = tvHandler_StateAtLeast(kRewardActorRoot, 8);
  ASSERT_NE(actors, nullptr);
  const int32_t bursts = actors[5];
  rig_.Frames(3 * 60 + 15);
  ASSERT_EQ(actors[5], bursts + 1) << "the prize pot burst once";
  const int32_t* burst = tvHandler_StateAtLeast(actors[2], 18);
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst[8], tvTours.tours.Get(tvMatch.tour)->prize) << "the tour's prize in coins";
  EXPECT_EQ(burst[10], 3306) << "to the local player's side";
  rig_.Frames(2 * 60);
  EXPECT_TRUE(Rig::Active(matchid::kMatchResult)) << "a winner's result stays until the player leaves";
  EXPECT_EQ(Where(rig_.StatePath(), matchid::kNextHole).size(), 0u);
}

// Both reach the fringe and hole their putts: a tie. The result leads to the playoff hole,
// played closest to the pin from the tee: each player shoots once, the nearer to the pin wins.
TEST_F(MatchLocal, ATieGoesToTheClosestToThePinPlayoff) {
  Rig::SetUpLocalMatch();
  rig_.Script({kToTheFringe, kToTheFringe, kHoles, kHoles, kRollsBack, kToTheFringe});
  rig_.ClearStatePath();
  rig_.ClearLaunches();
  rig_.Enter(matchid::kHoleLoad);
  ASSERT_TRUE(RunUntil(matchid::kMatchResult, 240 * 60)) << PathText(rig_.StatePath());
  rig_.Frame();
  EXPECT_TRUE(Rig::Holed(0));
  EXPECT_TRUE(Rig::Holed(1));
  EXPECT_EQ(Rig::HoleWinnerIndex(), -1);
  EXPECT_EQ(Rig::HoleWinnerIndex(), ExpectedWinner(false));

  // The tie's reveal lasts 4 s, then the playoff hole: its content, in distance mode.
  const size_t firstResult = rig_.StatePath().size();
  bool distanceModeAtLoad = false;
  for (int32_t f = 0; f < 240 * 60; ++f) {
    rig_.Frame();
    const std::vector<int32_t>& path = rig_.StatePath();
    if (!distanceModeAtLoad && Next(path, firstResult, matchid::kHoleLoad) != std::string::npos)
      distanceModeAtLoad = tvMatch.distanceMode == 1;
    if (Next(path, firstResult, matchid::kMatchResult) != std::string::npos) break;
  }
  const std::vector<int32_t>& path = rig_.StatePath();
  SCOPED_TRACE(PathText(path));
  EXPECT_TRUE(distanceModeAtLoad);
  size_t at = Where(path, matchid::kMatchResult).front();
  for (int32_t id : {matchid::kNextHole, matchid::kHoleLoad, matchid::kTeeOff, matchid::kClosestIntro,
                     matchid::kTurnBanner, matchid::kBallInFlight, matchid::kBallInFlight, matchid::kHoleFinished,
                     matchid::kMatchResult}) {
    at = Next(path, at + 1, id);
    ASSERT_NE(at, std::string::npos) << id;
  }
  // The playoff is the scene hole again: the tour's first course has no other par-3 hole.
  EXPECT_EQ(tvMatch.holeId, datawriter::samplematch::kSceneHole);
  const std::vector<matchrig::Launch> real = RealLaunches();
  ASSERT_EQ(real.size(), 6u);
  EXPECT_EQ(real[4].player, 0);
  EXPECT_EQ(real[5].player, 1);
  rig_.Frame();
  // Ann's ball rolled back to some 37 m, Ben's stopped 13 m short: Ben is nearer.
  EXPECT_LT(Rig::PinDistance(1), Rig::PinDistance(0));
  EXPECT_EQ(Rig::HoleWinnerIndex(), 1);
  EXPECT_EQ(Rig::HoleWinnerIndex(), ExpectedWinner(true));
}

// The turn passes through the fade: its target is the fully-faded level, and the tee-off of
// the next turn comes only once the level has moved there, not in the fade's first pass.
TEST_F(MatchLocal, TheTurnWaitsForTheFade) {
  Rig::SetUpLocalMatch();
  rig_.Script({kToTheFringe, kToTheFringe});
  rig_.Enter(matchid::kHoleLoad);
  ASSERT_TRUE(RunUntil(matchid::kFadeThenSwitch, 120 * 60)) << PathText(rig_.StatePath());
  EXPECT_GT(Rig::FadeTarget(), 0.0f);
  const size_t teeOffs = Where(rig_.StatePath(), matchid::kTeeOff).size();
  int32_t frames = 0;
  while (Rig::Active(matchid::kFadeThenSwitch) && frames < 10 * 60) {
    rig_.Frame();
    ++frames;
  }
  EXPECT_GT(frames, 1) << "the fade took no time";
  EXPECT_EQ(Where(rig_.StatePath(), matchid::kTeeOff).size(), teeOffs + 1);
  EXPECT_EQ(tvMatch.currentPlayer, 1);
}

// The match run starts its local match with the players set up from the set-up record, as
// a match's start does: the turn panels and the result show Ann and Ben by name.
TEST_F(MatchLocal, TheMatchRunSetsItsPlayersUpByName) {
  for (MatchPlayerRecord& p : tvMatchPlayers) tvStr_SetEmpty(&p.name);
  host::Settings_Set("debug.match_run", "1");
  HoleRun_Reset();
  rig_.Enter(matchid::kMatchContainer);
  for (int32_t i = 0; i < 3 && std::string(tvStr_Text(&tvMatchPlayers[0].name)).empty(); ++i) {
    MatchRun_Step();
    rig_.Frame();
  }
  host::Settings_Set("debug.match_run", "0");
  HoleRun_Reset();
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Ann");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Ben");
}

}  // namespace
