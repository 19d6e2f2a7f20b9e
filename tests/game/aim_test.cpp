// The hole's target geometry (pin, aim point, full-shot landing point) and the wind
// with the two animations it drives.
#include "game/data/aim.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/wind.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

namespace {

// Ball position, targets and wind are globals that the functions under test read and write, so
// each test starts from reset values and leaves nothing behind for the next.
class Aim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvMatchPlayers_Reset();
    tvAimTarget = {};
    tvPinTarget = {};
    tvWind = {};
  }
  // The club range test fills the game data and equipment globals, so they are cleared here along
  // with the strings. The heap itself stays, because it is created once for the suite.
  void TearDown() override {
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvEquipmentAttributes = {};
    tvStr_ResetHeap();
  }
  // Places player 0's ball. The aim functions take no ball argument, and the expected distances
  // are measured from this position.
  static void Ball(float x, float y, float z) {
    float* p = tvMatchPlayers[0].position;
    p[0] = x, p[1] = y, p[2] = z;
  }
};

TEST_F(Aim, DistanceTextIsTheThreeDimensionalDistance) {
  struct Case {
    float ball[3], pin[3];
    const char* text;
  } cases[] = {
      {{0, 0, 0}, {30, 0, 4}, "30.3m"},   // 30 m away and 4 m higher
      {{0, 0, 0}, {0, 120, 0}, "120.0m"},
      {{10, 10, 2}, {10, 10, 2}, "0.0m"},  // on the pin
  };
  for (const Case& c : cases) {
    Ball(c.ball[0], c.ball[1], c.ball[2]);
    for (int k = 0; k < 3; ++k) tvPinTarget.geometry.point[k] = c.pin[k];
    UpdateAimDistanceText();
    EXPECT_STREQ(tvAim_DistanceText(), c.text);
  }
  // These two checks depend on the last case of the loop, which leaves ball and pin on the same
  // point. A direction cannot be normalised from a zero offset, so a fixed up vector is expected
  // instead.
  EXPECT_EQ(tvPinTarget.geometry.distance, 0.0f);
  EXPECT_EQ(tvPinTarget.geometry.direction[2], 1.0f) << "a zero offset points up";
}

TEST_F(Aim, PinWithoutAModelNodeIsTheOrigin) {
  // A non-zero start value shows that the missing node really resets the point.
  tvPinTarget.geometry.point[0] = 7;
  testkit::LogCapture log;
  SetPinPosition(0);
  EXPECT_TRUE(log.Contains("no pin position found in model for index 0!"));
  EXPECT_EQ(tvPinTarget.geometry.point[0], 0.0f);
  EXPECT_FLOAT_EQ(tvPinTarget.cupRadius, 0.11f * kWorldScale);
  EXPECT_EQ(tvPinTarget.secondRadius, 0.017f);
}

TEST_F(Aim, AimTargetGeometryAndDefaultAim) {
  Ball(0, 0, 1);
  SetAimTarget(10, 0, 4);
  const AimTarget& a = tvAimTarget;
  // The target is 10 away and 3 above the ball: the flat point takes the ball's height 1 and gives
  // 10, while the full distance is sqrt(100 + 9) = 10.4403.
  EXPECT_EQ(a.heightDifference, 3.0f);
  EXPECT_NEAR(a.heading, -90.0f, 1e-4f);
  EXPECT_EQ(a.geometry.flatPoint[2], 1.0f);
  EXPECT_EQ(a.geometry.flatDistance, 10.0f);
  EXPECT_NEAR(a.geometry.distance, 10.4403f, 1e-3f);

  tvPinTarget.geometry.point[0] = 30, tvPinTarget.geometry.point[2] = 4;
  struct Case {
    float lie, x, z;
  } cases[] = {{5, 30, 4}, {1, 24, 1}};  // on the green the aim stays on the pin
  // With lie 1 the aim comes to 24 of the 30 m, and its height is the ball's 1 instead of the
  // pin's 4. The reference a sees each new aim because it is bound to the global.
  for (const Case& c : cases) {
    tvMatchPlayers[0].lieSurface = c.lie;
    AimAtPin();
    EXPECT_FLOAT_EQ(a.geometry.point[0], c.x) << c.lie;
    EXPECT_FLOAT_EQ(a.geometry.point[2], c.z) << c.lie;
  }
}

TEST_F(Aim, ShotTargetIsClampedToTheClubsRange) {
  ASSERT_EQ(tvDoc_LoadText(0, R"({
    "ClubType":[{"id":1,"BagSlot":0,"Enabled":1,"MinRange":2,"SmallestMaxRange":20,"MaxRange":20},
                {"id":2,"BagSlot":1,"Enabled":1,"MinRange":10,"SmallestMaxRange":50,"MaxRange":100}],
    "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2}],
    "ClubData":[{"id":1,"Club":1,"ClubPower":100},{"id":2,"Club":2,"ClubPower":100,"OverPowerMeters":20}]})"), 1);
  LoadEquipmentTables();
  tvDoc_Close(0);
  // The third value, 3.7, counts by its whole part: the overpower case expects 100 + 20 + 3 = 123.
  tvEquipmentAttributes = {0, 1.0f, 3.7f, 1.0f, 0.0f, 1.0f, 1.0f};
  Ball(0, 0, 0);
  // The point moves along the line from the ball until its distance fits the club type's range, so
  // (0, 150) becomes (0, 100) and (5, 0) becomes (10, 0).
  struct Case {
    const char* name;
    float x, y;
    int club, row, overpower;
    float wantX, wantY;
  } cases[] = {
      {"inside the range", 40, 0, 2, 2, 0, 40, 0},
      {"nearer than the minimum", 5, 0, 2, 2, 0, 10, 0},
      {"beyond the maximum", 0, 150, 2, 2, 0, 0, 100},
      {"overpower adds distance and the whole bonus", 0, 150, 2, 2, 1, 0, 123},
      {"the putter's type", 30, 0, 1, 1, 0, 20, 0},
      {"the putter's minimum", 1, 0, 1, 1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    float out[3] = {};
    ComputeShotTargetPoint(out, c.x, c.y, 0, c.club, c.row, c.overpower);
    EXPECT_NEAR(out[0], c.wantX, 1e-3f) << c.name;
    EXPECT_NEAR(out[1], c.wantY, 1e-3f) << c.name;
  }
  tvEquipmentAttributes.rangeFactor = 0.5f;
  float out[3] = {};
  ComputeShotTargetPoint(out, 150, 0, 0, 2, 2, 0);
  EXPECT_NEAR(out[0], 50, 1e-3f) << "the range factor scales the maximum";
}

TEST_F(Aim, WindStrengthAndItsAnimations) {
  SetWindDirection(3, 4);
  EXPECT_EQ(tvWind.strength, 5.0f);
  EXPECT_FLOAT_EQ(tvWind.unit[0], 0.6f);
  EXPECT_EQ(tvWind.direction[2], 0.0f);

  SetWindDirection(0, 0);
  EXPECT_EQ(tvWind.strength, 0.0f);
  // The frame wraps at 20: 2 x 15 = 30 comes back as 10, while 15 and 7.5 stay as they are.
  struct Case {
    float t, frame;
  } waves[] = {{1, 15}, {2, 10}, {0.5f, 7.5f}};  // wind 0 still waves at T x 15
  for (const Case& c : waves) EXPECT_NEAR(tvWind_WaveFrame(c.t), c.frame, 1e-4f) << c.t;

  // The calm steps must come before the wind is set below, since they check that the phases in the
  // even words hold still.
  float words[6] = {0.1f, 0, 0.2f, 0, 0.3f, 0};
  float first = tvWind_StepFlutter(words, 1.0f / 60);
  EXPECT_EQ(words[1], 0.3f);
  EXPECT_EQ(words[5], 5.0f);
  EXPECT_EQ(tvWind_StepFlutter(words, 1.0f / 60), first) << "without wind the phases stop";
  EXPECT_EQ(words[0], 0.1f);

  SetWindDirection(0, 5);
  // At wind 5 a step of 0.1 adds 0.875 x 0.1 = 0.0875 to words 0 and 2 alike.
  tvWind_StepFlutter(words, 0.1f);
  EXPECT_NEAR(words[2], 0.2f + 0.875f * 0.1f, 1e-5f);  // rate 0.25 + 0.5 x 1.25
  EXPECT_NEAR(words[0], 0.1f + 0.0875f - 0.0f, 1e-5f);
}

}  // namespace
