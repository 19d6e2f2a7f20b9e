/*
 * Small numeric helpers, two of which walk sibling rows of a parsed document instead of doing
 * arithmetic. Each function opens a HandlerScope with its own id before it calls anything else.
 */
#include "gui/scalar.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/maths.h"
#include "gui/calc.h"
#include "gui/tween.h"

#include <cmath>

// t is not clamped: 1.5 between 10 and 20 gives 25.
float Lerp(float t, float a, float b) {
  HandlerScope scope(kScalarLerpId);
  return a + (b - a) * t;
}

float InverseLerp(float v, float a, float b) {
  HandlerScope scope(kScalarInverseLerpId);
  float span = b - a;
  return span != 0.0f ? (v - a) / span : 0.0f;
}

// Works for values on both sides of the range: -90 in 0 to 360 gives f = -0.25, whose floor is -1,
// so 0.75 of the span remains and the result is 270.
float WrapToRange(float a, float low, float high) {
  HandlerScope scope(kScalarWrapId);
  float span = high - low;
  if (span == 0.0f) return low;  // the quotient would be NaN
  float f = (a - low) / span;
  float w = low + span * (f - tvCalc_Floor(f));
  // Rounding can land a value just below low exactly on high; the range is half-open.
  return w >= high ? low : w;
}

float StepToward(float v, float goal) {
  HandlerScope scope(kScalarStepTowardId);
  const float step = tvTween_ElapsedTime();  // the time of this game step
  if (v < goal) return std::fmin(goal, v + step);
  if (v > goal) return std::fmax(goal, v - step);
  return v;
}

int32_t GetMaxRowId(int32_t firstRow) {
  HandlerScope scope(kScalarMaxRowId);
  if (firstRow == -1) return -1;
  // Starting from the first row's id instead of 0 keeps the result right when the ids are all
  // negative.
  int32_t best = tvDoc_GetChildInt(0, firstRow, "id");
  for (int32_t row = tvDoc_GetNextSibling(0, firstRow); row != -1; row = tvDoc_GetNextSibling(0, row)) {
    int32_t id = tvDoc_GetChildInt(0, row, "id");
    if (id > best) best = id;
  }
  return best;
}

// Counts row itself, so a start in the middle of an array gives the items left from there.
int32_t CountJsonArrayItems(int32_t row, int32_t slot) {
  HandlerScope scope(kScalarCountItemsId);
  int32_t count = 0;
  for (; row >= 0; row = tvDoc_GetNextSibling(slot, row)) ++count;
  return count;
}

// At 90 degrees (1, 0) turns to (0, 1); z passes through.
void RotateXYDeg(Vec3* out, float x, float y, float z, float degrees) {
  HandlerScope scope(kScalarRotateId);
  const float c = tvCalc_CosDeg(degrees), s = tvCalc_SinDeg(degrees);
  *out = {x * c - y * s, x * s + y * c, z};
}
