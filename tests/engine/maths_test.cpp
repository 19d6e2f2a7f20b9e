/*
 * Checks the scalar, vector, matrix and quaternion functions against results worked out by hand,
 * or by doing something and undoing it. Matrices are flat arrays of 16 floats that act on row
 * vectors, with the translation in elements 12 to 14. Helpers build matrices from angles and
 * translations and compare them element by element. Comparisons are exact where a result must
 * match to the bit or stay untouched, and use a tolerance where rounding builds up. The last test
 * sets up the shared tvMathCtx and checks its constants and its generator's starting state.
 */
#include "engine/maths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {
constexpr float kPi = 3.14159265358979f;
// The usual tolerance. Tests that chain an inverse with a product, or go through angles and back,
// allow 1e-4 or 1e-3 because their errors add up.
constexpr float kEps = 1e-5f;

Mat44 Identity() {
  Mat44 m;
  tvMat44_Identity(&m);
  return m;
}

Mat44 Euler(float x, float y, float z) {
  Mat44 m;
  Vec3 a{x, y, z};
  tvMat44_FromEuler(&m, &a);
  return m;
}

// Works on a copy and replaces any translation already there instead of adding to it.
Mat44 WithTranslation(Mat44 m, float x, float y, float z) {
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

// With an eps of 0 the elements must be equal, apart from the sign of a zero.
void ExpectNear(const Mat44& a, const Mat44& b, float eps, const std::string& what) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.m[k], b.m[k], eps) << what << " element " << k;
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Rows of the 3x3 part, row 3 translation, column 3 (0, 0, 0, 1).
Mat44 Rows(Vec3 r0, Vec3 r1, Vec3 r2, Vec3 t = {0, 0, 0}) {
  return {{r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, t.x, t.y, t.z, 1}};
}
}  // namespace

TEST(MathsScalar, FloorAndRound) {
  struct Case {
    float x;
    int32_t floor, round;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Halves round upwards, as floor(x + 0.5) does: 2.5 gives 3 but -2.5 gives -2. Values beyond the
  // int32 range stop at its ends and NaN gives 0; a plain cast would be undefined for both.
  const Case cases[] = {
      {0.0f, 0, 0},     {-0.5f, -1, 0},           {0.5f, 0, 1},           {2.5f, 2, 3},
      {-2.5f, -3, -2},  {-2.6f, -3, -3},          {7.999f, 7, 8},         {1e20f, INT32_MAX, INT32_MAX},
      {-1e20f, INT32_MIN, INT32_MIN},             {nan, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tvMath_Floor(c.x), c.floor) << c.x;
    EXPECT_EQ(tvMath_Round(c.x), c.round) << c.x;
  }
}

TEST(MathsScalar, FabsClearsTheSignBit) {
  // The sign bit is tested because -0.0f == 0.0f is true, so a comparison would not notice a sign
  // left in place.
  EXPECT_FALSE(std::signbit(tvMath_Fabs(-0.0f)));
  EXPECT_EQ(tvMath_Fabs(-3.5f), 3.5f);
  // The arguments are y and then x: (1, 0) points straight up, a quarter turn.
  EXPECT_NEAR(tvMath_Atan2(1, 0), kPi / 2, kEps);
}

TEST(MathsVector, NormaliseKeepsALengthAndMendsZero) {
  struct Case {
    Vec3 v, unit;
    float length;
  };
  // A zero vector has no direction, so it becomes (0, 0, 1), while the length returned is still 0
  // and lets the caller notice.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 0},
      {{3, 0, 4}, {0.6f, 0, 0.8f}, 5},
      {{0, -2, 0}, {0, -1, 0}, 2},
  };
  for (const Case& c : cases) {
    // Filled with 9 so that a component the function failed to write would show.
    Vec3 out{9, 9, 9};
    EXPECT_EQ(tvVec3_Normalised(&out, &c.v), c.length);
    ExpectNear(out, c.unit, kEps, "normalised");
    Vec3 v = c.v;
    EXPECT_EQ(tvVec3_Normalise(&v), c.length);
    ExpectNear(v, c.unit, kEps, "normalise");
  }
  // Each component is divided by the length. (0, 9, 12) is 15 long, so the unit vector is
  // (0, 3/5, 4/5) rounded once: 0.6f and 0.8f (0x3F4CCCCD). Scaling by the float nearest
  // 1/15 (0x3D888889) instead would give 12 x that = 0x3F4CCCCE for z, one ulp high; so do
  // 3/7 and 6/7 of (2, 3, 6) against 1/7.
  struct Exact {
    Vec3 v, unit;
    float length;
  };
  const Exact exact[] = {
      {{0, 9, 12}, {0, 0.6f, 0.8f}, 15},
      {{0, -9, -12}, {0, -0.6f, -0.8f}, 15},
      {{2, 3, 6}, {static_cast<float>(2.0 / 7), static_cast<float>(3.0 / 7), static_cast<float>(6.0 / 7)}, 7},
  };
  for (const Exact& c : exact) {
    Vec3 out{9, 9, 9};
    EXPECT_EQ(tvVec3_Normalised(&out, &c.v), c.length);
    EXPECT_EQ(out.x, c.unit.x) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_EQ(out.y, c.unit.y) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_EQ(out.z, c.unit.z) << c.v.x << " " << c.v.y << " " << c.v.z;
    Vec3 v = c.v;
    tvVec3_Normalise(&v);
    EXPECT_EQ(v.y, c.unit.y);
    EXPECT_EQ(v.z, c.unit.z);
  }
  // A zero quaternion is mended to the identity rotation, with w = 1, and the length returned is
  // 0.
  Quat q{0, 0, 0, 0};
  EXPECT_EQ(tvQuat_Normalise(&q), 0);
  EXPECT_EQ(q.w, 1);
  Quat p{0, 0, 3, 4};
  EXPECT_EQ(tvQuat_Normalise(&p), 5);
  EXPECT_NEAR(p.z, 0.6f, kEps);
  EXPECT_NEAR(p.w, 0.8f, kEps);
}

TEST(MathsVector, ProductsDistancesAndLerp) {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, out;
  tvVec3_Cross(&out, &x, &y);
  ExpectNear(out, {0, 0, 1}, 0, "x cross y");
  tvVec3_Cross(&out, &y, &x);
  ExpectNear(out, {0, 0, -1}, 0, "y cross x");

  // The dot product is 4 + 12 + 9 = 25. The difference is (3, 4, 0), whose square is 9 + 16, also
  // 25, so the distance is 5.
  Vec3 a{1, 2, 3}, b{4, 6, 3};
  EXPECT_EQ(tvVec3_Dot(&a, &b), 25);
  EXPECT_EQ(tvVec3_DistanceSq(&a, &b), 25);
  EXPECT_EQ(tvVec3_Distance(&a, &b), 5);
  Vec4 p{1, 2, 3, 4}, q{1, 1, 1, 2};
  EXPECT_EQ(tvVec4_Dot(&p, &q), 14);

  struct Case {
    float t;
    Vec3 expected;
  };
  const Case lerps[] = {{0, a}, {1, b}, {0.5f, {2.5f, 4, 3}}};
  for (const Case& c : lerps) {
    tvVec3_Lerp(&out, &a, &b, c.t);
    ExpectNear(out, c.expected, kEps, "lerp " + std::to_string(c.t));
  }
}

TEST(MathsMatrix, QuarterTurnsAboutEachAxis) {
  struct Case {
    const char* name;
    void (*rotate)(Mat44*, float);
    Mat44 expected;
    Vec3 from, to;  // a row vector and where the turn takes it
  };
  const Case cases[] = {
      {"x", tvMat44_RotateX, Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), {0, 1, 0}, {0, 0, 1}},
      {"y", tvMat44_RotateY, Rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), {0, 0, 1}, {1, 0, 0}},
      {"z", tvMat44_RotateZ, Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Mat44 m = Identity();
    // The turn is applied to the matrix passed in, so it starts from the identity to leave the
    // bare rotation. A row vector along an axis picks out that row: for z, (1, 0, 0) gives row 0,
    // which is (0, 1, 0).
    c.rotate(&m, kPi / 2);
    ExpectNear(m, c.expected, kEps, c.name);
    Vec3 v;
    tvVec3_TransformDir(&v, &c.from, &m);
    ExpectNear(v, c.to, kEps, c.name);
  }
}

TEST(MathsMatrix, TurnsLeaveColumnThreeAlone) {
  Mat44 m;
  // Element k holds k + 1, so column 3 is 4, 8, 12, 16 and a change to any of them can be seen.
  for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(k + 1);
  tvMat44_RotateX(&m, 0.3f);
  tvMat44_RotateY(&m, 0.4f);
  tvMat44_RotateZ(&m, 0.5f);
  EXPECT_EQ(m.m[3], 4);
  EXPECT_EQ(m.m[7], 8);
  EXPECT_EQ(m.m[11], 12);
  EXPECT_EQ(m.m[15], 16);
  EXPECT_EQ(m.m[12], 13);
}

TEST(MathsMatrix, TransformsUseRowThreeAsTranslation) {
  // The turn takes (1, 0, 0) to (0, 1, 0), and adding (10, 20, 30) gives (10, 21, 30). A direction
  // gets only the turn.
  Mat44 m = WithTranslation(Euler(0, 0, kPi / 2), 10, 20, 30);
  Vec3 v{1, 0, 0}, out;
  tvVec3_TransformPoint(&out, &v, &m);
  ExpectNear(out, {10, 21, 30}, kEps, "point");
  tvVec3_TransformDir(&out, &v, &m);
  ExpectNear(out, {0, 1, 0}, kEps, "direction");

  // The incoming w of 7 must be ignored and replaced by 1. If it scaled the translation, y would
  // be 1 + 7 x 20 = 141 instead of 21.
  Vec4 h{1, 0, 0, 7};
  tvVec4_TransformPoint(&h, &m);
  EXPECT_EQ(h.w, 1);
  EXPECT_NEAR(h.y, 21, kEps);

  Mat43 n;
  tvMat43_FromMat44(&n, &m);
  // The 4x3 functions work in place, so each gets its own copy of v.
  Vec3 p = v, d = v;
  tvVec3_TransformBy43(&p, &n);
  ExpectNear(p, {10, 21, 30}, kEps, "point by 4x3");
  tvVec3_RotateBy43(&d, &n);
  ExpectNear(d, {0, 1, 0}, kEps, "direction by 4x3");
}

TEST(MathsMatrix, FourByThreeMatchesFourByFour) {
  Mat44 a = WithTranslation(Euler(0.2f, -0.7f, 1.1f), 1, 2, 3);
  Mat44 b = WithTranslation(Euler(-1.3f, 0.4f, 0.1f), -4, 5, 0.5f);
  b.m[0] *= 2;  // a scale, so the product is not merely rigid
  Mat43 a3, b3, p3, i3;
  tvMat43_FromMat44(&a3, &a);
  tvMat43_FromMat44(&b3, &b);
  tvMat43_Multiply(&p3, &a3, &b3);
  Mat44 p, widened;
  tvMat44_Multiply(&p, &a, &b);
  tvMat44_FromMat43(&widened, &p3);
  ExpectNear(widened, p, kEps, "4x3 product");

  tvMat43_Identity(&i3);
  // Here the source comes first and the destination second, the reverse of tvMat44_FromMat43. The
  // destination still holds the product, so its old rotation and translation must be replaced.
  tvMat44_SetMat43(&i3, &widened);
  ExpectNear(widened, Identity(), 0, "4x3 identity widened");
}

TEST(MathsMatrix, ProductsMayWriteOverAnInput) {
  Mat44 a = WithTranslation(Euler(0.3f, 0.2f, 0.1f), 1, 2, 3), b = Euler(1, 2, 3), expected;
  // Worked out beforehand into a separate matrix, because the next call overwrites its own input
  // a.
  tvMat44_Multiply(&expected, &a, &b);
  tvMat44_Mul(&a, &a, &b);
  ExpectNear(a, expected, 0, "out = a");
}

TEST(MathsMatrix, InverseTimesMatrixIsIdentity) {
  Mat44 scaled = WithTranslation(Euler(0.5f, -0.25f, 2.0f), 3, -2, 7);
  for (int k = 0; k < 3; ++k) scaled.m[k] *= 3;  // scale and shear: affine, not rigid
  scaled.m[4] += 0.5f;
  Mat44 projection{};  // a perspective projection: column 3 is not (0, 0, 0, 1)
  projection.m[0] = 1.5f;
  projection.m[5] = 2;
  projection.m[10] = -1.01f;
  projection.m[11] = -1;
  projection.m[14] = -0.2f;
  Mat44 column3 = WithTranslation(Euler(0.1f, 0.2f, 0.3f), 1, 1, 1);
  column3.m[11] = 1;  // column 3 = (0, 0, 1, 1)
  struct Case {
    const char* name;
    Mat44 m;
  };
  const Case cases[] = {
      {"identity", Identity()},
      {"rigid", WithTranslation(Euler(1, 2, 3), 5, 6, 7)},
      {"affine", scaled},
      {"projection", projection},
      {"column 3 (0, 0, 1, 1)", column3},
  };
  for (const Case& c : cases) {
    Mat44 inverse, product;
    ASSERT_EQ(tvMat44_Invert(&inverse, &c.m), 1) << c.name;
    // Both orders are checked, since each must give the identity for a true inverse.
    tvMat44_Multiply(&product, &inverse, &c.m);
    ExpectNear(product, Identity(), 1e-4f, c.name);
    tvMat44_Multiply(&product, &c.m, &inverse);
    ExpectNear(product, Identity(), 1e-4f, c.name);
    // The general routine has to agree with tvMat44_Invert on every case, including the affine
    // ones.
    ASSERT_EQ(tvMat44_InvertGeneral(&product, &c.m), 1) << c.name;
    ExpectNear(product, inverse, 1e-4f, c.name);
  }
}

TEST(MathsMatrix, InvertRigidUndoesARigidMatrix) {
  Mat44 m = WithTranslation(Euler(0.7f, -1.2f, 2.5f), 4, -5, 6), inverse, product;
  // This inverse is meant for a rotation with a translation only. Matrices with scale or shear go
  // through tvMat44_Invert in the test above.
  tvMat44_InvertRigid(&inverse, &m);
  tvMat44_Multiply(&product, &m, &inverse);
  ExpectNear(product, Identity(), kEps, "rigid");
  Vec3 p{1, 2, 3}, q;
  tvVec3_TransformPoint(&q, &p, &m);
  tvVec3_TransformBy44(&q, &inverse);
  ExpectNear(q, p, 1e-4f, "point and back");
}

TEST(MathsMatrix, SingularMatrixIsRefusedAndOutUntouched) {
  Mat44 flat = WithTranslation(Identity(), 1, 2, 3);
  flat.m[10] = 0;  // squashes z: affine path
  Mat44 zero{};    // column 3 zero: general path
  Mat44 sentinel;
  // A value that no result here would contain, so any write to the output before the refusal
  // shows.
  for (float& e : sentinel.m) e = 42;
  for (const Mat44& m : {flat, zero}) {
    Mat44 out = sentinel;
    EXPECT_EQ(tvMat44_Invert(&out, &m), 0);
    ExpectNear(out, sentinel, 0, "invert");
    Mat44 a = Identity();
    EXPECT_EQ(tvMat44_MultiplyInverse(&out, &a, &m), 0);
    ExpectNear(out, sentinel, 0, "multiply inverse");
  }
}

TEST(MathsMatrix, MultiplyInverseUndoesAProduct) {
  Mat44 a = WithTranslation(Euler(0.1f, 0.2f, 0.3f), 1, 2, 3), b = WithTranslation(Euler(-1, 0.5f, 2), 0, 4, -1);
  Mat44 ab, back;
  tvMat44_Multiply(&ab, &a, &b);
  // Multiplying by the inverse on the right removes b, the second factor, and leaves a.
  ASSERT_EQ(tvMat44_MultiplyInverse(&back, &ab, &b), 1);
  ExpectNear(back, a, 1e-4f, "ab x inverse(b)");
}

TEST(MathsEuler, AnglesGiveBackTheirMatrix) {
  // Gimbal lock (y = +-pi/2) gives other angles but must give the same rotation.
  const Vec3 cases[] = {
      {0, 0, 0},          {0.3f, -0.4f, 1.2f}, {-2.5f, 1.0f, -0.7f}, {0.5f, kPi / 2, 0.25f},
      {0.5f, -kPi / 2, 0.25f}, {0, kPi / 2, 1.0f},  {1.0f, -kPi / 2, -2.0f},
  };
  for (const Vec3& a : cases) {
    // The matrices are compared, not the angles, because in gimbal lock many sets of angles
    // describe one rotation.
    Mat44 m = Euler(a.x, a.y, a.z), back;
    Vec3 angles;
    tvMat44_ToEuler(&angles, &m);
    tvMat44_FromEuler(&back, &angles);
    ExpectNear(back, m, 1e-3f, "angles " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.z));
  }
  Vec3 angles;
  Mat44 m = Euler(0.3f, -0.4f, 1.2f);
  tvMat44_ToEuler(&angles, &m);
  ExpectNear(angles, {0.3f, -0.4f, 1.2f}, kEps, "unlocked angles come back as given");
}

TEST(MathsQuat, MatrixRoundTrip) {
  const float h = std::sqrt(0.5f);
  // Zero, positive and negative traces, and each largest-diagonal case of the negative one.
  const Quat cases[] = {
      {0, 0, 0, 1},  {h, 0, 0, h},  {0, h, 0, h},  {0, 0, h, h},       {1, 0, 0, 0},          {0, 1, 0, 0},
      {0, 0, 1, 0},  {0.6f, 0.8f, 0, 0}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.9f, 0.3741657f},
  };
  // For a unit quaternion the trace of the 3x3 part is 4w² - 1. So w = 1 gives 3, w = h gives 1, w
  // = 0.5 gives 0, w = 0 gives -1 and the last case gives 4 x 0.14 - 1 = -0.44.
  for (const Quat& q : cases) {
    Mat44 m;
    for (float& e : m.m) e = 7;
    tvQuat_ToMat44(&q, &m);
    EXPECT_EQ(m.m[3], 7);  // only the 3x3 part is written
    EXPECT_EQ(m.m[12], 7);
    EXPECT_EQ(m.m[15], 7);
    Quat back;
    tvQuat_FromMat(&back, &m);
    // q and -q are the same rotation.
    float sign = back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w < 0 ? -1.0f : 1.0f;
    std::string name = std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.z) + " " + std::to_string(q.w);
    EXPECT_NEAR(back.x * sign, q.x, kEps) << name;
    EXPECT_NEAR(back.y * sign, q.y, kEps) << name;
    EXPECT_NEAR(back.z * sign, q.z, kEps) << name;
    EXPECT_NEAR(back.w * sign, q.w, kEps) << name;

    Mat43 n;
    tvMat43_FromMat44(&n, &m);
    Quat from43;
    tvQuat_FromMat(&from43, &n);
    // The 4x3 matrix holds the same rotation values, so the results are compared exactly.
    EXPECT_EQ(from43.x, back.x) << name;
    EXPECT_EQ(from43.w, back.w) << name;
  }
}

TEST(MathsQuat, AgreesWithTheEulerTurns) {
  // A quarter turn about z as a quaternion against the same turn built by tvMat44_RotateZ,
  // transposed: the quaternion matrix turns column vectors.
  const float h = std::sqrt(0.5f);
  // A turn by 90 degrees uses half the angle, and the sine and cosine of 45 degrees are both h.
  Quat q{0, 0, h, h};
  // tvQuat_ToMat44 writes only the 3x3 part, so the rest must already be that of the identity for
  // the comparison of all 16 elements.
  Mat44 m = Identity();
  tvQuat_ToMat44(&q, &m);
  Mat44 z = Euler(0, 0, kPi / 2), zt;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) zt.m[4 * r + c] = z.m[4 * c + r];
  ExpectNear(m, zt, kEps, "quarter turn about z");
}

TEST(MathsInit, SetsTheConstantsAndSeedsGeneratorA) {
  tvMath_Init();
  EXPECT_EQ(tvMathCtx.inv4096, 1.0f / 4096);
  EXPECT_EQ(tvMathCtx.inv128, 1.0f / 128);
  EXPECT_EQ(tvMathCtx.inv64, 1.0f / 64);
  EXPECT_EQ(tvMathCtx.inv65536, 1.0f / 65536);
  // The constant is this rounded decimal and not 1.0f / 255. It is slightly larger, so 255 times
  // it comes to about 1.00000035, and an exact comparison would tell the two apart.
  EXPECT_EQ(tvMathCtx.inv255, 0.00392157f);
  EXPECT_EQ(tvMathCtx.inv16, 1.0f / 16);
  EXPECT_EQ(tvMathCtx.hundredth, 0.01f);
  // Generator A starts with its indices at 0 and 7 and with a first state word that is not 0.
  EXPECT_EQ(tvMathCtx.randA.i, 0);
  EXPECT_EQ(tvMathCtx.randA.j, 7);
  EXPECT_NE(tvMathCtx.randA.s[0], 0u);
}
