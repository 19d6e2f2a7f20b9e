/*
 * Gives handlers their arithmetic: scalar functions, vectors, matrices and packed colours, mostly
 * as thin wrappers over the engine's maths, random and colour routines. The degree functions feed
 * the Euler and direction conversions, and the colour blend is built from the scale and add
 * wrappers. The order of float operations is part of the result here, so regrouping a sum or
 * product can change its last bit. Matrices arrive by value, which lets a function alter its copy
 * and lets the output be the caller's own input matrix.
 */
#include "gui/calc.h"

#include "engine/maths.h"

#include "engine/handler.h"
#include "engine/random.h"
#include "gui/wrap.h"
#include "gui/colour.h"

#include <bit>
#include <cmath>

namespace {
// Runtime error code of an argument outside its domain.
constexpr int32_t kErrDomain = 33;

// The device's single-precision constants, kept so results match it bit for bit.
constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr int32_t kOpColourLerp = 684;
}  // namespace

int32_t tvCalc_FlagToSign(int32_t flag) { return flag != 0 ? 1 : -1; }
// A quarter turn becomes half of pi, where the sine is at its top.
float tvCalc_SinTurns(float turns) { return tvMath_Sin((turns * kPi) * 2.0f); }
float tvCalc_CosTurns(float turns) { return tvMath_Cos((turns * kPi) * 2.0f); }
// The product is rounded to a float first; the server turns degrees the same way.
float tvCalc_SinDeg(float degrees) { return tvMath_Sin(degrees * kDegToRad); }
float tvCalc_CosDeg(float degrees) { return tvMath_Cos(degrees * kDegToRad); }
float tvCalc_TanDeg(float degrees) { return tvMath_Tan(degrees * kDegToRad); }
// For a direction (x, y) this is the counter-clockwise angle from +y: (0, 1) gives 0 and (-1, 0)
// gives 90.
float tvCalc_Atan2Deg(float a, float b) { return tvMath_Atan2(-a, b) * kRadToDeg; }

float tvCalc_Sqrt(float x) {
  // NaN is not below zero, so it raises no error and goes on to the square root.
  if (x < 0.0f) {
    tvHandler_RaiseError(kErrDomain, 0, 0);
    return 0.0f;
  }
  return tvMath_Sqrt(x);
}

float tvCalc_Pow(float base, float exponent) { return tvMath_Pow(base, exponent); }
// Clearing the sign bit also turns -0 into 0 and needs no branch.
float tvCalc_Abs(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu); }
float tvCalc_Floor(float x) { return static_cast<float>(tvMath_Floor(x)); }
float tvCalc_Round(float x) { return static_cast<float>(tvMath_Round(x)); }
// A comparison with NaN is false, so the order of arguments matters: (NaN, 1) gives 1, but (1,
// NaN) gives NaN.
float tvCalc_Min(float a, float b) { return a < b ? a : b; }
float tvCalc_Max(float a, float b) { return a > b ? a : b; }

// NaN fails both tests and comes back unchanged. With low 5 and high 3, an x of 4 goes up to 5 and
// then down to 3.
float tvCalc_Clamp(float x, float low, float high) {
  if (x < low) x = low;
  if (high < x) x = high;
  return x;
}

// Reinterprets the bits and does not convert the value: 1.0 gives 0x3F800000, where truncating
// gives 1.
int32_t tvCalc_FloatBits(float x) { return std::bit_cast<int32_t>(x); }
int32_t tvCalc_Truncate(float x) { return tvMath_Truncate(x); }

float tvCalc_IntBits(int32_t bits) { return std::bit_cast<float>(bits); }

void tvCalc_SeedRandom(int32_t seed) { tvRand2_Seed(seed == 0 ? -1 : seed); }
float tvCalc_RandomFloat(float x) { return tvRand2_Float() * x; }
int32_t tvCalc_RandomInt(int32_t n) { return tvRand2_Range(n); }

void tvCalc_VecScale(Vec3* out, float x, float y, float z, float s) { *out = {x * s, y * s, z * s}; }
// y first, as the server sums: a different order changes the last bit of a shot.
float tvCalc_VecLength(float x, float y, float z) { return std::sqrt((y * y + x * x) + z * z); }

void tvCalc_VecAdd(Vec3* out, float ax, float ay, float az, float bx, float by, float bz) {
  *out = {ax + bx, ay + by, az + bz};
}

void tvCalc_VecSub(Vec3* out, float ax, float ay, float az, float bx, float by, float bz) {
  *out = {ax - bx, ay - by, az - bz};
}

float tvCalc_VecDot(float ax, float ay, float az, float bx, float by, float bz) {
  return (ay * by + ax * bx) + az * bz;  // y first, as VecLength
}

// Right-handed order: x cross y gives z, and swapping the operands flips the sign.
void tvCalc_VecCross(Vec3* out, float ax, float ay, float az, float bx, float by, float bz) {
  *out = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
}

float tvCalc_VecNormalise(Vec3* out, float x, float y, float z) {
  Vec3 v{x, y, z};
  float length = tvVec3_Normalise(&v);
  *out = v;
  return length;
}

// Rows 0 to 2 are the turned axes, scaled by sx, sy and sz in turn. With rz = 90, the other angles
// 0 and unit scale, row 0 is (0, 1, 0), so +x turns to +y.
void tvCalc_MatrixFromEuler(Mat44* out, float rx, float ry, float rz, float sx, float sy, float sz, float tx,
                            float ty, float tz) {
  float cx = tvCalc_CosDeg(rx), snx = tvCalc_SinDeg(rx);
  float cy = tvCalc_CosDeg(ry), sny = tvCalc_SinDeg(ry);
  float cz = tvCalc_CosDeg(rz), snz = tvCalc_SinDeg(rz);
  float* e = out->m;
  // Sets the last column, which the assignments below leave alone.
  tvMat44_Identity(out);
  e[0] = cy * cz * sx;
  e[1] = (cx * snz + snx * sny * cz) * sx;
  e[2] = (snx * snz - cx * sny * cz) * sx;
  e[4] = -cy * snz * sy;
  e[5] = (cx * cz - snx * sny * snz) * sy;
  e[6] = (snx * cz + cx * sny * snz) * sy;
  e[8] = sny * sz;
  e[9] = -snx * cy * sz;
  e[10] = cx * cy * sz;
  e[12] = tx;
  e[13] = ty;
  e[14] = tz;
}

void tvCalc_AxesToEuler(float* out, Mat44 m) {
  float* e = m.m;
  out[6] = e[12];
  out[7] = e[13];
  out[8] = e[14];
  for (int row = 0; row < 3; ++row) {
    float* r = e + 4 * row;
    // The scale is the row's length, so its sign is lost: a row (0, -2, 0) gives 2. The rows are
    // then divided by it, because the angles must be read from a matrix without scale.
    float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    out[3 + row] = length;
    // A zero-scale row has no direction to recover; dividing would fill it with NaN.
    if (length == 0.0f) continue;
    r[0] /= length;
    r[1] /= length;
    r[2] /= length;
  }
  Vec3 angles;
  tvMat44_ToEuler(&angles, &m);
  constexpr float kToDegrees = 360.0f * kInvTwoPi;
  out[0] = angles.x * kToDegrees;
  out[1] = angles.y * kToDegrees;
  out[2] = angles.z * kToDegrees;
}

void tvCalc_MatrixMultiply(Mat44* out, Mat44 a, Mat44 b) { tvMat44_Multiply(out, &a, &b); }
int32_t tvCalc_MatrixInverse(Mat44* out, Mat44 m) { return tvMat44_Invert(out, &m); }

// The point counts as having a fourth component of 1, so the translation applies in full; column 3
// is not read and there is no perspective divide.
void tvCalc_TransformPoint(Vec3* out, float x, float y, float z, Mat44 m) {
  const float* e = m.m;
  *out = {x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
          x * e[2] + y * e[6] + z * e[10] + e[14]};
}

// The turn comes after m, so m's translation swings round the origin too. About +z, half of pi
// takes +x to +y, the same sense as a positive rz in the Euler matrix.
void tvCalc_MatrixRotateAxis(Mat44* out, Mat44 m, float x, float y, float z, float radians) {
  float c = tvMath_Cos(radians), s = tvMath_Sin(radians), t = 1.0f - c;
  Mat44 r{{1.0f - t * (y * y + z * z), s * z + t * x * y, t * x * z - s * y, 0.0f,  //
           t * x * y - s * z, 1.0f - t * (x * x + z * z), s * x + t * y * z, 0.0f,  //
           s * y + t * x * z, t * y * z - s * x, 1.0f - t * (x * x + y * y), 0.0f,  //
           0.0f, 0.0f, 0.0f, 1.0f}};
  tvMat44_Multiply(out, &m, &r);
}

// The shift of an unsigned value fills with zeros, so alpha needs no mask: 0x80FF4020 gives 128,
// and the other channels 255, 64 and 32.
int32_t tvCalc_ColourAlpha(uint32_t colour) { return static_cast<int32_t>(colour >> 24); }
int32_t tvCalc_ColourRed(uint32_t colour) { return static_cast<int32_t>((colour >> 16) & 0xFFu); }
int32_t tvCalc_ColourGreen(uint32_t colour) { return static_cast<int32_t>((colour >> 8) & 0xFFu); }
int32_t tvCalc_ColourBlue(uint32_t colour) { return static_cast<int32_t>(colour & 0xFFu); }

// A channel above 255 spills into its neighbour: a red of 256 sets the lowest bit of alpha.
uint32_t tvCalc_PackColour(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

uint32_t tvCalc_ColourSetAlpha(uint32_t colour, float alpha) {
  // Compared before converting: an out-of-range or NaN float has no integer value.
  uint32_t a = 0;
  // NaN fails both tests and leaves alpha at 0; 127.9 gives 127.
  if (alpha >= 255.0f) a = 255;
  else if (alpha > 0.0f) a = static_cast<uint32_t>(alpha);
  return (colour & 0x00FFFFFFu) | a << 24;
}

uint32_t tvCalc_ColourAdd(uint32_t c1, uint32_t c2) { return tvColour_AddSaturate(c1, c2); }
uint32_t tvCalc_ColourMultiply(uint32_t c1, uint32_t c2) { return tvColour_Multiply(c1, c2); }
uint32_t tvCalc_ColourScale(uint32_t colour, float factor) { return tvColour_Scale(colour, factor); }

uint32_t tvCalc_ColourLerp(float t, uint32_t a, uint32_t b) {
  HandlerScope scope(kOpColourLerp);
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  // The ends return early so that they do not depend on the rounding of the scaling. In between, t
  // = 0.25 adds a scaled by 0.75 to b scaled by 0.25.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return tvCalc_ColourAdd(tvCalc_ColourScale(a, 1.0f - t), tvCalc_ColourScale(b, t));
}

// There is no tolerance: 0 equals -0, and a NaN component makes the result 0 even against itself.
int32_t tvCalc_VecEqual(float ax, float ay, float az, float bx, float by, float bz) {
  return ax == bx && ay == by && az == bz ? 1 : 0;
}

// From z = 10 along (0, 0, -2) to the plane z = 0 with normal +z, w is -2 and s is 5, which lands
// on z = 0. The normal's length cancels out of s, but the parallel test is absolute, so very short
// vectors can count as parallel.
void tvCalc_RayPlaneIntersect(Vec3* out, Vec3 origin, Vec3 direction, Vec3 planePoint, Vec3 normal) {
  float w = normal.x * direction.x + normal.y * direction.y + normal.z * direction.z;
  if (std::fabs(w) <= 0.000001f) {  // parallel: no crossing to find
    *out = origin;
    return;
  }
  float s = -(normal.x * (origin.x - planePoint.x) + normal.y * (origin.y - planePoint.y) +
              normal.z * (origin.z - planePoint.z)) /
            w;
  *out = {origin.x + s * direction.x, origin.y + s * direction.y, origin.z + s * direction.z};
}

// Pitch is measured from +z: straight up gives 0, level 270 (wrapped from -90) and straight down
// 180. Yaw is 0 along +y and 270 along +x.
void tvCalc_DirToAngles(Vec3* out, float x, float y, float z) {
  float yaw = tvCalc_Atan2Deg(x, y);
  float pitch = tvCalc_Atan2Deg(std::sqrt(x * x + y * y), z);
  *out = {WrapToRange(pitch, 0.0f, 360.0f), 0.0f, WrapToRange(yaw, 0.0f, 360.0f)};
}
