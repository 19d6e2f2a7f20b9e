#include "game/sim/wrap.h"

#include <cmath>

float WrapToRange(float a, float low, float high) {
  float span = high - low;
  float f = (a - low) / span;
  float w = low + span * (f - std::floor(f));
  // Rounding can land a value just below low exactly on high; the range is half-open.
  return w >= high ? low : w;
}
