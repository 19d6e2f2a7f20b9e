/*
 * Checks the tvCalc functions for angles, rounding, random draws, vectors, packed colours,
 * matrices and rays. Several tests fill a table whose entries already hold the computed result,
 * then loop over it and compare, with the case name in the failure text. The matrix tests lean on
 * each other's functions: tvCalc_MatrixFromEuler builds the input, tvCalc_TransformPoint shows its
 * effect, and tvCalc_AxesToEuler must give back the parts. Points act as row vectors, so in a
 * product the left matrix applies first.
 */
#include "gui/calc.h"

#include "gui/wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ScalarCase {
  const char* name;
  float got, expected;
};

TEST(CalcTest, AnglesAndRounding) {
  // Halves round upwards, not away from zero: 2.5 gives 3 but -2.5 gives -2, as floor(x + 0.5)
  // would. Atan2Deg negates its first argument, so (-1, -1) is the angle of (1, -1), 135 degrees.
  // When the low bound of Clamp is above the high one, the high bound wins.
  const ScalarCase cases[] = {
      {"SinDeg 90", tvCalc_SinDeg(90), 1},
      {"CosDeg 180", tvCalc_CosDeg(180), -1},
      {"TanDeg 45", tvCalc_TanDeg(45), 1},
      {"SinTurns 0.25", tvCalc_SinTurns(0.25f), 1},
      {"CosTurns 0.5", tvCalc_CosTurns(0.5f), -1},
      {"Atan2Deg 1,0: first argument negated", tvCalc_Atan2Deg(1, 0), -90},
      {"Atan2Deg -1,-1", tvCalc_Atan2Deg(-1, -1), 135},
      {"Sqrt 4", tvCalc_Sqrt(4), 2},
      {"Sqrt 0", tvCalc_Sqrt(0), 0},
      {"Sqrt -1 gives 0", tvCalc_Sqrt(-1), 0},
      {"Pow 2^10", tvCalc_Pow(2, 10), 1024},
      {"Abs -3", tvCalc_Abs(-3), 3},
      {"Floor -0.0", tvCalc_Floor(-0.0f), 0},
      {"Floor -1.5", tvCalc_Floor(-1.5f), -2},
      {"Round -0.5", tvCalc_Round(-0.5f), 0},
      {"Round 2.5", tvCalc_Round(2.5f), 3},
      {"Round -2.5", tvCalc_Round(-2.5f), -2},
      {"Min 1,2", tvCalc_Min(1, 2), 1},
      {"Min 2,1", tvCalc_Min(2, 1), 1},
      {"Max 1,2", tvCalc_Max(1, 2), 2},
      {"Min NaN,1 gives b", tvCalc_Min(kNaN, 1), 1},
      {"Max NaN,1 gives b", tvCalc_Max(kNaN, 1), 1},
      {"Clamp below", tvCalc_Clamp(0, 1, 5), 1},
      {"Clamp above", tvCalc_Clamp(9, 1, 5), 5},
      {"Clamp inside", tvCalc_Clamp(3, 1, 5), 3},
      {"Clamp low above high, x low", tvCalc_Clamp(-9, 5, 1), 1},
      {"Clamp low above high, x high", tvCalc_Clamp(9, 5, 1), 1},
      {"IntBits pi", tvCalc_IntBits(0x40490FDB), 3.1415927f},
  };
  for (const ScalarCase& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.name;
  // EXPECT_NEAR sees no difference between 0 and -0, so the sign of zero is checked on the bits:
  // -0.0f would read as 0x80000000.
  EXPECT_EQ(tvCalc_FloatBits(1.0f), 0x3F800000);
  EXPECT_EQ(tvCalc_FloatBits(tvCalc_Abs(-0.0f)), 0);
  EXPECT_EQ(tvCalc_FloatBits(tvCalc_Floor(-0.0f)), 0);  // not -0
}

TEST(CalcTest, RandomDrawsStayInRangeAndSeedZeroActsAsMinusOne) {
  std::vector<int32_t> a, b;
  // Seeding must restart the sequence, so 16 equal draws show that seeds 0 and -1 lead to the same
  // one.
  tvCalc_SeedRandom(0);
  for (int i = 0; i < 16; ++i) a.push_back(tvCalc_RandomInt(1000));
  tvCalc_SeedRandom(-1);
  for (int i = 0; i < 16; ++i) b.push_back(tvCalc_RandomInt(1000));
  EXPECT_EQ(a, b);
  tvCalc_SeedRandom(1234);
  // Both ranges are half open: 0 can be drawn, the bound itself cannot. The fixed seed keeps the
  // 1000 rounds repeatable.
  for (int i = 0; i < 1000; ++i) {
    float f = tvCalc_RandomFloat(10);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 10.0f);
    int32_t n = tvCalc_RandomInt(5);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 5);
  }
  EXPECT_EQ(tvCalc_RandomInt(0), 0);
}

TEST(CalcTest, Vectors) {
  struct Case {
    const char* name;
    Vec3 got, expected;
  };
  // The vector starts as 9, 9, 9, a value no case expects, so a component that is not written
  // shows up as a mismatch.
  auto run = [](auto fn) {
    Vec3 v{9, 9, 9};
    fn(&v);
    return v;
  };
  const Case cases[] = {
      {"Scale", run([](Vec3* o) { tvCalc_VecScale(o, 1, -2, 3, 2); }), {2, -4, 6}},
      {"Add", run([](Vec3* o) { tvCalc_VecAdd(o, 1, 2, 3, 10, 20, 30); }), {11, 22, 33}},
      {"Sub", run([](Vec3* o) { tvCalc_VecSub(o, 1, 2, 3, 10, 20, 30); }), {-9, -18, -27}},
      {"Cross x,y", run([](Vec3* o) { tvCalc_VecCross(o, 1, 0, 0, 0, 1, 0); }), {0, 0, 1}},
      {"Cross y,x", run([](Vec3* o) { tvCalc_VecCross(o, 0, 1, 0, 1, 0, 0); }), {0, 0, -1}},
      {"Normalise 3,4,0", run([](Vec3* o) { tvCalc_VecNormalise(o, 3, 4, 0); }), {0.6f, 0.8f, 0}},
      {"Normalise zero", run([](Vec3* o) { tvCalc_VecNormalise(o, 0, 0, 0); }), {0, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.got.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(c.got.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_NEAR(c.got.z, c.expected.z, 1e-6f) << c.name;
  }
  Vec3 v;
  // The return value is the length before normalising. For a zero vector it is 0 although the
  // vector written is (0, 0, 1), so a caller can tell this fallback from a real direction.
  EXPECT_FLOAT_EQ(tvCalc_VecNormalise(&v, 3, 4, 0), 5);
  EXPECT_EQ(tvCalc_VecNormalise(&v, 0, 0, 0), 0);
  EXPECT_FLOAT_EQ(tvCalc_VecLength(2, 3, 6), 7);
  EXPECT_FLOAT_EQ(tvCalc_VecDot(1, 2, 3, 4, -5, 6), 12);
}

TEST(CalcTest, PackedColours) {
  struct Case {
    const char* name;
    uint32_t got, expected;
  };
  // Alpha is the top byte, then red, green and blue. Channels do not affect each other: 0xF0 +
  // 0x20 stops at 0xFF without a carry into the next byte. Scaling 0x21 by 0.5 gives 16.5, cut to
  // 0x10. White times white fits 255 * 255 / 256, which is 254 when cut.
  const Case cases[] = {
      {"Pack", tvCalc_PackColour(0x80, 0xFF, 0x40, 0x20), 0x80FF4020u},
      {"Scale by 2 saturates", tvCalc_ColourScale(0x80FF4020u, 2.0f), 0xFFFF8040u},
      {"Scale by 1 is the colour", tvCalc_ColourScale(0x80FF4021u, 1.0f), 0x80FF4021u},
      {"Scale by 0", tvCalc_ColourScale(0x80FF4021u, 0.0f), 0},
      {"Scale by 0.5 truncates", tvCalc_ColourScale(0x80FF4021u, 0.5f), 0x407F2010u},
      {"Add saturates", tvCalc_ColourAdd(0xF0F0F0F0u, 0x20202020u), 0xFFFFFFFFu},
      {"Add", tvCalc_ColourAdd(0x01020304u, 0x10203040u), 0x11223344u},
      {"Multiply white by white gives 254", tvCalc_ColourMultiply(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFEFEFEFEu},
      {"Multiply by black", tvCalc_ColourMultiply(0x12345678u, 0), 0},
      {"SetAlpha 300 clamps", tvCalc_ColourSetAlpha(0x00123456u, 300.0f), 0xFF123456u},
      {"SetAlpha -3 clamps", tvCalc_ColourSetAlpha(0xFF123456u, -3.0f), 0x00123456u},
      {"SetAlpha truncates", tvCalc_ColourSetAlpha(0xFF123456u, 127.9f), 0x7F123456u},
      {"SetAlpha NaN", tvCalc_ColourSetAlpha(0xFF123456u, kNaN), 0x00123456u},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_EQ(tvCalc_ColourAlpha(0x80FF4020u), 0x80);
  EXPECT_EQ(tvCalc_ColourRed(0x80FF4020u), 0xFF);
  EXPECT_EQ(tvCalc_ColourGreen(0x80FF4020u), 0x40);
  EXPECT_EQ(tvCalc_ColourBlue(0x80FF4020u), 0x20);
}

Vec3 Apply(const Mat44& m, float x, float y, float z) {
  Vec3 v;
  tvCalc_TransformPoint(&v, x, y, z, m);
  return v;
}

void ExpectVec(const Vec3& v, float x, float y, float z, const std::string& name) {
  EXPECT_NEAR(v.x, x, 1e-5f) << name;
  EXPECT_NEAR(v.y, y, 1e-5f) << name;
  EXPECT_NEAR(v.z, z, 1e-5f) << name;
}

TEST(CalcTest, MatricesMapPoints) {
  Mat44 rotZ, move, both, inverse, rotAxis, identity;
  tvMat44_Identity(&identity);
  tvCalc_MatrixFromEuler(&rotZ, 0, 0, 90, 1, 1, 1, 0, 0, 0);
  tvCalc_MatrixFromEuler(&move, 0, 0, 0, 1, 1, 1, 5, 6, 7);
  // The order shows in the result: the origin moves to (5, 6, 7), then the quarter turn takes (x,
  // y) to (-y, x), giving (-6, 5, 7). Turning first would give (5, 6, 7).
  tvCalc_MatrixMultiply(&both, move, rotZ);  // move applies first
  tvCalc_MatrixRotateAxis(&rotAxis, identity, 0, 0, 1, 1.5707964f);
  ExpectVec(Apply(rotZ, 1, 0, 0), 0, 1, 0, "z 90 turns x onto y");
  ExpectVec(Apply(move, 1, 0, 0), 6, 6, 7, "translation in row 3");
  ExpectVec(Apply(both, 0, 0, 0), -6, 5, 7, "move then turn");
  ExpectVec(Apply(rotAxis, 1, 0, 0), 0, 1, 0, "axis turn agrees with the Euler turn");
  Mat44 scaled;
  tvCalc_MatrixFromEuler(&scaled, 0, 0, 0, 2, 3, 4, 0, 0, 0);
  ExpectVec(Apply(scaled, 1, 1, 1), 2, 3, 4, "scale per row");

  Mat44 m, product;
  tvCalc_MatrixFromEuler(&m, 10, 20, 30, 2, 3, 4, 1, 2, 3);
  ASSERT_EQ(tvCalc_MatrixInverse(&inverse, m), 1);
  tvCalc_MatrixMultiply(&product, m, inverse);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], identity.m[i], 1e-5f) << "element " << i;
  // The 3x3 part is all zero, so no inverse exists. The call must return 0 and not write its
  // output, which is seen from element 0 keeping the 1 of the identity copy.
  Mat44 zero{}, untouched = identity;
  zero.m[15] = 1;
  EXPECT_EQ(tvCalc_MatrixInverse(&untouched, zero), 0);
  EXPECT_EQ(untouched.m[0], 1.0f);
}

TEST(CalcTest, AxesToEulerRecoversTheParts) {
  struct Case {
    float parts[9];  // angles, scale, position
  };
  // The second angle stays between -90 and 90 and the scales are positive, because outside these
  // limits different parts can build the same matrix.
  const Case cases[] = {
      {{0, 0, 0, 1, 1, 1, 0, 0, 0}},
      {{10, 20, 30, 1, 2, 3, 4, 5, 6}},
      {{-45, 60, 170, 0.5f, 0.5f, 0.5f, -1, 0, 1}},
      {{90, -30, -120, 4, 1, 0.25f, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    const float* p = c.parts;
    Mat44 m;
    tvCalc_MatrixFromEuler(&m, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    float out[9];
    tvCalc_AxesToEuler(out, m);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(out[i], p[i], i < 3 ? 1e-3f : 1e-4f) << "part " << i << " of " << p[0];
  }
}

// A zero-scale row has no direction: its scale reads 0 and nothing becomes NaN.
TEST(CalcTest, AxesToEulerWithZeroScaleRowsStaysFinite) {
  struct Case {
    const char* name;
    float sx, sy, sz;
  };
  const Case cases[] = {{"row 1 zero", 2, 0, 3}, {"row 0 zero", 0, 1, 1}, {"all rows zero", 0, 0, 0}};
  for (const Case& c : cases) {
    Mat44 m;
    tvCalc_MatrixFromEuler(&m, 10, 20, 30, c.sx, c.sy, c.sz, 7, 8, 9);
    float out[9];
    tvCalc_AxesToEuler(out, m);
    // Angles need only be finite, since a row scaled to zero no longer tells where its axis
    // pointed.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(out[i])) << c.name << " part " << i;
    EXPECT_NEAR(out[3], c.sx, 1e-5f) << c.name;
    EXPECT_NEAR(out[4], c.sy, 1e-5f) << c.name;
    EXPECT_NEAR(out[5], c.sz, 1e-5f) << c.name;
    EXPECT_EQ(out[6], 7.0f) << c.name;
    EXPECT_EQ(out[8], 9.0f) << c.name;
  }
}

}  // namespace

namespace {

TEST(CalcTest, RaysAndDirections) {
  Vec3 out{};
  // Down onto the ground plane, from above and (the ray runs both ways) from below.
  tvCalc_RayPlaneIntersect(&out, {1, 2, 10}, {0, 0, -2}, {0, 0, 0}, {0, 0, 1});
  // The direction need not have unit length: with z = -2 the plane is met at t = 5, as 10 - 2 * 5
  // = 0.
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 2.0f);
  EXPECT_EQ(out.z, 0.0f);
  tvCalc_RayPlaneIntersect(&out, {0, 0, -10}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(out.z, 0.0f);
  tvCalc_RayPlaneIntersect(&out, {3, 4, 5}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});  // parallel
  // A parallel ray has no single hit point, and the output is the ray's origin.
  EXPECT_EQ(out.x, 3.0f);
  EXPECT_EQ(out.z, 5.0f);

  EXPECT_EQ(tvCalc_VecEqual(1, 2, 3, 1, 2, 3), 1);
  EXPECT_EQ(tvCalc_VecEqual(1, 2, 3, 1, 2, 3.0001f), 0);
  EXPECT_EQ(tvCalc_VecEqual(kNaN, 0, 0, kNaN, 0, 0), 0);

  // Pitch 0 is straight up along z, and a level direction gives 270, which is -90 wrapped into 0
  // to 360. Yaw is counted from +y towards -x, so (-1, 0, 0) gives 90.
  struct Case {
    float x, y, z;
    float pitch, yaw;
  } cases[] = {
      {0, 1, 0, 270, 0}, {1, 0, 0, 270, 270}, {-1, 0, 0, 270, 90}, {0, 0, 1, 0, 0}, {0, -1, 0, 270, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
    tvCalc_DirToAngles(&out, c.x, c.y, c.z);
    EXPECT_NEAR(out.x, c.pitch, 1e-3f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_NEAR(out.z, c.yaw, 1e-3f);
  }
  // Just below 0 rounds onto the top of the range, which the range excludes.
  EXPECT_EQ(WrapToRange(-1e-6f, 0, 360), 0.0f);
  EXPECT_NEAR(WrapToRange(725, 0, 360), 5.0f, 1e-4f);
}

}  // namespace
