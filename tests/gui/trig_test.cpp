// The trigonometry every shot goes through: sine, cosine, tangent and atan2 give the
// correctly rounded float (checked against multiple precision on dense sweeps), the
// degree helpers and the rotation steps use them, and the build rounds every product.
#include "engine/maths.h"
#include "gui/calc.h"
#include "mpfrref.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
constexpr const char* kNames[3] = {"sin", "cos", "tan"};

class Trig : public ::testing::Test {
 protected:
  void SetUp() override { ref_ = tvCrRef_Create(); }
  void TearDown() override { tvCrRef_Destroy(ref_); }
  // Compares all three functions at x; returns the number of mismatches (reported once).
  int CheckAt(float x) {
    float want[3];
    tvCrRef_SinCosTan(ref_, x, want);
    const float got[3] = {tvMath_Sin(x), tvMath_Cos(x), tvMath_Tan(x)};
    int bad = 0;
    for (int f = 0; f < 3; ++f) {
      if (Bits(got[f]) == Bits(want[f])) continue;
      if (++failures_ <= 10)
        ADD_FAILURE() << kNames[f] << " of " << std::hexfloat << x << " (0x" << std::hex << Bits(x)
                      << "): got " << std::hexfloat << got[f] << ", want " << want[f];
      ++bad;
    }
    return bad;
  }
  CrRefContext* ref_ = nullptr;
  int failures_ = 0;
};

TEST_F(Trig, DenseSweepsMatchTheReference) {
  // Bit ranges of positive arguments; each is sampled evenly, with both signs.
  struct Range {
    const char* name;
    uint32_t first, last;
  };
  const Range ranges[] = {
      {"subnormal", 0x00000001u, 0x007FFFFFu},
      {"tiny, below 2^-12", 0x00800000u, 0x397FFFFFu},
      {"below 1", 0x39800000u, 0x3F7FFFFFu},
      {"1 to 2^8, a shot's radians", 0x3F800000u, 0x437FFFFFu},
      {"2^8 to 2^24", 0x43800000u, 0x4B7FFFFFu},
      {"huge, 2^24 to the largest", 0x4B800000u, 0x7F7FFFFFu},
  };
  constexpr uint32_t kSamples = 40000;
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    // An odd stride walks through every low-bit pattern, not only round mantissas.
    const uint32_t stride = ((r.last - r.first) / kSamples) | 1u;
    int bad = 0;
    for (uint64_t b = r.first; b <= r.last; b += stride) {
      bad += CheckAt(std::bit_cast<float>(static_cast<uint32_t>(b)));
      bad += CheckAt(-std::bit_cast<float>(static_cast<uint32_t>(b)));
    }
    bad += CheckAt(std::bit_cast<float>(r.last));
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(Trig, EdgesAndNearTies) {
  // Zeros keep their sign; the edges of each binade; arguments close to multiples of pi/2,
  // where the results are smallest; and arguments whose library double lies so near a
  // float rounding boundary that rounding it gives the wrong float (found by the full
  // check, tools/crmath-check).
  const float args[] = {
      0.0f, -0.0f, FLT_TRUE_MIN, FLT_MIN, FLT_MAX, 0x1p-12f, 1.0f, 0x1.921fb6p+0f, 0x1.921fb4p+0f,
      0x1.921fb6p+1f, 0x1.2d97c8p+2f, 0x1.921fb6p+2f, 0x1.5fdbbep+3f, 0x1p24f, 0x1p100f, 0x1.fffffep+127f,
      // near ties: sin of the first, cos of the other two
      0x1.33333p+13f, 0x1.3170fp+63f, 0x1.2b9622p+67f,
  };
  for (float x : args) {
    CheckAt(x);
    CheckAt(-x);
  }
  EXPECT_EQ(Bits(tvMath_Sin(-0.0f)), 0x80000000u);
  EXPECT_EQ(Bits(tvMath_Tan(-0.0f)), 0x80000000u);
  EXPECT_EQ(tvMath_Cos(-0.0f), 1.0f);
  for (float x : {INFINITY, -INFINITY, NAN, -NAN}) {
    EXPECT_TRUE(std::isnan(tvMath_Sin(x))) << x;
    EXPECT_TRUE(std::isnan(tvMath_Cos(x))) << x;
    EXPECT_TRUE(std::isnan(tvMath_Tan(x))) << x;
  }
}

TEST_F(Trig, Atan2OnADenseGrid) {
  std::vector<float> v = {0.0f,  FLT_TRUE_MIN, 1e-40f, FLT_MIN, 1e-30f, 1e-10f, 0.5f, 1.0f, 1.5f,
                          3.0f,  10.0f,        1e10f,  1e30f,   FLT_MAX, INFINITY};
  // Values spread over every exponent, from a fixed generator.
  uint32_t s = 12345;
  for (int i = 0; i < 180; ++i) {
    s = s * 1664525u + 1013904223u;
    v.push_back(std::bit_cast<float>((s >> 1) % 0x7F800000u));
  }
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  int bad = 0;
  for (float y : v)
    for (float x : v) {
      float want = tvCrRef_Atan2(ref_, y, x), got = tvMath_Atan2(y, x);
      if (Bits(got) != Bits(want) && ++bad <= 10)
        ADD_FAILURE() << "atan2(" << std::hexfloat << y << ", " << x << "): got " << got << ", want " << want;
    }
  // Results near and below the smallest normal, where a ratio can fall on a rounding tie.
  for (float x : {3.0f, 5.0f, 10.0f, 12.5f, 1000.0f, 1e6f, 0x1.8p+100f})
    for (uint32_t b = 1; b < 0x0C000000u; b += 0x1D3Bu) {
      float y = std::bit_cast<float>(b);
      float want = tvCrRef_Atan2(ref_, y, x), got = tvMath_Atan2(y, x);
      if (Bits(got) != Bits(want) && ++bad <= 10)
        ADD_FAILURE() << "atan2(" << std::hexfloat << y << ", " << x << "): got " << got << ", want " << want;
    }
  EXPECT_EQ(bad, 0);
  // y/x exactly halfway between two subnormals: the arctangent is a little smaller.
  EXPECT_EQ(tvMath_Atan2(0x1.e4a04cp-127f, 10.0f), 0x1.83b36p-130f);
  EXPECT_EQ(tvMath_Atan2(-0x1.e4a04cp-127f, 10.0f), -0x1.83b36p-130f);
  EXPECT_TRUE(std::isnan(tvMath_Atan2(NAN, 1.0f)));
  EXPECT_TRUE(std::isnan(tvMath_Atan2(1.0f, NAN)));
}

TEST_F(Trig, DegreesRoundTheProductFirst) {
  // The argument is degrees x 0.017453292f rounded to a float, then the exact function.
  for (float d : {0.0f, -0.0f, 30.0f, 45.0f, 60.0f, 90.0f, 180.0f, 270.0f, 360.0f, -90.0f, -180.0f, 450.0f,
                  720.0f, 3600.0f, 1e6f, -1e6f, 12.345f, 1e30f}) {
    SCOPED_TRACE(d);
    float want[3];
    tvCrRef_SinCosTan(ref_, d * 0.017453292f, want);
    EXPECT_EQ(Bits(tvCalc_SinDeg(d)), Bits(want[0]));
    EXPECT_EQ(Bits(tvCalc_CosDeg(d)), Bits(want[1]));
    EXPECT_EQ(Bits(tvCalc_TanDeg(d)), Bits(want[2]));
  }
  // Known values: 90 and 180 degrees land on the float nearest pi/2 and pi.
  EXPECT_EQ(tvCalc_SinDeg(90.0f), 1.0f);
  EXPECT_EQ(tvCalc_CosDeg(90.0f), -0x1.777a5cp-25f);  // -4.371139e-08
  EXPECT_EQ(tvCalc_SinDeg(180.0f), -0x1.777a5cp-24f);  // -8.742278e-08
  EXPECT_EQ(tvCalc_CosDeg(180.0f), -1.0f);
  EXPECT_EQ(tvCalc_CosDeg(0.0f), 1.0f);
  EXPECT_EQ(Bits(tvCalc_SinDeg(-0.0f)), 0x80000000u);
  EXPECT_EQ(tvCalc_Atan2Deg(1.0f, 0.0f), -90.0f);
  EXPECT_EQ(Bits(tvCalc_Atan2Deg(0.0f, 1.0f)), 0x80000000u);  // atan2(-0, 1) = -0
}

TEST_F(Trig, RotationStepsUseTheSameFunctions) {
  for (float d : {0.0f, 17.5f, 90.0f, 123.456f, -200.0f}) {
    SCOPED_TRACE(d);
    Mat44 m;
    tvCalc_MatrixFromEuler(&m, 0, 0, d, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(Bits(m.m[0]), Bits(tvCalc_CosDeg(d)));
    EXPECT_EQ(Bits(m.m[1]), Bits(tvCalc_SinDeg(d)));
    tvCalc_MatrixFromEuler(&m, d, 0, 0, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(Bits(m.m[5]), Bits(tvCalc_CosDeg(d)));
    EXPECT_EQ(Bits(m.m[6]), Bits(tvCalc_SinDeg(d)));
    float radians = d * 0.017453292f;
    tvMat44_Identity(&m);
    tvMat44_RotateZ(&m, radians);
    EXPECT_EQ(Bits(m.m[0]), Bits(tvMath_Cos(radians)));
    EXPECT_EQ(Bits(m.m[1]), Bits(tvMath_Sin(radians)));
  }
}

// Not inlined, so the compiler cannot fold the expression at build time.
[[gnu::noinline]] float ProductPlus(float a, float b, float c) { return a * b + c; }

TEST(FloatBuild, ProductsAreRoundedBeforeTheyAreAdded) {
  // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the product rounds to 1 + 2^-11 (a tie, to even), so
  // subtracting that gives 0; a fused multiply-add would keep the 2^-24.
  const float a = 1.0f + 0x1p-12f;
  EXPECT_EQ(ProductPlus(a, a, -(1.0f + 0x1p-11f)), 0.0f);
}

}  // namespace
