#pragma once
#include <cstdint>

#include "engine/random.h"

// Vectors, 4x4 and 4x3 matrices, quaternions and Euler angles over caller-owned records.
// Matrices are row-major and used with row vectors (v' = v x M): rows 0-2 carry rotation
// and scale, row 3 the translation. Angles are radians. Nothing here allocates.
// Outputs may alias inputs.

struct Vec3 {
  float x, y, z;
};
struct Vec4 {
  float x, y, z, w;
};
// w last.
struct Quat {
  float x, y, z, w;
};
// Element [r][c] at m[4r + c]; column 3 is (0, 0, 0, 1) for an affine matrix.
struct Mat44 {
  float m[16];
};
// Four rows of three: the 3x3 part, then the translation.
struct Mat43 {
  float m[12];
};

static_assert(sizeof(Vec3) == 12 && sizeof(Vec4) == 16 && sizeof(Quat) == 16);
static_assert(sizeof(Mat44) == 64 && sizeof(Mat43) == 48);

// Conversion constants in their fixed order, generator A and the last curve evaluated.
struct MathContext {
  float inv4096;
  float inv128;
  float inv64;
  float inv65536;
  float inv255;
  float inv16;
  float hundredth;
  RandState randA;
  const AnimCurve* lastCurve;
};
extern MathContext tvMathCtx;

// Sets the constants and seeds generator A from the microsecond clock.
void tvMath_Init();

// Scalars.
float tvMath_Fabs(float x);
float tvMath_Sqrt(float x);
float tvMath_Pow(float x, float y);
// The float nearest the exact value, whichever library is linked (engine/trig.cpp):
// shots replay bit for bit elsewhere. Radians.
float tvMath_Sin(float x);
float tvMath_Cos(float x);
float tvMath_Tan(float x);
float tvMath_Atan2(float y, float x);
// Saturates to the int32 range; NaN gives 0.
int32_t tvMath_Floor(float x);
// A 64-bit sum or difference put into an int32 word, saturated.
inline int32_t SaturateInt32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
// floor(x + 0.5): halves round up, also below zero.
int32_t tvMath_Round(float x);
// Toward zero, saturating to the int32 range; NaN gives 0 (the plain cast is undefined there).
int32_t tvMath_Truncate(float x);

// Vectors.
void tvVec3_Zero(Vec3* v);
void tvVec3_Add(Vec3* out, const Vec3* a, const Vec3* b);
void tvVec3_AddTo(Vec3* v, const Vec3* a);
void tvVec3_Sub(Vec3* out, const Vec3* a, const Vec3* b);
void tvVec3_SubFrom(Vec3* v, const Vec3* a);
void tvVec3_Scale(Vec3* v, float s);
void tvVec3_Scaled(Vec3* out, const Vec3* a, float s);
void tvVec3_Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t);
float tvVec3_Dot(const Vec3* a, const Vec3* b);
float tvVec4_Dot(const Vec4* a, const Vec4* b);
void tvVec3_Cross(Vec3* out, const Vec3* a, const Vec3* b);
float tvVec3_Length(const Vec3* v);
float tvVec3_LengthSq(const Vec3* v);
float tvVec3_Distance(const Vec3* a, const Vec3* b);
float tvVec3_DistanceSq(const Vec3* a, const Vec3* b);
// Return the former length; a zero vector becomes (0, 0, 1), a zero quaternion (0, 0, 0, 1).
float tvVec3_Normalise(Vec3* v);
float tvVec3_Normalised(Vec3* out, const Vec3* v);
float tvQuat_Normalise(Quat* q);

// Vectors by matrices.
void tvVec3_TransformDir(Vec3* out, const Vec3* v, const Mat44* m);
void tvVec3_RotateBy44(Vec3* v, const Mat44* m);
void tvVec3_RotateBy43(Vec3* v, const Mat43* n);
void tvVec3_TransformPoint(Vec3* out, const Vec3* v, const Mat44* m);
void tvVec3_TransformBy44(Vec3* v, const Mat44* m);
void tvVec3_TransformBy43(Vec3* v, const Mat43* n);
// xyz transformed as a point; w becomes 1.
void tvVec4_TransformPoint(Vec4* v, const Mat44* m);

// Matrices.
void tvMat44_Identity(Mat44* m);
void tvMat43_Identity(Mat43* n);  // row 3 zero
void tvMat44_Copy(Mat44* out, const Mat44* m);
void tvMat44_FromMat43(Mat44* out, const Mat43* n);
void tvMat44_SetMat43(const Mat43* n, Mat44* out);  // the same, source first
void tvMat43_FromMat44(Mat43* out, const Mat44* m);
void tvMat44_Multiply(Mat44* out, const Mat44* a, const Mat44* b);
void tvMat44_Mul(Mat44* out, const Mat44* a, const Mat44* b);
// Affine product: column 3 of both is taken as (0, 0, 0, 1).
void tvMat43_Multiply(Mat43* out, const Mat43* a, const Mat43* b);
void tvMat43_Mul(Mat43* out, const Mat43* a, const Mat43* b);
// Turn the 3x3 part in place (M = R x M); column 3 is left alone.
void tvMat44_RotateX(Mat44* m, float angle);
void tvMat44_RotateY(Mat44* m, float angle);
void tvMat44_RotateZ(Mat44* m, float angle);
// Identity turned by x, then y, then z.
void tvMat44_FromEuler(Mat44* out, const Vec3* angles);
void tvMat44_ToEuler(Vec3* angles, const Mat44* m);
// Rotation plus translation only.
void tvMat44_InvertRigid(Mat44* out, const Mat44* m);
// 1 on success; 0 with out untouched when the determinant is exactly 0.
int32_t tvMat44_InvertAffine(Mat44* out, const Mat44* m);
int32_t tvMat44_InvertGeneral(Mat44* out, const Mat44* m);
// Affine path when column 3 is exactly (0, 0, 0, 1), else the general one.
int32_t tvMat44_Invert(Mat44* out, const Mat44* m);
// out = a x inverse(b); 0 with out untouched when b is singular.
int32_t tvMat44_MultiplyInverse(Mat44* out, const Mat44* a, const Mat44* b);
// 1 when every element is within 1e-6 of the identity's.
int32_t tvMat44_IsIdentity(const Mat44* m);

// Quaternions. ToMat44 writes only the 3x3 part.
void tvQuat_ToMat44(const Quat* q, Mat44* m);
void tvQuat_FromMat(Quat* out, const Mat44* m);
void tvQuat_FromMat(Quat* out, const Mat43* n);
