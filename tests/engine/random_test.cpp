/*
 * Pins down the two random generators and the curve evaluator with exact numbers. Generator A
 * lives in tvMathCtx.randA and B in tvRandB; both are global, so each test seeds what it draws
 * from before drawing. The curve tests build records through the Curve helper and evaluate them at
 * keys, between keys, outside the samples and across repeats. The last tests cover inputs that
 * give zero and the places where a result is stored.
 */
#include "engine/maths.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr float kCurveEps = 1e-4f;

// Comparing the raw bytes covers the indices i and j as well as the words.
bool SameState(const RandState& a, const RandState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// record.values points into samples, so samples must not be resized after construction. Slopes and
// Repeat return the same object for chaining, not a copy.
struct Curve {
  AnimCurve record{};
  std::vector<float> samples;

  Curve(std::vector<float> values, float step, float x0 = 0) : samples(std::move(values)) {
    record.valueCount = static_cast<int32_t>(samples.size());
    record.values = samples.data();
    record.step = step;
    record.x0 = x0;
  }
  Curve& Slopes(float start, float end) {
    record.startSlope = start;
    record.endSlope = end;
    return *this;
  }
  Curve& Repeat(float period, float offset) {
    record.repeat = 1;
    record.period = period;
    record.periodOffset = offset;
    return *this;
  }
  float At(float x) { return tvCurve_Evaluate(nullptr, &record, x, 0); }
};
}  // namespace

// Shifts of 13, 17 and 5 give the first word: 1 ^ (1 << 13) = 0x2001, the right shift adds
// nothing, and 0x2001 ^ (0x2001 << 5) = 0x42021 = 270369.
TEST(RandomSeed, XorshiftWordsFromSeedOne) {
  tvRand_Seed(1);
  const uint32_t expected[11] = {270369,     0x04080601, 0x9dcca8c5, 0x1255994f, 0x8ef917d1, 0x2c6f5bd0,
                                 0x25b2331a, 0x19f91cb2, 0x77877125, 0xadd02374, 0x9e6002cb};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(tvMathCtx.randA.s[k], expected[k]) << "word " << k;
  EXPECT_EQ(tvMathCtx.randA.i, 0);
  EXPECT_EQ(tvMathCtx.randA.j, 7);
}

// Xorshift never leaves an all-zero state, so seed 0 has to be replaced; here it must act as -1
// for both generators.
TEST(RandomSeed, ZeroSeedsLikeMinusOne) {
  tvRand_Seed(0);
  RandState zero = tvMathCtx.randA;
  tvRand_Seed(-1);
  EXPECT_TRUE(SameState(zero, tvMathCtx.randA));
  tvRand2_Seed(0);
  EXPECT_TRUE(SameState(zero, tvRandB));
}

TEST(RandomNext, FixedSequenceFromSeedOne) {
  // Thirteen draws: past one full turn of the 11 words, so the index wrap is covered.
  const uint32_t expected[] = {0xcfe9e698, 0x2091af2e, 0xd1fbfa26, 0x340447b0, 0x6275b009, 0x1bf6defe, 0x83bb0e89,
                               0xf717f34a, 0x973a43e9, 0x7e45175b, 0xc0626d89, 0x92fcb509, 0xe4447161};
  // Each draw is rotl3(s[i] + s[j]), stored back before both indices step down. First: 0x00042021
  // + 0x19f91cb2 = 0x19fd3cd3, rotated to 0xcfe9e698. The second uses s[10] and s[6], and the
  // eighth reads the s[0] written by the first.
  tvRand_Seed(1);
  for (uint32_t value : expected) EXPECT_EQ(tvRand_Next(), value);
}

TEST(RandomNext, GeneratorBIsIndependentOfA) {
  tvRand_Seed(1);
  tvRand2_Seed(5);
  tvRand2_Float();
  tvRand2_Range(10);
  EXPECT_EQ(tvRand_Next(), 0xcfe9e698u);
  tvRand2_Seed(99);  // a handler reseeding B leaves A's sequence alone
  EXPECT_EQ(tvRand_Next(), 0x2091af2eu);
}

TEST(RandomNext, SeedBTakesAsFirstWord) {
  tvRand_Seed(1);
  tvRandom_SeedB();
  RandState fromA = tvRandB;
  tvRand2_Seed(270369);
  EXPECT_TRUE(SameState(fromA, tvRandB));
  // Draws from seed 270369: 0xdc7bb933 & 0xfff = 2355, then 0x98ad9f4b x 1000 >> 32 = 596.
  EXPECT_EQ(tvRand2_Float(), 2355.0f / 4096);
  EXPECT_EQ(tvRand2_Range(1000), 596);
}

TEST(RandomRange, DrawsStayInRange) {
  tvRand_Seed(7);
  tvRand2_Seed(7);
  for (int k = 0; k < 20000; ++k) {
    float a = tvRand_Float();
    ASSERT_GE(a, 0.0f);
    ASSERT_LT(a, 1.0f);
    float b = tvRand2_Float();
    ASSERT_GE(b, 0.0f);
    ASSERT_LT(b, 1.0f);
    // Multiplying by a power of two is exact in float, so plain equality is valid here.
    ASSERT_EQ(b * 4096, std::floor(b * 4096));  // steps of 1/4096
  }
  // The largest int32_t shows that scaling a draw to the limit does not overflow into negative
  // results.
  const int32_t limits[] = {1, 2, 7, 1000, std::numeric_limits<int32_t>::max()};
  for (int32_t n : limits) {
    for (int k = 0; k < 2000; ++k) {
      int32_t r = tvRand2_Range(n);
      ASSERT_GE(r, 0) << n;
      ASSERT_LT(r, n) << n;
    }
  }
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(tvRand2_Range(1), 0);
    EXPECT_EQ(tvRand2_Range(0), 0);
  }
}

TEST(RandomRange, SmallRangeHitsEveryValue) {
  tvRand2_Seed(12345);
  int counts[6] = {};
  for (int k = 0; k < 6000; ++k) ++counts[tvRand2_Range(6)];
  // An even spread gives 1000 per value; 800 is a wide margin, and the fixed seed makes the counts
  // repeatable.
  for (int c : counts) EXPECT_GT(c, 800);
}

TEST(RandomFloat, TopOfTheRangeFoldsDown) {
  // Make the next draw's low 20 bits all ones: rotl3(s[0] + s[7]) = 0x000FFFFF.
  tvRand_Seed(1);
  // Seeding leaves i = 0 and j = 7, so these two words feed the next draw. The sum 0xE001FFFF
  // shifts to 0x000FFFF8 and its top three bits come round as 7.
  tvMathCtx.randA.s[0] = 0xE001FFFFu;
  tvMathCtx.randA.s[7] = 0;
  EXPECT_EQ(tvRand_Float(), 1048575.0f / 1048576 - 0.5f);
}

TEST(Curve, ValuesAtKeysBetweenAndOutside) {
  struct Case {
    float x, expected;
  };
  // Samples (0, 10), step 1, x0 = 4, start slope 3, end slope 2.
  Curve line({0, 10}, 1, 4);
  line.Slopes(3, 2);
  // Outside the keys the slopes apply: x = 3 gives 0 + 3 * (3 - 4) = -3, and x = 7 gives 10 + 2 *
  // (7 - 5) = 14.
  const Case lineCases[] = {{4, 0}, {5, 10}, {4.5f, 5}, {3, -3}, {7, 14}};
  for (const Case& c : lineCases) EXPECT_NEAR(line.At(c.x), c.expected, kCurveEps) << c.x;

  // Step 0.5: keys every half unit.
  Curve steps({1, 3, 7, 8}, 0.5f);
  const Case stepCases[] = {{0, 1}, {0.5f, 3}, {1, 7}, {1.5f, 8}, {0.75f, 5}, {1.25f, 7.5f}, {2, 8}};
  for (const Case& c : stepCases) EXPECT_NEAR(steps.At(c.x), c.expected, kCurveEps) << c.x;
}

TEST(Curve, RepeatingCurveAddsTheOffsetPerPeriod) {
  struct Case {
    float x, expected;
  };
  Curve wave({0, 10, 20}, 1, 1);
  wave.Repeat(2, 100);
  // Periods are counted with floor, also before x0. For x = 0.5 the distance -0.5 is period -1
  // with 1.5 left, so 15 - 100 = -85.
  const Case cases[] = {{1, 0}, {1.5f, 5}, {2, 10}, {3.5f, 105}, {5, 200}, {0.5f, -85}, {-0.5f, -95}};
  for (const Case& c : cases) EXPECT_NEAR(wave.At(c.x), c.expected, kCurveEps) << c.x;
}

TEST(Curve, PeriodLongerThanTheSamplesHoldsTheLast) {
  // Period 3 over three samples at step 1: the last third of a period has no next sample.
  Curve longer({0, 10, 20}, 1);
  longer.Repeat(3, 0);
  EXPECT_NEAR(longer.At(2.5f), 20, kCurveEps);
  EXPECT_NEAR(longer.At(3.5f), 5, kCurveEps);
  Curve single({4}, 1);
  single.Repeat(1, 1);
  // Two whole periods add 2 * 1 to the held sample 4.
  EXPECT_NEAR(single.At(2.5f), 6, kCurveEps);
}

TEST(Curve, NothingToEvaluateGivesZero) {
  Curve empty({}, 1);  // a new curve object: an empty value block, count 0
  float block = 0;
  // A valid pointer makes the count of 0 the only reason for the zero result.
  empty.record.values = &block;
  Curve noValues({1, 2}, 1);
  noValues.record.values = nullptr;
  Curve zeroStep({1, 2}, 0);
  Curve zeroPeriod({1, 2}, 1);
  zeroPeriod.Repeat(0, 5);
  Curve skipped({1, 2}, 1);
  for (Curve* c : {&empty, &noValues, &zeroStep, &zeroPeriod}) EXPECT_EQ(c->At(0.5f), 0);
  EXPECT_EQ(tvCurve_Evaluate(nullptr, &skipped.record, 0.5f, 1), 0);
  // NaN must come through as NaN, not be turned into a sample index.
  EXPECT_TRUE(std::isnan(skipped.At(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Curve, ResultGoesToOwnerWordTwentyThree) {
  Curve line({0, 10}, 1);
  float owner[24] = {};
  EXPECT_FLOAT_EQ(tvCurve_Evaluate(owner, &line.record, 0.25f, 0), 2.5f);
  EXPECT_FLOAT_EQ(owner[23], 2.5f);
  EXPECT_EQ(tvMathCtx.lastCurve, &line.record);
  // A last argument of 1 skips the evaluation but still writes, so the earlier 2.5 is replaced by
  // 0.
  tvCurve_Evaluate(owner, &line.record, 0.25f, 1);
  EXPECT_EQ(owner[23], 0);
}
