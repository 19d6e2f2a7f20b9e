#pragma once
#include <cstdint>

struct Vec3;

// Scalar helpers shared by the whole game; single-precision throughout.

constexpr int32_t kScalarWrapId = 721, kScalarLerpId = 722, kScalarInverseLerpId = 723;
constexpr int32_t kScalarStepTowardId = 775, kScalarMaxRowId = 611, kScalarCountItemsId = 612, kScalarRotateId = 673;

// a + (b - a) x t.
float Lerp(float t, float a, float b);
// (v - a) / (b - a); 0 when the bounds are equal.
float InverseLerp(float v, float a, float b);
// a wrapped into [low, high): low + (high - low) x frac((a - low) / (high - low)); low
// when the range is empty.
float WrapToRange(float a, float low, float high);
// v moved toward goal by the time of this game step, never past it.
float StepToward(float v, float goal);
// The largest "id" of a row and its following siblings in document slot 0; -1 for row -1.
int32_t GetMaxRowId(int32_t firstRow);
// The number of array items from row to the end of its array in a document slot; 0 for row -1.
int32_t CountJsonArrayItems(int32_t row, int32_t slot);
// (x, y, z) turned about the vertical axis by the angle in degrees.
void RotateXYDeg(Vec3* out, float x, float y, float z, float degrees);
