#pragma once
#include <bit>
#include <cstdint>

#include "engine/handler.h"
#include "game/match/matchstates.h"

// The hole view's (2140) block: the near-ball highlight, the objects made for the hole, the
// hole's wind multiplier and the frame rates measured while the hole shows. The shot launch
// reports the frame rates from here, so they have no other home.
namespace holeviewword {
enum Word : int32_t {
  kHighlight = 10,        // float, 0..1, follows kHighlightTarget
  kHighlightTarget = 11,  // float
  kMadeA = 12, kMadeB = 13,  // objects made for the hole, deleted on exit (-1 none)
  kWindMultiplier = 14,   // float: the hole model's "fx_windMul"
  kRateAverage = 15,      // float, -1 until the first frame
  kRateHigh = 16,         // int, -1 until the first frame
  kRateLow = 17,          // int, -1 until the first frame
  kRateFrames = 18,       // frames measured
  kRateSum = 19,          // sum of their rates
  kRateLast = 20,
  kWords = 21,
};
}  // namespace holeviewword
static_assert(holeviewword::kHighlightTarget == matchword::kHoleViewHighlight);

struct HoleFrameRates {
  float low, high, average;
};
// The frame rates of the hole shown so far; 0s while the hole view has no block.
inline HoleFrameRates HoleViewFrameRates() {
  const int32_t* w = tvHandler_StateAtLeast(matchid::kHoleView, holeviewword::kWords);
  if (!w) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(w[holeviewword::kRateLow]), static_cast<float>(w[holeviewword::kRateHigh]),
          std::bit_cast<float>(w[holeviewword::kRateAverage])};
}
