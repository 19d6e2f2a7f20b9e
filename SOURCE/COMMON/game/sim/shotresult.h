#pragma once
#include <cstdint>

// What the power bar shows for the current aim, the transfer of a finished flight to the
// current player's record, and the user's active bag.

constexpr int32_t kComputePowerMeterZonesId = 499, kApplyFlightResultToPlayerId = 500;

// The power bar's record (15 words).
struct PowerMeterZones {
  float boundary[3];  // 0.3, 0.8, 0.95
  float fullMark;     // where full power sits between the first and last boundary
  float zero, one;
  float aimDistance;  // rounded to 1/1000
  float filled, beyond, filledAndBeyond, fill;
  float minimumRange, fullRange, overpowerRange;
  int32_t atFullRange;
};
static_assert(sizeof(PowerMeterZones) == 15 * 4);
extern PowerMeterZones tvPowerMeterZones;

void ComputePowerMeterZones();
void ApplyFlightResultToPlayer();
