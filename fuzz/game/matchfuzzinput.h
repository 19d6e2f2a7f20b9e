#pragma once
#include <cstdint>

#include "game/data/matchrecords.h"

// The input layouts of the match set-up and ring fuzzers, shared with their seed makers.

// After the set-up record and the room's resume data; then the stored "boughtball" and
// "selectedBall" texts, split at a NUL.
struct FuzzMatchValues {
  int32_t localSeat, realtime, distanceMode, matchType, tour, playerCount;
};

// Then one FuzzRingStep per update.
struct FuzzRingInput {
  int32_t ringCount;
  int32_t rows[10];  // positions in the ring prize table
  GoldenExcludedPrizes excluded;
  int32_t difficulty;
  float pin[3], cupRadius;
};
struct FuzzRingStep {
  int32_t reached;
  float x, y;
  int32_t holed;
};
