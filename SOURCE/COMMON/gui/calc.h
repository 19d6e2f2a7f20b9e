#pragma once
#include <cstdint>

#include "engine/maths.h"

// Calculation built-ins for handlers: angles, rounding, the handlers' random generator,
// 3-vectors, 4x4 matrices and packed 0xAARRGGBB colours. Angles are degrees unless the
// name says turns or radians. Matrices are row-major for row vectors (translation in
// row 3) and passed by value; results go to the output given first. No state.

// Angles and rounding.
// 1 for a non-zero flag, -1 for zero.
int32_t tvCalc_FlagToSign(int32_t flag);
float tvCalc_SinTurns(float turns);
float tvCalc_CosTurns(float turns);
float tvCalc_SinDeg(float degrees);
float tvCalc_CosDeg(float degrees);
float tvCalc_TanDeg(float degrees);
// The first argument enters negated: (1, 0) gives -90.
float tvCalc_Atan2Deg(float a, float b);
// Below 0 reports a domain error and gives 0.
float tvCalc_Sqrt(float x);
float tvCalc_Pow(float base, float exponent);
float tvCalc_Abs(float x);
float tvCalc_Floor(float x);
// Halves round up, also below zero (-2.5 gives -2).
float tvCalc_Round(float x);
// On equality or an unordered pair both give b.
float tvCalc_Min(float a, float b);
float tvCalc_Max(float a, float b);
// Raised to low, then lowered to high: with low above high the result is high.
float tvCalc_Clamp(float x, float low, float high);
int32_t tvCalc_FloatBits(float x);
// Towards zero; NaN gives 0 and values beyond the 32-bit range saturate (a handler's
// float may be anything).
int32_t tvCalc_Truncate(float x);
float tvCalc_IntBits(int32_t bits);

// Random numbers from the handlers' generator (seed 0 acts as -1).
void tvCalc_SeedRandom(int32_t seed);
float tvCalc_RandomFloat(float x);  // [0, x)
int32_t tvCalc_RandomInt(int32_t n);  // [0, n)

// Vectors.
void tvCalc_VecScale(Vec3* out, float x, float y, float z, float s);
float tvCalc_VecLength(float x, float y, float z);
void tvCalc_VecAdd(Vec3* out, float ax, float ay, float az, float bx, float by, float bz);
void tvCalc_VecSub(Vec3* out, float ax, float ay, float az, float bx, float by, float bz);
float tvCalc_VecDot(float ax, float ay, float az, float bx, float by, float bz);
void tvCalc_VecCross(Vec3* out, float ax, float ay, float az, float bx, float by, float bz);
// Gives the length; a zero vector gives (0, 0, 1) and 0.
float tvCalc_VecNormalise(Vec3* out, float x, float y, float z);
// 1 when the three components are exactly equal.
int32_t tvCalc_VecEqual(float ax, float ay, float az, float bx, float by, float bz);
// Where the ray meets the plane (at any s, also behind the origin); the origin itself
// when the ray runs parallel to the plane.
void tvCalc_RayPlaneIntersect(Vec3* out, Vec3 origin, Vec3 direction, Vec3 planePoint, Vec3 normal);
// out = (pitch, 0, yaw) in degrees, each in [0, 360).
void tvCalc_DirToAngles(Vec3* out, float x, float y, float z);

// Matrices.
// Scale x Rz x Ry x Rx (a point turns about Z, then Y, then X), position in row 3.
void tvCalc_MatrixFromEuler(Mat44* out, float rx, float ry, float rz, float sx, float sy, float sz, float tx,
                            float ty, float tz);
// out: 9 floats, the Euler angles in degrees, the scale, the position. A row of
// length 0 gives scale 0 and is left as it is for the angles.
void tvCalc_AxesToEuler(float* out, Mat44 m);
// A applies first to a row vector.
void tvCalc_MatrixMultiply(Mat44* out, Mat44 a, Mat44 b);
// 1 on success; 0 with out untouched when m is singular.
int32_t tvCalc_MatrixInverse(Mat44* out, Mat44 m);
void tvCalc_TransformPoint(Vec3* out, float x, float y, float z, Mat44 m);
// out = m x R, R the turn by radians about the axis as given (a unit axis is expected).
void tvCalc_MatrixRotateAxis(Mat44* out, Mat44 m, float ax, float ay, float az, float radians);

// Colours.
int32_t tvCalc_ColourAlpha(uint32_t colour);
int32_t tvCalc_ColourRed(uint32_t colour);
int32_t tvCalc_ColourGreen(uint32_t colour);
int32_t tvCalc_ColourBlue(uint32_t colour);
// The channels are not cut to 8 bits: each is expected in 0..255.
uint32_t tvCalc_PackColour(uint32_t a, uint32_t r, uint32_t g, uint32_t b);
// Alpha clamped to 0..255 and truncated.
uint32_t tvCalc_ColourSetAlpha(uint32_t colour, float alpha);
uint32_t tvCalc_ColourAdd(uint32_t c1, uint32_t c2);
// (c1 * c2) >> 8 per channel: 255 x 255 gives 254.
uint32_t tvCalc_ColourMultiply(uint32_t c1, uint32_t c2);
uint32_t tvCalc_ColourScale(uint32_t colour, float factor);
// t clamped to 0..1; the ends give a and b exactly, between them the sum of the scaled two.
uint32_t tvCalc_ColourLerp(float t, uint32_t a, uint32_t b);
