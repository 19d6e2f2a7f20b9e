// The turn (2153 and its clock, 2173, 2174, 2287) and the camera flights of a turn
// (2157-2164, 2832): the clock's pure steps first, then the states on the match rig.
#include "game/match/matchstates.h"

#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/turnclock.h"

#include <gtest/gtest.h>

#include <cmath>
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

class BallsLeftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tvGameData.balls.rows.assign(8, BallRow{});
    tvGameData.balls.count = 8;
    tvGameData.balls.rows[3].ballPackQuantity = 10;
    tvGameData.balls.rows[5].ballPackQuantity = 0;
    tvMatchRecords_Reset();
  }
  void TearDown() override {
    tvGameData.balls = {};
    tvMatchRecords_Reset();
  }
};

// The HUD shows the balls of the pack being used up: whole packs before it are not counted.
TEST_F(BallsLeftTest, PacksBeforeTheCurrentOneAreNotCounted) {
  struct Case {
    int32_t ball, count, left;
  } const cases[] = {{3, 25, 5}, {3, 30, 10}, {3, 10, 10}, {3, 1, 1}, {3, 11, 1}, {5, 7, 1}};
  for (const Case& c : cases) {
    tvMatchHud.ballsLeftRefresh = 0;
    ShowBallsLeftInPack(c.ball, c.count, 1);
    EXPECT_EQ(tvMatchHud.ballsLeft, c.left) << "ball " << c.ball << " x " << c.count;
    EXPECT_EQ(tvMatchHud.ballsLeftShow, 1);
    EXPECT_EQ(tvMatchHud.ballsLeftRefresh, 1);
  }
  // No ball, no count, or a ball outside the table: the HUD is left alone.
  const std::pair<int32_t, int32_t> refused[] = {{0, 5}, {3, 0}, {-1, 5}, {8, 5}, {99999, 5}};
  for (const auto& [ball, count] : refused) {
    tvMatchHud.ballsLeft = -7;
    tvMatchHud.ballsLeftRefresh = 0;
    ShowBallsLeftInPack(ball, count, 1);
    EXPECT_EQ(tvMatchHud.ballsLeft, -7) << ball << " x " << count;
    EXPECT_EQ(tvMatchHud.ballsLeftRefresh, 0);
  }
}

}  // namespace
