// The per-shot physics parameters: the surface load and its cache, the attribute
// effects in their order, and which surfaces an attribute applies on.
#include "game/sim/surfacephysics.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotphysics.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Surfaces 2 and 3 differ in every column (7 is one of the group 12 stands for; 4 to 6
// are unnamed zero rows); club row 1 carries attributes 1 and 2, ball 1
// attribute 3; the test rewrites the attribute rows it needs.
constexpr const char* kTables = R"({
  "SurfaceTypes":[
    {"id":2,"RollFriction":0.5,"RollFrictionSpeed":0.25,"BounceHeight":0.4,"BounceLength":0.8,
     "SpinMultiBounce":0.7,"SpinFrictionSpeed":300,"SpinForce":0.02,"SpinVelocityAddBounce":0.03,
     "ModNeedleSpeed":1.5,"ModArcWidth":2.5},
    {"id":3,"RollFriction":2,"RollFrictionSpeed":1,"BounceHeight":0.1,"BounceLength":0.2,
     "SpinMultiBounce":0.3,"SpinFrictionSpeed":100,"SpinForce":0.04,"SpinVelocityAddBounce":0.05,
     "ModNeedleSpeed":0.75,"ModArcWidth":0.5},
    {"id":7,"RollFriction":2}],
  "ClubData":[{"id":1,"Club":1,"LoftAngle":40,"MaxSpin":8,"MinSpin":2,"pathBounceLength":1.5,
               "SecondaryAttribute1":1,"SecondaryAttribute2":2}],
  "SecondaryAttribute":[{"id":1},{"id":2},{"id":3}],
  "Ball":[{"id":1,"Enabled":1,"SecondaryAttribute1":3}]})";

struct Attribute {
  int32_t effect = 0, surface = 1;
  float rating = 1.0f;
};

class SurfacePhysics : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvGlobalValue_Set(86, 1.0f);  // secondary attributes on
    tvMatchPlayers_Reset();
    tvShotPhysics_Reset();
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    LoadSurfaceTables();
    ResetSurfacePhysicsCache();
    tvShotPhysics.bounceCount = 1;  // before the first contact
    tvMatchPlayers[0].lieSurface = 3.0f;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvMatchPlayers_Reset();
    tvShotPhysics_Reset();
    ResetSurfacePhysicsCache();
    tvStr_ResetHeap();
  }
  // Attributes 1 and 2 are the club's, 3 the ball's.
  static void SetAttributes(Attribute a1, Attribute a2 = {}, Attribute a3 = {}) {
    const Attribute all[3] = {a1, a2, a3};
    for (int i = 0; i < 3; ++i) {
      SecondaryAttributeRow& r = tvGameData.secondaryAttributes.rows[static_cast<size_t>(i + 1)];
      r.attributeEffect = all[i].effect;
      r.surfaceType = all[i].surface;
      r.attributeRating = all[i].rating;
    }
  }
};

TEST_F(SurfacePhysics, CopiesTheSurfaceColumnsAndTheLieFactors) {
  LoadSurfacePhysics(2, 1, 1);
  const ShotPhysics& p = tvShotPhysics;
  EXPECT_EQ(p.rollFriction, 0.5f);
  EXPECT_EQ(p.rollFrictionSpeed, 0.25f);
  EXPECT_EQ(p.bounceHeight, 0.4f);
  EXPECT_EQ(p.bounceLength, 0.8f);
  EXPECT_EQ(p.spinMultiBounce, 0.7f);
  EXPECT_EQ(p.sideSpinMultiBounce, 0.7f);
  EXPECT_EQ(p.spinFrictionSpeed, 300.0f);
  EXPECT_EQ(p.spinForce, 0.02f);
  EXPECT_EQ(p.spinSpeedBounce, 0.03f);
  EXPECT_EQ(p.sideSpinSpeedBounce, 0.03f);
  // The aim factors are the turn player's lie's (3), not the surface under the ball.
  EXPECT_EQ(p.needleSpeedFactor, 0.75f);
  EXPECT_EQ(p.arcWidthFactor, 0.5f);
  // The club's values came along.
  EXPECT_EQ(p.loftAngle, 40.0f);
  EXPECT_EQ(p.pathBounceLength, 1.5f);

  tvMatch.turnPlayer = 1;
  tvMatchPlayers[1].lieSurface = 2.9f;  // made whole: 2
  ResetSurfacePhysicsCache();
  LoadSurfacePhysics(2, 1, 1);
  EXPECT_EQ(p.needleSpeedFactor, 1.5f);
  EXPECT_EQ(p.arcWidthFactor, 2.5f);
}

TEST_F(SurfacePhysics, SameInputsLoadOnceUntilTheFirstContactOrAReset) {
  ShotPhysics& p = tvShotPhysics;
  // A skipped load leaves the marker; a load overwrites it with the surface's value.
  auto loads = [](int32_t surface, int32_t row, int32_t ball) {
    tvShotPhysics.rollFriction = -7.0f;
    LoadSurfacePhysics(surface, row, ball);
    return tvShotPhysics.rollFriction != -7.0f;
  };
  EXPECT_TRUE(loads(2, 1, 1));
  EXPECT_FALSE(loads(2, 1, 1));
  p.bounceCount = 2;  // the first contact happened: the flag changes
  EXPECT_TRUE(loads(2, 1, 1));
  EXPECT_FALSE(loads(2, 1, 1));
  p.bounceCount = 5;  // still after the first contact
  EXPECT_FALSE(loads(2, 1, 1));
  EXPECT_TRUE(loads(3, 1, 1));
  EXPECT_TRUE(loads(3, 0, 1));
  EXPECT_TRUE(loads(3, 0, 0));
  EXPECT_FALSE(loads(3, 0, 0));
  ResetSurfacePhysicsCache();
  EXPECT_EQ(tvSurfacePhysicsCache.surface, -1);
  EXPECT_TRUE(loads(3, 0, 0));
  // The distance bands load other clubs' values, then clear the cache themselves.
  BuildDistanceBands(DistanceBagInput{3.0f, {}, 1});
  EXPECT_EQ(tvSurfacePhysicsCache.surface, -1);
  EXPECT_EQ(tvSurfacePhysicsCache.firstContact, -1);
  EXPECT_TRUE(loads(3, 0, 0));
}

TEST_F(SurfacePhysics, SurfacesWithoutARowChangeNothing) {
  testkit::LogCapture log;
  ShotPhysics& p = tvShotPhysics;
  LoadSurfacePhysics(2, 1, 1);
  const SurfacePhysicsCache cached = tvSurfacePhysicsCache;
  for (int32_t surface : {0, -1, -2147483647 - 1, 8, 99, 2147483647}) {
    SCOPED_TRACE(surface);
    p.rollFriction = p.bounceLength = p.loftAngle = p.needleSpeedFactor = -7.0f;
    LoadSurfacePhysics(surface, 1, 1);
    EXPECT_EQ(p.rollFriction, -7.0f);
    EXPECT_EQ(p.bounceLength, -7.0f);
    EXPECT_EQ(p.loftAngle, -7.0f);
    EXPECT_EQ(p.needleSpeedFactor, -7.0f);
    EXPECT_EQ(tvSurfacePhysicsCache.surface, cached.surface);
  }
  // Only the surfaces outside the table are worth a line.
  EXPECT_EQ(log.Count("outside SurfaceTypes"), 3);
  EXPECT_TRUE(log.Contains("surface 99 outside SurfaceTypes"));
}

TEST_F(SurfacePhysics, EffectOneOnlyBeforeTheFirstContact) {
  SetAttributes({1, 1, 0.5f});
  ShotPhysics& p = tvShotPhysics;
  LoadSurfacePhysics(2, 1, 0);
  EXPECT_EQ(p.bounceLength, 0.0f);  // the first bounce keeps no tangential speed
  EXPECT_EQ(p.bounceHeight, 0.2f);
  p.bounceCount = 2;
  LoadSurfacePhysics(2, 1, 0);
  EXPECT_EQ(p.bounceLength, 0.8f);
  EXPECT_EQ(p.bounceHeight, 0.4f);
}

TEST_F(SurfacePhysics, EffectsSeventeenAndTwenty) {
  ShotPhysics& p = tvShotPhysics;
  SetAttributes({17, 1, 3.0f});
  LoadSurfacePhysics(2, 1, 0);
  EXPECT_EQ(p.bounceHeight, 0.0f);
  EXPECT_EQ(p.rollFriction, 1.5f);
  EXPECT_EQ(p.rollFrictionSpeed, 0.75f);
  EXPECT_EQ(p.bounceLength, 0.8f);

  // Effect 20 turns the bounce length negative so that a bounce reverses the tangential speed.
  SetAttributes({20, 1, 2.9f});
  ResetSurfacePhysicsCache();
  LoadSurfacePhysics(2, 1, 0);
  EXPECT_EQ(p.bounceLength, -0.8f);
  EXPECT_EQ(p.waterSkips, 2);
  EXPECT_EQ(p.bounceHeight, 0.4f);
}

TEST_F(SurfacePhysics, EffectsApplyInListOrderClubBeforeBall) {
  ShotPhysics& p = tvShotPhysics;
  // Each multiplication acts on the one before; the last water-skip count wins.
  SetAttributes({2, 1, 2.0f}, {16, 1, 3.0f}, {20, 1, 5.0f});
  LoadSurfacePhysics(3, 1, 1);
  EXPECT_EQ(p.rollFriction, 4.0f);
  EXPECT_EQ(p.waterSkips, 5);
  SetAttributes({20, 1, 5.0f}, {17, 1, 3.0f}, {16, 1, 3.0f});
  ResetSurfacePhysicsCache();
  LoadSurfacePhysics(3, 1, 1);
  EXPECT_EQ(p.rollFriction, 6.0f);
  EXPECT_EQ(p.waterSkips, 3);
  EXPECT_EQ(p.bounceLength, -0.2f);
  // The club's values are reset on every load, so effects never pile up across loads.
  SetAttributes({13, 1, 0.5f});
  for (int32_t bounce : {1, 2, 1}) {
    p.bounceCount = bounce;
    LoadSurfacePhysics(3, 1, 0);
    EXPECT_EQ(p.loftAngle, 20.0f);
  }
}

TEST_F(SurfacePhysics, EachEffectChangesItsValue) {
  ShotPhysics& p = tvShotPhysics;
  EquipmentAttributeValues& w = tvEquipmentAttributes;
  struct Case {
    int32_t effect;
    float rating;
    std::function<float()> value;
    float before, after;
  };
  auto f = [](float& v) { return [&v] { return v; }; };
  auto skips = [] { return static_cast<float>(tvShotPhysics.waterSkips); };
  const Case cases[] = {
      {2, 2.0f, f(p.rollFrictionSpeed), 1.5f, 3.0f},
      {3, 0.5f, f(p.effect3Factor), 1.0f, 0.5f},
      {4, 2.7f, f(w.overpowerBonus), 3.0f, 5.0f},  // whole part of 5.7
      {4, -4.5f, f(w.overpowerBonus), 3.0f, -1.0f},  // towards zero
      {5, 0.25f, f(p.pathBounceLength), 1.0f, 1.25f},
      {6, 3.0f, f(p.windMultiplier), 1.0f, 3.0f},
      {7, 2.0f, f(p.needleSpeedFactor), 0.5f, 1.0f},
      {8, 2.0f, f(w.word6), 1.0f, 2.0f},
      {10, 2.0f, f(w.word3), 1.5f, 3.0f},
      {11, 2.0f, f(w.word5), 4.0f, 8.0f},
      {12, 1.5f, f(w.rangeFactor), 1.0f, 1.5f},
      {13, 0.5f, f(p.loftAngle), 40.0f, 20.0f},
      {14, 2.0f, f(p.minSpin), 2.0f, 4.0f},
      {14, 2.0f, f(p.maxSpin), 8.0f, 16.0f},
      {15, 3.0f, f(w.word3), 1.5f, 4.5f},
      {16, 2.9f, skips, 0.0f, 2.0f},
      {18, 2.0f, f(p.needleSpeedFactor), 0.5f, 0.5f},  // match mode 0
      {19, 2.0f, f(p.rollFriction), 1.0f, 1.0f},
      {21, 0.5f, f(w.word4), 1.0f, 1.5f},
      {0, 2.0f, f(p.rollFriction), 1.0f, 1.0f},
      {22, 2.0f, f(p.rollFriction), 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    p = {};
    w = {};
    p.rollFriction = p.effect3Factor = p.windMultiplier = 1.0f;
    p.rollFrictionSpeed = 1.5f, p.needleSpeedFactor = 0.5f, p.loftAngle = 40.0f;
    p.pathBounceLength = 1.0f, p.minSpin = 2.0f, p.maxSpin = 8.0f;
    w.overpowerBonus = 3.0f, w.word3 = 1.5f, w.word4 = 1.0f, w.word5 = 4.0f, w.rangeFactor = w.word6 = 1.0f;
    EXPECT_EQ(c.value(), c.before);
    ApplyAttributeEffect(c.effect, c.rating, 1);
    EXPECT_EQ(c.value(), c.after);
  }
  w = {};
  ApplyAttributeEffect(9, -1.9f, 0);
  EXPECT_EQ(w.anyClubAnySurface, -1);
  ApplyAttributeEffect(9, NAN, 0);
  EXPECT_EQ(w.anyClubAnySurface, 0);
  tvMatch.matchMode = 11;
  p.needleSpeedFactor = 0.5f;
  ApplyAttributeEffect(18, 2.0f, 0);
  EXPECT_EQ(p.needleSpeedFactor, 1.0f);
}

TEST_F(SurfacePhysics, AttributeSurfaces) {
  struct Case {
    int32_t attribute, surface, matches;
  };
  const Case cases[] = {
      {3, 3, 1},  {3, 4, 0},   {1, 9, 1},  {9, 1, 1},  {12, 6, 1}, {12, 7, 1}, {12, 8, 1},
      {12, 12, 1}, {12, 9, 0}, {12, 5, 0}, {6, 12, 1}, {8, 12, 1}, {9, 12, 0}, {7, 8, 0},
      {0, 5, 0},  {0, 0, 1},   {-1, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttributeSurfaceMatches(c.attribute, c.surface), c.matches) << c.attribute << " on " << c.surface;

  // Through the load: an attribute for 12 acts on surface 7 but not on 3.
  SetAttributes({13, 12, 0.5f});
  LoadSurfacePhysics(7, 1, 0);
  EXPECT_EQ(tvShotPhysics.loftAngle, 20.0f);
  LoadSurfacePhysics(3, 1, 0);
  EXPECT_EQ(tvShotPhysics.loftAngle, 40.0f);
}

}  // namespace
