#include "engine/random.h"

#include "engine/maths.h"

#include <bit>
#include <cmath>
#include <cstring>

RandState tvRandB;

namespace {
constexpr int32_t kWords = 11;
constexpr int32_t kLag = 7;
constexpr int32_t kCurveResultWord = 23;

void Seed(RandState* r, int32_t seed) {
  uint32_t a = seed == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seed);
  for (int32_t k = 0; k < kWords; ++k) {
    a ^= a << 13;
    a ^= a >> 17;
    a ^= a << 5;
    r->s[k] = a;
  }
  r->i = 0;
  r->j = kLag;
}

// Both indices step down together, so each value combines the words made 11 and 7 draws ago.
uint32_t Next(RandState* r) {
  uint32_t x = std::rotl(r->s[r->i] + r->s[r->j], 3);
  r->s[r->i] = x;
  r->i = r->i == 0 ? kWords - 1 : r->i - 1;
  r->j = r->j == 0 ? kWords - 1 : r->j - 1;
  return x;
}

float Sample(const AnimCurve* c, float x) {
  const float* p = c->values;
  const int32_t last = c->valueCount - 1;
  const float lastF = static_cast<float>(last);
  float u = x - c->x0;
  float periods = 0;
  float t;
  if (c->repeat) {
    float q = u / c->period;
    periods = std::floor(q);
    t = c->period * (q - periods) / c->step;
  } else {
    t = u / c->step;
    if (t < 0) return p[0] + t * c->startSlope;
    if (t >= lastF) return p[last] + (t - lastF) * c->endSlope;
  }
  // Clamped as a float: a NaN or huge t must not reach the integer conversion.
  float cf = std::floor(t);
  if (!(cf >= 0)) cf = 0;
  if (cf > lastF) cf = lastF;
  int32_t i = static_cast<int32_t>(cf);
  float result = p[i];
  float frac = t - cf;
  // A period longer than the samples ends on the last one; there is no sample after it.
  if (frac != 0 && i < last) result += frac * (p[i + 1] - p[i]);
  return result + periods * c->periodOffset;
}
}  // namespace

void tvRand_Seed(int32_t seed) { Seed(&tvMathCtx.randA, seed); }
uint32_t tvRand_Next() { return Next(&tvMathCtx.randA); }

float tvRand_Float() {
  float f = static_cast<float>(Next(&tvMathCtx.randA) & 0xFFFFFu) * (1.0f / 1048576.0f);
  return f >= 0.99999f ? f - 0.5f : f;
}

void tvRand2_Seed(int32_t seed) { Seed(&tvRandB, seed); }

float tvRand2_Float() { return static_cast<float>(Next(&tvRandB) & 0xFFFu) * (1.0f / 4096.0f); }

int32_t tvRand2_Range(int32_t n) {
  int64_t product = static_cast<int64_t>(Next(&tvRandB)) * n;
  return static_cast<int32_t>(product >> 32);
}

void tvRandom_SeedB() { tvRand2_Seed(static_cast<int32_t>(tvMathCtx.randA.s[0])); }

float tvCurve_Evaluate(void* owner, const AnimCurve* curve, float x, int32_t skip) {
  tvMathCtx.lastCurve = curve;
  float result = 0;
  // A new curve object holds an empty value block, and a zero step or period has no
  // position to find: all give 0 like a curve without samples.
  bool usable = curve->values != nullptr && curve->valueCount > 0 && curve->step != 0 &&
                !(curve->repeat && curve->period == 0);
  if (!skip && usable) result = Sample(curve, x);
  if (owner != nullptr)
    std::memcpy(static_cast<char*>(owner) + kCurveResultWord * sizeof(float), &result, sizeof result);
  return result;
}
