/*
 * Scalar, vector, matrix and quaternion arithmetic on records the caller owns. Vector-by-matrix
 * calls go through Transform, axis turns through TurnRows and matrix-to-quaternion conversion
 * through QuatFromRows; the last two of these and the inverses share one sign and layout
 * convention, so a change to one must be matched in the others. Matrix products and inverses are
 * built in a local and stored at the end, which is what lets an output be one of the inputs. The
 * one shared state is tvMathCtx, filled by tvMath_Init; the other functions here neither read nor
 * write it.
 */
#include "engine/maths.h"

#include "engine/sys.h"

#include <climits>
#include <cmath>

// Static storage, so the conversion factors read as 0 until tvMath_Init has run.
MathContext tvMathCtx;

namespace {
constexpr float kHalfPi = 1.5707963267948966f;
// Measured on m20, the sine of y: 0.9999 corresponds to a cosine of about 0.014, so angles within
// roughly 0.8 degrees of the pole count as locked.
constexpr float kEulerLockTolerance = 0.0001f;
// For a pure rotation the lock test leaves h at 0.014 or more, so this limit matters only when
// column 0 is not of unit length.
constexpr float kEulerMinCosine = 0.000016f;

// Element [r][c] of a matrix whose rows are `stride` floats apart.
inline float At(const float* m, int stride, int r, int c) { return m[stride * r + c]; }

// v x the 3x3 part of a matrix with the given row stride, plus row 3 when asked.
Vec3 Transform(const Vec3& v, const float* m, int stride, bool translate) {
  Vec3 r;
  r.x = v.x * m[0] + v.y * m[stride] + v.z * m[2 * stride];
  r.y = v.x * m[1] + v.y * m[stride + 1] + v.z * m[2 * stride + 1];
  r.z = v.x * m[2] + v.y * m[stride + 2] + v.z * m[2 * stride + 2];
  // Row 3 starts at m[12] with stride 4 and at m[9] with stride 3. Directions leave it out because
  // moving a frame does not turn them.
  if (translate) {
    r.x += m[3 * stride];
    r.y += m[3 * stride + 1];
    r.z += m[3 * stride + 2];
  }
  return r;
}

// Turns rows p and q of the 3x3 part: p' = c p + s q, q' = c q - s p.
void TurnRows(Mat44* m, int p, int q, float angle) {
  float cs = tvMath_Cos(angle), sn = tvMath_Sin(angle);
  for (int c = 0; c < 3; ++c) {
    // Both old values are read before either is written, as each new row needs both. A quarter
    // turn (c = 0, s = 1) gives p' = q and q' = -p.
    float rp = m->m[4 * p + c], rq = m->m[4 * q + c];
    m->m[4 * p + c] = cs * rp + sn * rq;
    m->m[4 * q + c] = cs * rq - sn * rp;
  }
}

void QuatFromRows(Quat* out, const float* m, int stride) {
  float q[4];
  float trace = At(m, stride, 0, 0) + At(m, stride, 1, 1) + At(m, stride, 2, 2);
  if (trace > 0) {
    // For a unit rotation the trace is 4w^2 - 1, so s is 2w here and 1/(4w) after the halving
    // below. Identity: trace 3, s = 2, w = 1, then s = 0.25 times differences of 0.
    float s = std::sqrt(trace + 1.0f);
    q[3] = s * 0.5f;
    s = 0.5f / s;
    q[0] = (At(m, stride, 2, 1) - At(m, stride, 1, 2)) * s;
    q[1] = (At(m, stride, 0, 2) - At(m, stride, 2, 0)) * s;
    q[2] = (At(m, stride, 1, 0) - At(m, stride, 0, 1)) * s;
  } else {
    constexpr int kNext[3] = {1, 2, 0};
    // With w small, dividing by it would magnify rounding errors, so the largest diagonal element
    // picks the component to solve first. A half turn about x has diagonal (1, -1, -1): i = 0, s =
    // 2, x = 1, w = 0.
    int i = At(m, stride, 1, 1) > At(m, stride, 0, 0) ? 1 : 0;
    if (At(m, stride, 2, 2) > At(m, stride, i, i)) i = 2;
    // The cyclic order i, j, k keeps the sign of the w difference right for each choice of i; i =
    // 0 gives m21 - m12, as in the branch above.
    int j = kNext[i], k = kNext[j];
    float s = std::sqrt(At(m, stride, i, i) - (At(m, stride, j, j) + At(m, stride, k, k)) + 1.0f);
    q[i] = s * 0.5f;
    if (s != 0) s = 0.5f / s;
    q[3] = (At(m, stride, k, j) - At(m, stride, j, k)) * s;
    q[j] = (At(m, stride, j, i) + At(m, stride, i, j)) * s;
    q[k] = (At(m, stride, k, i) + At(m, stride, i, k)) * s;
  }
  *out = {q[0], q[1], q[2], q[3]};
}
}  // namespace

void tvMath_Init() {
  tvMathCtx.inv4096 = 1.0f / 4096.0f;
  tvMathCtx.inv128 = 1.0f / 128.0f;
  tvMathCtx.inv64 = 1.0f / 64.0f;
  tvMathCtx.inv65536 = 1.0f / 65536.0f;
  // A decimal literal, not 1.0f / 255.0f: the two floats differ in their last bits, so swapping
  // them changes results.
  tvMathCtx.inv255 = 0.00392157f;
  tvMathCtx.inv16 = 1.0f / 16.0f;
  tvMathCtx.hundredth = 0.01f;
  tvSys_SeedRandom();
}

float tvMath_Fabs(float x) { return std::fabs(x); }
float tvMath_Sqrt(float x) { return std::sqrt(x); }
float tvMath_Pow(float x, float y) { return std::pow(x, y); }

int32_t tvMath_Floor(float x) {
  float f = std::floor(x);
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(f)) return 0;
  // Out-of-range conversions are undefined; saturate as the device's converter does.
  if (f >= 2147483648.0f) return INT32_MAX;
  // -2^31 itself fits an int32, so only values below it saturate. The upper test uses 2^31 because
  // INT32_MAX has no exact float.
  if (f < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// 2.5 gives 3 and -2.5 gives -2. NaN and out-of-range input are handled by tvMath_Floor.
int32_t tvMath_Round(float x) { return tvMath_Floor(x + 0.5f); }

int32_t tvMath_Truncate(float x) {
  if (!(x == x)) return 0;
  if (x >= 2147483648.0f) return INT32_MAX;
  if (x <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}

void tvVec3_Zero(Vec3* v) { *v = {0, 0, 0}; }
void tvVec3_Add(Vec3* out, const Vec3* a, const Vec3* b) { *out = {a->x + b->x, a->y + b->y, a->z + b->z}; }
void tvVec3_AddTo(Vec3* v, const Vec3* a) { tvVec3_Add(v, v, a); }
void tvVec3_Sub(Vec3* out, const Vec3* a, const Vec3* b) { *out = {a->x - b->x, a->y - b->y, a->z - b->z}; }
void tvVec3_SubFrom(Vec3* v, const Vec3* a) { tvVec3_Sub(v, v, a); }
void tvVec3_Scale(Vec3* v, float s) { tvVec3_Scaled(v, v, s); }
void tvVec3_Scaled(Vec3* out, const Vec3* a, float s) { *out = {a->x * s, a->y * s, a->z * s}; }

void tvVec3_Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t) {
  // Weighting both ends returns exactly a at t = 0 and b at t = 1 for finite input. t is not
  // clamped: t = 2 gives 2b - a.
  float u = 1.0f - t;
  *out = {b->x * t + a->x * u, b->y * t + a->y * u, b->z * t + a->z * u};
}

float tvVec3_Dot(const Vec3* a, const Vec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
float tvVec4_Dot(const Vec4* a, const Vec4* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }

void tvVec3_Cross(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

float tvVec3_Length(const Vec3* v) { return std::sqrt(tvVec3_LengthSq(v)); }
float tvVec3_LengthSq(const Vec3* v) { return tvVec3_Dot(v, v); }
float tvVec3_Distance(const Vec3* a, const Vec3* b) { return std::sqrt(tvVec3_DistanceSq(a, b)); }

float tvVec3_DistanceSq(const Vec3* a, const Vec3* b) {
  Vec3 d;
  tvVec3_Sub(&d, a, b);
  return tvVec3_LengthSq(&d);
}

float tvVec3_Normalise(Vec3* v) { return tvVec3_Normalised(v, v); }

float tvVec3_Normalised(Vec3* out, const Vec3* v) {
  float length = tvVec3_Length(v);
  // Very short vectors can land here too, since squares such as (1e-30)^2 underflow to 0.
  if (length == 0) {
    *out = {0, 0, 1};
  } else {
    // Each component divided, not scaled by the reciprocal: the server's replay divides,
    // and the two differ in the last bit often enough to move a flight.
    *out = {v->x / length, v->y / length, v->z / length};
  }
  return length;
}

float tvQuat_Normalise(Quat* q) {
  float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  if (length == 0) {
    *q = {0, 0, 0, 1};
  } else {
    // Scales by the reciprocal, unlike tvVec3_Normalised; dividing instead would alter last bits
    // of the result.
    float r = 1.0f / length;
    *q = {q->x * r, q->y * r, q->z * r, q->w * r};
  }
  return length;
}

// In this group the stride must match the record, 4 for Mat44 and 3 for Mat43, and the flag
// decides whether row 3 is added.
void tvVec3_TransformDir(Vec3* out, const Vec3* v, const Mat44* m) { *out = Transform(*v, m->m, 4, false); }
void tvVec3_RotateBy44(Vec3* v, const Mat44* m) { *v = Transform(*v, m->m, 4, false); }
void tvVec3_RotateBy43(Vec3* v, const Mat43* n) { *v = Transform(*v, n->m, 3, false); }
void tvVec3_TransformPoint(Vec3* out, const Vec3* v, const Mat44* m) { *out = Transform(*v, m->m, 4, true); }
void tvVec3_TransformBy44(Vec3* v, const Mat44* m) { *v = Transform(*v, m->m, 4, true); }
void tvVec3_TransformBy43(Vec3* v, const Mat43* n) { *v = Transform(*v, n->m, 3, true); }

void tvVec4_TransformPoint(Vec4* v, const Mat44* m) {
  // The incoming w and the matrix's column 3 are not read, so there is no perspective divide.
  Vec3 p = Transform({v->x, v->y, v->z}, m->m, 4, true);
  *v = {p.x, p.y, p.z, 1.0f};
}

void tvMat44_Identity(Mat44* m) {
  *m = {};
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

void tvMat43_Identity(Mat43* n) {
  *n = {};
  n->m[0] = n->m[4] = n->m[8] = 1.0f;
}

void tvMat44_Copy(Mat44* out, const Mat44* m) { *out = *m; }

void tvMat44_FromMat43(Mat44* out, const Mat43* n) {
  Mat44 r;
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 3; ++c) r.m[4 * row + c] = n->m[3 * row + c];
    r.m[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
  }
  *out = r;
}

void tvMat44_SetMat43(const Mat43* n, Mat44* out) { tvMat44_FromMat43(out, n); }

void tvMat43_FromMat44(Mat43* out, const Mat44* m) {
  Mat43 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c) r.m[3 * row + c] = m->m[4 * row + c];
  *out = r;
}

// With row vectors v x (a x b) = (v x a) x b, so a acts first and b second.
void tvMat44_Multiply(Mat44* out, const Mat44* a, const Mat44* b) {
  Mat44 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c)
      r.m[4 * row + c] = a->m[4 * row] * b->m[c] + a->m[4 * row + 1] * b->m[4 + c] +
                         a->m[4 * row + 2] * b->m[8 + c] + a->m[4 * row + 3] * b->m[12 + c];
  *out = r;
}

void tvMat44_Mul(Mat44* out, const Mat44* a, const Mat44* b) { tvMat44_Multiply(out, a, b); }

// The implied column 3 of a is 1 only in row 3, so only that row picks up b's translation. Two
// pure translations (1, 2, 3) and (4, 5, 6) give (5, 7, 9).
void tvMat43_Multiply(Mat43* out, const Mat43* a, const Mat43* b) {
  Mat43 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c)
      r.m[3 * row + c] = a->m[3 * row] * b->m[c] + a->m[3 * row + 1] * b->m[3 + c] + a->m[3 * row + 2] * b->m[6 + c] +
                         (row == 3 ? b->m[9 + c] : 0.0f);
  *out = r;
}

void tvMat43_Mul(Mat43* out, const Mat43* a, const Mat43* b) { tvMat43_Multiply(out, a, b); }

// On an identity this makes row 1 (0, c, s), so a positive angle carries the y axis towards z.
void tvMat44_RotateX(Mat44* m, float angle) { TurnRows(m, 1, 2, angle); }
// Row 0 = c row 0 - s row 2 is the turn of rows 2 and 0.
void tvMat44_RotateY(Mat44* m, float angle) { TurnRows(m, 2, 0, angle); }
void tvMat44_RotateZ(Mat44* m, float angle) { TurnRows(m, 0, 1, angle); }

// Each turn multiplies from the left, so a row vector meets the z turn first and the x turn last.
// tvMat44_ToEuler relies on this order.
void tvMat44_FromEuler(Mat44* out, const Vec3* angles) {
  Vec3 a = *angles;
  tvMat44_Identity(out);
  tvMat44_RotateX(out, a.x);
  tvMat44_RotateY(out, a.y);
  tvMat44_RotateZ(out, a.z);
}

void tvMat44_ToEuler(Vec3* angles, const Mat44* m) {
  const float* e = m->m;
  float m20 = e[8];
  Vec3 r;
  if (std::fabs(m20 + 1.0f) < kEulerLockTolerance) {
    // Locked at y = -pi/2: only z - x is defined, carried by z.
    r = {0, -kHalfPi, tvMath_Atan2(e[1], e[2])};
  } else if (std::fabs(m20 - 1.0f) < kEulerLockTolerance) {
    // Locked at y = +pi/2: m01 = sin(x + z) and m02 = -cos(x + z), so m02 enters negated.
    r = {0, kHalfPi, tvMath_Atan2(e[1], -e[2])};
  } else {
    // For a rotation this is |cos y|, taken from column 0 = (cos y cos z, -cos y sin z, sin y).
    float h = std::sqrt(e[4] * e[4] + e[0] * e[0]);
    if (h > kEulerMinCosine) {
      // Row 2 is (sin y, -cos y sin x, cos y cos x), so the common cos y cancels inside each
      // atan2. As h is positive, y comes back between -pi/2 and pi/2; a larger y returns as an
      // equivalent set of three angles.
      r = {tvMath_Atan2(-e[9], e[10]), tvMath_Atan2(m20, h), tvMath_Atan2(-e[4], e[0])};
    } else {
      // Column 0 no longer determines z, so z is set to 0; row 1 then reads (0, cos x, sin x) and
      // yields x.
      r = {tvMath_Atan2(e[6], e[5]), tvMath_Atan2(m20, h), 0};
    }
  }
  *angles = r;
}

// The transpose is the inverse only for unit, perpendicular rows. With a scale of 2 the product
// would be 4 on the diagonal, so scaled matrices need tvMat44_InvertAffine.
void tvMat44_InvertRigid(Mat44* out, const Mat44* m) {
  const float* e = m->m;
  Mat44 r;
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) r.m[4 * row + c] = e[4 * c + row];
    r.m[4 * row + 3] = 0;
  }
  // -t x R^T: each component is t dotted with a row of M's 3x3 (a column of the transpose).
  for (int c = 0; c < 3; ++c) r.m[12 + c] = -(e[12] * e[4 * c] + e[13] * e[4 * c + 1] + e[14] * e[4 * c + 2]);
  r.m[15] = 1.0f;
  *out = r;
}

int32_t tvMat44_InvertAffine(Mat44* out, const Mat44* m) {
  const float* e = m->m;
  float r00 = e[0], r01 = e[1], r02 = e[2];
  float r10 = e[4], r11 = e[5], r12 = e[6];
  float r20 = e[8], r21 = e[9], r22 = e[10];
  float c00 = r11 * r22 - r12 * r21;
  float c01 = r12 * r20 - r10 * r22;
  float c02 = r10 * r21 - r11 * r20;
  float det = r00 * c00 + r01 * c01 + r02 * c02;
  // The test is exact because small scales are valid: a uniform scale of 0.01 has a determinant of
  // only 1e-6.
  if (det == 0) return 0;
  float d = 1.0f / det;
  Mat44 r;
  r.m[0] = c00 * d;
  r.m[1] = (r02 * r21 - r01 * r22) * d;
  r.m[2] = (r01 * r12 - r02 * r11) * d;
  r.m[4] = c01 * d;
  r.m[5] = (r00 * r22 - r02 * r20) * d;
  r.m[6] = (r02 * r10 - r00 * r12) * d;
  r.m[8] = c02 * d;
  r.m[9] = (r01 * r20 - r00 * r21) * d;
  r.m[10] = (r00 * r11 - r01 * r10) * d;
  // Needs the finished 3x3 inverse above. Scale 2 with translation x = 4 inverts to scale 0.5 with
  // translation -(4 x 0.5) = -2.
  for (int c = 0; c < 3; ++c) r.m[12 + c] = -(e[12] * r.m[c] + e[13] * r.m[4 + c] + e[14] * r.m[8 + c]);
  r.m[3] = r.m[7] = r.m[11] = 0;
  r.m[15] = 1.0f;
  *out = r;
  return 1;
}

int32_t tvMat44_InvertGeneral(Mat44* out, const Mat44* m) {
  const float* a = m->m;
  // 2x2 minors of the top two and bottom two rows.
  float b00 = a[0] * a[5] - a[1] * a[4];
  float b01 = a[0] * a[6] - a[2] * a[4];
  float b02 = a[0] * a[7] - a[3] * a[4];
  float b03 = a[1] * a[6] - a[2] * a[5];
  float b04 = a[1] * a[7] - a[3] * a[5];
  float b05 = a[2] * a[7] - a[3] * a[6];
  float b06 = a[8] * a[13] - a[9] * a[12];
  float b07 = a[8] * a[14] - a[10] * a[12];
  float b08 = a[8] * a[15] - a[11] * a[12];
  float b09 = a[9] * a[14] - a[10] * a[13];
  float b10 = a[9] * a[15] - a[11] * a[13];
  float b11 = a[10] * a[15] - a[11] * a[14];
  // Each top minor is paired with the bottom minor of the two other columns; the minors are reused
  // for the elements below.
  float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
  if (det == 0) return 0;
  float d = 1.0f / det;
  Mat44 r;
  r.m[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * d;
  r.m[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * d;
  r.m[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * d;
  r.m[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * d;
  r.m[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * d;
  r.m[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * d;
  r.m[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * d;
  r.m[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * d;
  r.m[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * d;
  r.m[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * d;
  r.m[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * d;
  r.m[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * d;
  r.m[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * d;
  r.m[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * d;
  r.m[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * d;
  r.m[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * d;
  *out = r;
  return 1;
}

int32_t tvMat44_Invert(Mat44* out, const Mat44* m) {
  const float* e = m->m;
  if (e[3] == 0 && e[7] == 0 && e[11] == 0 && e[15] == 1.0f) return tvMat44_InvertAffine(out, m);
  return tvMat44_InvertGeneral(out, m);
}

// If a and b place two objects in one space, the result places a relative to b, since a = out x b.
int32_t tvMat44_MultiplyInverse(Mat44* out, const Mat44* a, const Mat44* b) {
  Mat44 inverse;
  if (!tvMat44_Invert(&inverse, b)) return 0;
  tvMat44_Multiply(out, a, &inverse);
  return 1;
}

int32_t tvMat44_IsIdentity(const Mat44* m) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(m->m[i] - (i % 5 == 0 ? 1.0f : 0.0f)) > 1e-6f) return 0;
  return 1;
}

// Expects a unit quaternion, and the caller must have set column 3 and row 3. m01 is -2wz here but
// +sin in tvMat44_RotateZ, so (0, 0, sin(t/2), cos(t/2)) gives the matrix of RotateZ(-t).
void tvQuat_ToMat44(const Quat* q, Mat44* m) {
  float x = q->x, y = q->y, z = q->z, w = q->w;
  float* e = m->m;
  e[0] = 1.0f - 2.0f * (y * y + z * z);
  e[1] = 2.0f * (x * y - w * z);
  e[2] = 2.0f * (x * z + w * y);
  e[4] = 2.0f * (x * y + w * z);
  e[5] = 1.0f - 2.0f * (x * x + z * z);
  e[6] = 2.0f * (y * z - w * x);
  e[8] = 2.0f * (x * z - w * y);
  e[9] = 2.0f * (y * z + w * x);
  e[10] = 1.0f - 2.0f * (x * x + y * y);
}

// Undoes tvQuat_ToMat44 up to sign, as q and -q give the same matrix. Scale must be removed first;
// the result is not normalised.
void tvQuat_FromMat(Quat* out, const Mat44* m) { QuatFromRows(out, m->m, 4); }
void tvQuat_FromMat(Quat* out, const Mat43* n) { QuatFromRows(out, n->m, 3); }
