// The aim HUD and the course gestures: the band a club is taken from, the reach the aim
// eases back into, the boundary arcs, the overpower read-out and the pan's camera.
#include "game/match/aimhud.h"
#include "game/match/gestures.h"

#include "game/data/equipment.h"
#include "game/sim/defaultclub.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Bands as the bag builds them: slot -1 marks a gap or the closing open band.
DistanceBandSet Bands(std::initializer_list<DistanceBand> list) {
  DistanceBandSet s{};
  for (const DistanceBand& b : list) s.bands[s.count++] = b;
  return s;
}

TEST(AimHudBands, ClubBandOfAPointNeverLeavesTheSet) {
  // A gap below the first club, two clubs with a gap between them, the open band.
  const DistanceBandSet s = Bands({{-1, 0, 0, 20}, {0, 0, 20, 80}, {-1, 1, 80, 100}, {1, 1, 100, 150}, {-1, 2, 150, 200}});
  struct Case {
    int32_t band;
    float t;
    int32_t want;
  } cases[] = {
      {0, 0.2f, 1},   // the gap below the first band, near its start: band 1, not -1
      {0, 0.7f, 1},
      {1, 0.2f, 1},   // a club band keeps itself
      {2, 0.49f, 1},  // the gap between clubs: the nearer one
      {2, 0.5f, 3},
      {4, 0.3f, 3},   // the open band near its start: the club below
      {4, 0.9f, 3},   // ... and past its middle the previous one, as it is the last
      {-1, 0.5f, -1},
      {5, 0.5f, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PickClubBand(s, c.band, c.t), c.want) << c.band << " " << c.t;
  // A bag without clubs leaves only the open band: no club to take.
  EXPECT_EQ(PickClubBand(Bands({{-1, 0, 0, 50}}), 0, 0.1f), -1);
}

TEST(AimHudBands, PlaceAndFadeWeights) {
  const DistanceBandSet s = Bands({{0, 0, 20, 80}, {1, 1, 100, 150}, {-1, 2, 150, 200}});
  struct Case {
    int32_t band;
    float flat, width, fraction, w0, w1;
  } cases[] = {
      {0, 40, 80, 0.25f, 0.5f, 0},   // width reaches the next band's start, gap included
      {0, 80, 80, 0.75f, 0, 0.5f},
      {2, 175, 50, 0.5f, 1, 0},      // the last band fades one way only
      {3, 175, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const BandPlace p = PlaceInBand(s, c.band, c.flat);
    EXPECT_FLOAT_EQ(p.width, c.width) << c.band;
    EXPECT_FLOAT_EQ(p.fraction, c.fraction) << c.band;
    EXPECT_FLOAT_EQ(p.weights[0], c.w0) << c.band;
    EXPECT_FLOAT_EQ(p.weights[1], c.w1) << c.band;
  }
  // A band of no width gives no fraction rather than a non-finite one.
  EXPECT_EQ(PlaceInBand(Bands({{0, 0, 10, 10}, {1, 1, 10, 20}}), 0, 10).fraction, 0.0f);
}

TEST(AimHudArcs, SpanStaysWithinOneToNinetyDegrees) {
  const float quarterArc = 2.0f * 3.14159265f * 100.0f * 45.0f / 360.0f;
  struct Case {
    float length, radius, want;
  } cases[] = {
      {quarterArc, 100, 45}, {0.001f, 1000, 1}, {1000, 1, 90}, {300, 0, 90}, {kNaN, 50, 90}, {300, -5, 90},
  };
  for (const Case& c : cases) {
    const float span = AimArcSpan(c.length, c.radius);
    EXPECT_NEAR(span, c.want, 0.01f) << c.length << " " << c.radius;
    EXPECT_GE(span, 1.0f);
    EXPECT_LE(span, 90.0f);
  }
}

TEST(AimHudClamp, DistanceInReachComesBackUnchanged) {
  // The clamp state compares the result with the flat distance: in reach it must be the
  // same float, so the HUD goes straight back to following the aim.
  for (float flat : {30.0f, 57.123f, 120.0f}) EXPECT_EQ(AllowedAimDistance(flat, 30.0f, 120.0f), flat);
  EXPECT_EQ(AllowedAimDistance(10.0f, 30.0f, 120.0f), 30.0f);
  EXPECT_EQ(AllowedAimDistance(200.0f, 30.0f, 120.0f), 120.0f);
  EXPECT_EQ(AllowedAimDistance(50.0f, 30.0f, 20.0f), 30.0f);
}

TEST(AimHudBonus, BeyondTheRangeUpToThePowerScale) {
  struct Case {
    float aim, range, scale;
    int32_t want;
  } cases[] = {
      {110, 100, 1.2f, 10}, {130, 100, 1.2f, 20}, {90, 100, 1.2f, 0}, {130, 100, 1.0f, 0}, {kNaN, 100, 1.2f, 0},
      {1e30f, 1e30f, 3.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OverpowerBonus(c.aim, c.range, c.scale), c.want) << c.aim;
}

TEST(GesturePan, HeightHeldInTheBandAboveTheAimingView) {
  testkit::InitEngineServices();
  struct Case {
    Vec3 offset;
    float pinch;
    Vec3 want;
  } cases[] = {
      {{10, 0, 300}, 1, {10, 0, 300}},
      {{10, 0, 400}, 2, {5, 0, 200}},
      {{0, 0, 2000}, 1, {0, 0, 900}},   // at most 800 above the aiming view
      {{0, 0, 20}, 1, {0, 0, 100}},     // never below it
      {{10, 0, 300}, kNaN, {10, 0, 300}},
      {{10, 0, 300}, 0, {10, 0, 300}},
  };
  for (const Case& c : cases) {
    const PanPose p = PanCameraPose({0, 0, 0}, c.offset, {0, 12, 34}, c.pinch, 100.0f);
    EXPECT_FLOAT_EQ(p.position.x, c.want.x);
    EXPECT_FLOAT_EQ(p.position.z, c.want.z);
    EXPECT_FLOAT_EQ(p.rotation.y, 12.0f);
    EXPECT_FLOAT_EQ(p.rotation.z, 34.0f);
  }
}

}  // namespace
