#pragma once
#include <cstdint>

struct DistanceBandSet;

// The club for the aim distance: the current player's distance bands pick the bag slot,
// the aim moves to that club's full-power point, its path preview is flown and the aim
// HUD starts afresh from that point.
constexpr int32_t kSelectDefaultClubId = 2187;
void SelectDefaultClub();

// The band whose club a point in band b takes, t being its place in the band (0 at the
// start, 1 at the end): a club band itself; a gap or the open band (no bag slot) the
// nearer neighbour, never one outside the set (band 1 below band 0, the one before the
// last above it). -1 when that leaves no club band.
int32_t PickClubBand(const DistanceBandSet& bands, int32_t b, float t);

// The aim HUD's block (state 2180), shared by its sub-states 2181-2185 and reset here.
// Floats are stored as their bit patterns.
namespace aimhud {
constexpr int32_t kStateId = 2180, kBonusId = 2188;
enum Word : int32_t {
  kReticle = 10,       // x, y, z: the point the HUD shows and the sub-states move
  kBand = 13,          // distance band under the reticle
  kChosenBand = 14,    // the band whose club was taken
  kOpenBand = 15,      // the last open-ended band seen, -1 none
  kAimVector = 16,     // ball to reticle (16-18)
  kAimLength = 19,
  kFlatVector = 20,    // the same, horizontal (20-22)
  kFlatDistance = 23,
  kBandWidth = 24,     // next band's start - this band's start
  kBandFraction = 25,
  kFadeWeights = 26,   // 26, 27
  kOverpowerInput = 28,
  kOverpowerFraction = 29,
  // Tuning words, in this order 0.25, 1, 0, 0.01, 10, 0, 1, 1, 0.375, 0 after a reset.
  kDisplayFull = 30,   // the overpower display's full value (s)
  kRingPeriod = 31,    // the pulsing ring's period (s)
  kRingTime = 32,
  kReaimEpsilon = 33,  // how far the full-power point moves before the aim follows it
  kWobbleRate = 34,    // wobble turns per second of the pulsing ring
  kWobblePhase = 35,   // wraps at 1
  kMarkerTarget = 36,  // the marker window's time goes toward this
  kMarkerTime = 37,
  kClampDuration = 38, // 2185's ease back into range (s)
  kClampTime = 39,
  kDisplayTime = 40,   // the overpower display's time value
  kDisplayWindow = 41, // TimeWindow (41-49)
  kArcRadius = 50,
  kArcInner = 51,
  kArcOuter = 52,
  kRingPhase = 53,
  kPulseTime = 54,
  kPulseDuration = 55,  // 0.1875
  kPulseTarget = 56,
  kPulseWindow = 57,    // TimeWindow (57-65)
  kMarkerWindow = 66,   // TimeWindow (66-74)
  kSideError = 75,
  kReplayLatch = 76,
  kClampFrom = 77,      // 2185: from and to (77-82), the display time at its start
  kClampTo = 80,
  kClampDisplay = 83,
  kWords = 84,
};
// 2188's block (not a state): the bonus shown, the pulse timer and its duration, and the
// pulse window.
enum BonusWord : int32_t {
  kBonusShown = 0,
  kBonusTime = 1,
  kBonusDuration = 2,  // 0.2
  kBonusWindow = 3,    // TimeWindow (3-11)
  kBonusWords = 12,
};
// The tuning words as a reset leaves them.
void StoreTuning(int32_t* block);
// 2188's block as a reset leaves it: the display forced, its timer 0, its duration 0.2.
void ResetBonus(int32_t* block);
}  // namespace aimhud
