#pragma once
#include <cstdint>

#include "engine/maths.h"

// Built-ins that read authored motion: animation curves (type 13) evaluated at a time,
// paths (type 14) walked by fraction of length, and the restart of a model element's
// named animation. Ids are checked first (a failure is reported and gives the neutral
// value).

constexpr int32_t kPlayElementAnimationId = 836;

// The curve's value at time; 0 for an id that is not a curve.
float tvObj_EvalAnim(int32_t curve, float time);
// The curve's value at each of count times into out, its id checked once (all 0 for an id
// that is not a curve): the same values as tvObj_EvalAnim at each time.
void tvObj_EvalAnimMany(int32_t curve, const float* times, float* out, int32_t count);
int32_t tvObj_GetAnimKeyCount(int32_t curve);
// out[0..2] zeroed; for 0 <= index < key count the key's first two words go to out[0]
// and out[1]; another index reports 34.
void tvObj_GetAnimKey(int32_t* out, int32_t curve, int32_t index);
// out = the point at fraction t of the path's length; (0, 0, 0) for an id that is not a
// path or a path without points.
void tvObj_PathPoint(Vec3* out, int32_t path, float t);
