#pragma once
#include <cstdint>

// The golden-shot ring set: the words of 2146's block (GoldenShotRingSet) that the ring
// code, the flight and the result states share.

constexpr int32_t kMaxRings = 10;
constexpr uint32_t kRingSetWords = 110;

namespace ringword {
constexpr int32_t kCount = 0, kArcResolution = 1, kPrizeRow = 2, kHolder = 12, kPulse = 22, kRadius = 32,
                  kExcludedFlag = 42, kSpinClock = 52, kSpinPeriod = 53, kBobLow = 54, kBobHigh = 55,
                  kBarClock = 56, kEmitterOn = 57, kReached = 66, kLastNote = 67, kNote = 68, kVoice = 78,
                  kPitch = 88, kOrder = 98, kShown = 108, kExcludedCount = 109;
}  // namespace ringword

// 1 - ring / (count - 1), the ring's place from the outside in; with one ring 1, the first
// ring's value in any set.
float RingBobFactor(int32_t ring, int32_t count);
// The radius of shown ring k counted from the inside (-1: the outermost shown ring); -1
// when the set shows no such ring.
float GoldenShotShownRingRadius(int32_t k);
// Where shown ring k's band starts: the radius of the shown ring before it (0 for the first).
float RingBandInner(const int32_t* ringSet, int32_t k);

// Shown ring k's marker objects (the holder, its band under 38154, outline under 2704, icon
// holder under 2729 and board under 2760) at value p of their appearance: 0 gone, 1 in full.
// The ring intro runs p up, the result panel back down.
void PoseGoldenRingSlot(const int32_t* ringSet, int32_t k, float p);
// Shown ring k's icon holder under 2729 and its board under 2760; 0 none.
int32_t GoldenRingIconHolder(int32_t k);
int32_t GoldenRingBoard(int32_t k);

// The golden-shot ladder as the screens before the attempt read it from the hole's listed
// rings (the ring set is set up only at the tee-off): the ring count (at most kMaxRings),
// each ring's prize row (-1 none), won flag (its prize is left out at the event's
// difficulty) and reveal semitone (the ring notes), and the rings won; listed is the
// count as the match holds it.
struct GoldenShotLadder {
  int32_t count, listed;
  int32_t prizeRows[kMaxRings];
  int32_t won[kMaxRings];
  int32_t semitones[kMaxRings];
  int32_t wonCount;
};
GoldenShotLadder ReadGoldenShotLadder();

// The 16 ring colours a GoldenShot row's RingOrder picks (packed a, r, g, b); an order
// outside the table takes entry 0.
constexpr int32_t kGoldenRingColourCount = 16;
uint32_t GoldenRingColour(int32_t ringOrder);
