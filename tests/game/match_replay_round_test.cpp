// A replay's round on the match rig: the tee-off places the recorded shooter (scores, turn,
// the seat the user watches from, the recorded ball position, the recorded club and ball
// out of the spare rows) and the turn keeps that shooter; a stream that ends before its
// shot leaves the match for the screen the replay came from, and leaving ends the replay.
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "game/match/replay.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr const char* kMe = "us-east-1:me";
constexpr int32_t kShareScreen = 2248, kShareLeaveWord = 14;

class ReplayRound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    RelayNetDoor door;
    door.playerId = [] { return kMe; };
    tvRelayDoor_Install(door);
    rows_.resize(2);
    tvUser.shots = rows_.data();
    tvUser.shotCapacity = 2;
    tvUser.shotCount = 1;
    // The spare rows as the loader leaves them: the sample's driver (ClubPower 100) at level
    // 4 with a stale derived range, and the sample's first ball.
    GameDataTables& g = tvGameData;
    ASSERT_LT(static_cast<size_t>(g.clubData.count), g.clubData.rows.size());
    ASSERT_LT(static_cast<size_t>(g.balls.count), g.balls.rows.size());
    ClubDataRow& club = g.clubData.rows[static_cast<size_t>(g.clubData.count)];
    club = {};
    club.club = matchrig::kDriverClub;
    club.upgradeLevel = 4;
    club.clubPower = 60.0f;
    club.maxRange = -1.0f;
    g.balls.rows[static_cast<size_t>(g.balls.count)] = g.balls.rows[1];
    tvMatch.replayActive = 1;
  }
  void TearDown() override {
    tvUser.shots = nullptr;
    tvUser.shotCapacity = tvUser.shotCount = 0;
    for (ShotRow& r : rows_)
      for (DynString* t : {&r.shotId, &r.players[0].userId, &r.players[1].userId}) tvStr_Free(t);
    tvRelayDoor_Install(RelayNetDoor{});
  }
  // Row 0 loaded: player 0's id, who shot, both scores and where the recorded shot starts.
  void Load(const char* player0, int32_t taker, int32_t score0, int32_t score1, float x, float y) {
    ShotRow& r = rows_[0];
    tvStr_Assign(&r.shotId, "shot-1");
    tvStr_Assign(&r.players[0].userId, player0);
    tvStr_Assign(&r.players[1].userId, "us-east-1:rival");
    r.holeId = matchrig::kHole;
    r.shotTaker = taker;
    r.players[0].score = score0;
    r.players[1].score = score1;
    ReplayCursor* c = tvReplay_Cursor();
    ASSERT_NE(c, nullptr);
    c->row = 0;
    c->cursor = 1;
    c->ballStart[0] = x, c->ballStart[1] = y, c->ballStart[2] = 50.0f;
    // The recorded stream plays.
    MatchNetState* net = tvMatchNet_State();
    ASSERT_NE(net, nullptr);
    net->replayRunning = 1;
  }
  std::vector<ShotRow> rows_;
  matchrig::Rig rig_;
};

TEST_F(ReplayRound, TheShooterStandsWhereTheRecordedShotStarts) {
  struct Case {
    const char* player0;
    int32_t taker, score0, score1;
    int32_t seat, strokes0, strokes1;
    const char* what;
  } const cases[] = {
      {kMe, 1, 2, 3, 0, 2, 2, "the rival's third stroke, watched from the user's own seat 0"},
      {"US-EAST-1:ME", 0, 1, 4, 0, 0, 4, "the user's own drive: ids compare without case"},
      {"us-east-1:someone", 0, 5, 1, 1, 4, 1, "the user is player 1 of the stored match"},
  };
  const GameDataTables& g = tvGameData;
  const ClubRow* driver = g.clubs.Get(matchrig::kDriverClub);
  ASSERT_NE(driver, nullptr);
  const ClubTypeRow* type = g.clubTypes.Get(driver->clubType);
  ASSERT_NE(type, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.player0, c.taker, c.score0, c.score1, 1.5f, 20.0f);
    // Left by a realtime playoff before: the replay is a local round of the loaded kind.
    tvMatch.realtimeMatch = 1;
    tvMatch.distanceMode = 1;
    rig_.SetWord(shotglobals::kBlock, shotglobals::kKind, 3);
    PlaceReplayShooter();
    EXPECT_EQ(tvMatch.realtimeMatch, 0);
    EXPECT_EQ(tvMatch.distanceMode, 0);
    EXPECT_EQ(tvMatch.matchType, 3);
    EXPECT_EQ(tvMatch.currentPlayer, c.taker);
    EXPECT_EQ(tvMatch.localSeat, c.seat);
    EXPECT_EQ(tvMatchPlayers[0].holeStrokes, c.strokes0);
    EXPECT_EQ(tvMatchPlayers[1].holeStrokes, c.strokes1);
    const MatchPlayerRecord& p = tvMatchPlayers[c.taker];
    const MatchPlayerRecord& other = tvMatchPlayers[1 - c.taker];
    // Dropped onto the course from the recorded point.
    EXPECT_EQ(p.position[0], 1.5f);
    EXPECT_EQ(p.position[1], 20.0f);
    EXPECT_LT(p.position[2], 50.0f);
    EXPECT_EQ(other.position[0], 0.0f);
    EXPECT_EQ(other.position[1], 0.0f);
    EXPECT_EQ(p.selectedBall, g.balls.count);
    // The recorded club in its type's bag slot, its range derived from its power.
    const int32_t slot = type->bagSlot;
    EXPECT_EQ(p.currentSlot, slot);
    EXPECT_EQ(p.clubs[slot], matchrig::kDriverClub);
    EXPECT_EQ(p.levels[slot], 4);
    EXPECT_EQ(p.clubData[slot], g.clubData.count);
    const ClubDataRow& spare = g.clubData.rows[static_cast<size_t>(g.clubData.count)];
    EXPECT_FLOAT_EQ(spare.maxRange, type->smallestMaxRange + (type->maxRange - type->smallestMaxRange) * 0.6f);
  }
}

// The tee-off places the shooter and the turn's set-up keeps them: the recorded shooter
// plays the turn from the recorded point, not player 0 from the tee.
TEST_F(ReplayRound, TheTurnIsTheRecordedShootersFromTheRecordedPoint) {
  Load(kMe, 1, 1, 3, 1.0f, 30.0f);
  rig_.Enter(matchid::kTeeOff);
  rig_.Frames(240);
  ASSERT_TRUE(rig_.Active(matchid::kTurnSetUp));
  EXPECT_EQ(tvMatch.currentPlayer, 1);
  EXPECT_EQ(tvMatch.turnPlayer, 1);
  EXPECT_EQ(tvMatchPlayers[1].holeStrokes, 2);
  EXPECT_EQ(tvMatchPlayers[1].position[0], 1.0f);
  EXPECT_EQ(tvMatchPlayers[1].position[1], 30.0f);
  EXPECT_EQ(tvMatch.turnPromptMode, 0);
  // The recorded club stays in hand: no club is picked for an aim the stream has not played.
  const int32_t slot = tvMatchPlayers[1].currentSlot;
  ASSERT_TRUE(slot >= 0 && slot < kMatchBagSlots);
  EXPECT_EQ(tvMatchPlayers[1].clubs[slot], matchrig::kDriverClub);
}

// A stream that runs out before its shot: out of the match to the screen named, and the
// replay ends with the match. A stream still playing, or a shot in the air, stays.
TEST_F(ReplayRound, AStreamThatEndsBeforeItsShotLeavesAndTheReplayEnds) {
  Load(kMe, 1, 1, 3, 1.0f, 30.0f);
  rig_.Enter(matchid::kTeeOff);
  rig_.Frames(30);
  EXPECT_GT(rig_.Word(kShareScreen, kShareLeaveWord), 0);  // the round named a way out
  rig_.SetWord(kShareScreen, kShareLeaveWord, 1279);
  rig_.Frames(30);
  EXPECT_EQ(rig_.Entries(matchid::kLeaveMatch), 0);
  tvMatchNet_State()->replayRunning = 0;
  tvMatch.shotFired = 1;
  rig_.Frames(30);
  EXPECT_EQ(rig_.Entries(matchid::kLeaveMatch), 0);
  tvMatch.shotFired = 0;
  rig_.Frames(2);
  ASSERT_EQ(rig_.Entries(matchid::kLeaveMatch), 1);
  EXPECT_EQ(rig_.Word(matchid::kLeaveMatch, leaveword::kScreen), 1279);
  EXPECT_FALSE(tvReplay_Loaded());
  rig_.Frames(120);
  EXPECT_EQ(rig_.Current(matchid::kMatchContainer), 0);
  EXPECT_EQ(tvMatch.replayActive, 0);
  EXPECT_EQ(rig_.Word(kShareScreen, kShareLeaveWord), 0);
}

}  // namespace
