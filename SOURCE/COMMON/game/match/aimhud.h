#pragma once
#include <cstdint>

struct DistanceBandSet;

// The aim HUD's arithmetic, apart from the objects it moves.

// Where a flat distance lies in band b: the band's width (the next band's start minus its
// own; the last band's own span), the fraction across it and the two fade weights (the
// last band (1, 0); others (max(0.5 - f, 0) x 2, max(f - 0.5, 0) x 2)). Zeros for a band
// outside the set.
struct BandPlace {
  float width, fraction;
  float weights[2];
};
BandPlace PlaceInBand(const DistanceBandSet& bands, int32_t b, float flatDistance);

// The span in degrees of a boundary arc of the given length at the radius: 1 to 90.
float AimArcSpan(float length, float radius);

// The flat distance held within the club's reach (minimum and maximum already scaled by
// the shot's power scale); a reach narrower than its minimum holds at the minimum.
float AllowedAimDistance(float flat, float minimum, float maximum);

// The overpower bonus in whole metres: the aim beyond the club's range, at most what the
// power scale adds to it.
int32_t OverpowerBonus(float aimDistance, float maxRange, float powerScale);
