#pragma once
#include <cstddef>
#include <cstdint>

// Two generators of one design (an additive lagged generator over 11 words, seeded by
// xorshift) and the evaluation of sampled animation curves. Generator A (tvRand_*, in
// the maths context) serves the engine; generator B (tvRand2_*) serves the handlers, so
// a handler that reseeds B for a repeatable sequence leaves the engine's draws alone.
// Main thread only.

struct RandState {
  uint32_t s[11];
  int32_t i;
  int32_t j;
};
static_assert(sizeof(RandState) == 52);

// The animation-curve object record (GUI object type 13, 112 bytes).
struct AnimCurve {
  uint8_t header[56];  // the common object header
  int32_t valueCount;
  float x0;
  float period;
  float periodOffset;  // added once per whole period
  float step;          // x distance between samples
  float startSlope;    // extrapolation before the first sample
  float endSlope;      // and after the last
  int32_t repeat;
  int32_t keyCount;
  uint32_t unused92;
  float* values;
  void* keys;  // key count x 28 bytes, read by the GUI built-ins
};
static_assert(offsetof(AnimCurve, valueCount) == 56 && offsetof(AnimCurve, step) == 72 &&
              offsetof(AnimCurve, keyCount) == 88 && offsetof(AnimCurve, values) == 96 &&
              offsetof(AnimCurve, keys) == 104 && sizeof(AnimCurve) == 112);

extern RandState tvRandB;

void tvRand_Seed(int32_t seed);
uint32_t tvRand_Next();
float tvRand_Float();  // [0, 1) in steps of 2^-20

void tvRand2_Seed(int32_t seed);
float tvRand2_Float();              // [0, 1) in steps of 1/4096
int32_t tvRand2_Range(int32_t n);  // [0, n) for n > 0; 0 for n = 0
// Seeds generator B from generator A's first state word.
void tvRandom_SeedB();

// The curve's value at x, also stored in word 23 of owner when owner is not null.
// Gives 0 when skip is non-zero or the curve has nothing to evaluate (no samples, a zero
// step, or a zero period on a repeating curve).
float tvCurve_Evaluate(void* owner, const AnimCurve* curve, float x, int32_t skip);
