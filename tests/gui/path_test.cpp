/*
 * Checks how a path's points become a length table and how single points on the curve are
 * evaluated, for both the Bezier and the Catmull-Rom form. Each test wraps a point vector in a
 * PathCurve, calls the tvPath functions on it and compares the result with hand-worked values or a
 * finer sum. A built table is a block from the engine's allocator, so engine services are set up
 * before each test, and a test that builds a table frees it at its end.
 */
#include "gui/path.h"

#include "engine/mem.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The curve borrows the vector's storage, so the vector must outlive it and not be resized. Length
// and table start empty, leaving the first build no earlier block to deal with.
PathCurve Curve(const std::vector<PathPoint>& points, bool catmullRom) {
  return PathCurve{static_cast<int32_t>(points.size()), static_cast<uint8_t>(catmullRom ? 1 : 0), points.data(), 0.0f,
                   nullptr};
}

// Neighbouring points are one unit apart, so n points give a path of length n - 1.
std::vector<PathPoint> AlongX(int n) {
  std::vector<PathPoint> p;
  for (int i = 0; i < n; ++i) p.push_back({static_cast<float>(i), 0, 0, 0});
  return p;
}

class Path : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
};

TEST_F(Path, LengthTables) {
  std::vector<PathPoint> corner = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}};
  std::vector<PathPoint> tilted = {{0, 0, 0, 0}, {3, 4, 0, 0}, {6, 8, 0, 0}};
  struct Case {
    const char* what;
    std::vector<PathPoint> points;
    bool catmullRom;
    float total;
    // Checked only where a segment is covered at constant speed: the tilted line has segments of
    // length 5 (3-4-5 triangle), hence 5/64 a step.
    float step;  // every step's length, 0: not checked
  } cases[] = {
      {"three points on a line, Bezier", AlongX(3), false, 2.0f, 1.0f / 64},
      {"ten points on a line (a new path)", AlongX(10), false, 9.0f, 1.0f / 64},
      {"four points on a line, Catmull-Rom", AlongX(4), true, 3.0f, 0},
      {"a tilted line", tilted, false, 10.0f, 5.0f / 64},
      {"one point", AlongX(1), false, 0.0f, 0},
      {"one point, Catmull-Rom", AlongX(1), true, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PathCurve path = Curve(c.points, c.catmullRom);
    tvPath_BuildLengthTable(&path);
    ASSERT_NE(path.lengthTable, nullptr);  // even a path of one point has its block
    EXPECT_NEAR(path.totalLength, c.total, 1e-4f);
    float sum = 0;
    for (int32_t s = 0; s + 1 < path.pointCount; ++s) {
      // One row per segment: element 0 holds the segment's length, elements 1 to kPathSteps the
      // lengths of its steps. A single point has no segment, so the loop is skipped and the sum
      // stays 0.
      const float* row = path.lengthTable + s * kPathRowFloats;
      float steps = 0;
      for (int j = 1; j <= kPathSteps; ++j) {
        steps += row[j];
        if (c.step > 0) {
          EXPECT_NEAR(row[j], c.step, 1e-5f) << s << "/" << j;
        }
      }
      EXPECT_FLOAT_EQ(row[0], steps);
      sum += row[0];
    }
    EXPECT_FLOAT_EQ(sum, path.totalLength);
    tvMem_Free(path.lengthTable);
  }
}

TEST_F(Path, CurvedPathsMatchAFineIntegration) {
  std::vector<PathPoint> pts = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 5, 0}, {0, 10, 0, 0}, {-5, 3, 1, 0}};
  for (bool catmullRom : {false, true}) {
    SCOPED_TRACE(catmullRom);
    PathCurve path = Curve(pts, catmullRom);
    tvPath_BuildLengthTable(&path);
    double fine = 0;
    for (int s = 0; s + 1 < path.pointCount; ++s) {
      Vec3 c[4];
      tvPath_BezierSegment(s, path.pointCount, pts.data(), c);
      // Catmull-Rom takes one parameter for the whole path, segment index plus fraction, while the
      // Bezier form takes the fraction within the four control points of its segment.
      auto at = [&](float f) { return catmullRom ? tvPath_CatmullRomPoint(path, s + f) : tvPath_BezierPoint(c, f); };
      Vec3 prev = at(0);
      // Dividing by 4096, a power of two, is exact in float, so both ends of the segment are hit
      // precisely.
      for (int j = 1; j <= 4096; ++j) {
        Vec3 next = at(j / 4096.0f);
        fine += std::sqrt(double(next.x - prev.x) * (next.x - prev.x) + double(next.y - prev.y) * (next.y - prev.y) +
                          double(next.z - prev.z) * (next.z - prev.z));
        prev = next;
      }
    }
    EXPECT_NEAR(path.totalLength, fine, fine * 1e-3);
    tvMem_Free(path.lengthTable);
  }
}

TEST_F(Path, CatmullRomPoints) {
  std::vector<PathPoint> four = AlongX(4), three = AlongX(3);
  PathCurve p4 = Curve(four, true), p3 = Curve(three, true), none{0, 1, nullptr, 0, nullptr};
  struct Case {
    const PathCurve* path;
    // Values outside the path clamp to its ends; NaN and an empty path give the origin. For p3 at
    // 1.5 the neighbours are 0, 1, 2, 2 with weights -1/16, 9/16, 9/16, -1/16, which gives 1.5625.
    float t;
    float x;
  } cases[] = {
      // The end segments take the end point twice, so they are not straight in t.
      {&p4, 1.5f, 1.5f},  {&p4, -1.0f, 0.0f}, {&p4, 20.0f, 3.0f}, {&p4, 3.0f, 3.0f},
      {&p4, 0.0f, 0.0f},  {&p4, 0.25f, 0.1796875f}, {&p3, 1.5f, 1.5625f}, {&p4, std::nanf(""), 0.0f},
      {&none, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Vec3 v = tvPath_CatmullRomPoint(*c.path, c.t);
    EXPECT_FLOAT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
}

TEST_F(Path, BezierSegments) {
  // Inner controls lie at thirds of each edge, and a joint is the midpoint of the controls around
  // it: (2, 0) and (3, 1) meet at (2.5, 0.5). The curve therefore passes through the end points
  // but not the inner ones.
  std::vector<PathPoint> pts = {{0, 0, 0, 0}, {3, 0, 0, 0}, {3, 3, 0, 0}, {0, 3, 0, 0}};
  struct Case {
    int32_t segment;
    Vec3 c0, c1, c2, c3;
  } cases[] = {
      {0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.5f, 0.5f, 0}},
      {1, {2.5f, 0.5f, 0}, {3, 1, 0}, {3, 2, 0}, {2.5f, 2.5f, 0}},
      {2, {2.5f, 2.5f, 0}, {2, 3, 0}, {1, 3, 0}, {0, 3, 0}},
      // Out of range: -1, the last point (which starts no segment), past the end.
      {-1, {}, {}, {}, {}},
      {3, {}, {}, {}, {}},
      {4, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.segment);
    Vec3 out[4];
    // The filler shows that an out-of-range segment writes zeros instead of leaving the output
    // alone.
    for (auto& v : out) v = {9, 9, 9};
    tvPath_BezierSegment(c.segment, 4, pts.data(), out);
    const Vec3 want[4] = {c.c0, c.c1, c.c2, c.c3};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(out[k].x, want[k].x, 1e-5f) << k;
      EXPECT_NEAR(out[k].y, want[k].y, 1e-5f) << k;
      EXPECT_NEAR(out[k].z, want[k].z, 1e-5f) << k;
    }
  }
  // Consecutive segments meet: the curve is continuous through the inner joints.
  Vec3 a[4], b[4];
  tvPath_BezierSegment(0, 4, pts.data(), a);
  tvPath_BezierSegment(1, 4, pts.data(), b);
  Vec3 end = tvPath_BezierPoint(a, 1.0f), start = tvPath_BezierPoint(b, 0.0f);
  EXPECT_FLOAT_EQ(end.x, start.x);
  EXPECT_FLOAT_EQ(end.y, start.y);
  Vec3 mid = tvPath_BezierPoint(a, 0.5f);
  // x is (0 + 3*1 + 3*2 + 2.5) / 8.
  EXPECT_FLOAT_EQ(mid.x, 1.4375f);  // weights 1/8, 3/8, 3/8, 1/8
  EXPECT_FLOAT_EQ(mid.y, 0.0625f);
}

TEST_F(Path, TablesAreRebuiltAndBounded) {
  std::vector<PathPoint> pts = AlongX(5);
  PathCurve path = Curve(pts, false);
  tvPath_BuildLengthTable(&path);
  // Baseline with one table allocated; a rebuild that leaked its old block would lower it.
  uint32_t freeAfterFirst = tvMem_PoolStats(tvMem_MainPool()).freeBytes;
  for (int i = 0; i < 10; ++i) tvPath_BuildLengthTable(&path);  // the old table is freed each time
  EXPECT_EQ(tvMem_PoolStats(tvMem_MainPool()).freeBytes, freeAfterFirst);
  // Five points make four rows; the block may be larger than requested.
  EXPECT_GE(tvMem_BlockSize(path.lengthTable), 4u * kPathRowFloats * sizeof(float));

  // A path without points keeps what it had.
  float* table = path.lengthTable;
  path.pointCount = 0;
  tvPath_BuildLengthTable(&path);
  EXPECT_EQ(path.lengthTable, table);
  EXPECT_FLOAT_EQ(path.totalLength, 4.0f);
  path.pointCount = 5;

  // Too small a table is refused untouched.
  std::vector<float> small(4 * kPathRowFloats - 1, -7.0f);
  // One float short of four rows: the result is -1, and the -7 filler proves nothing was written.
  EXPECT_EQ(tvPath_FillLengthTable(path, small), -1.0f);
  for (float f : small) EXPECT_EQ(f, -7.0f);
  std::vector<float> exact(4 * kPathRowFloats);
  EXPECT_FLOAT_EQ(tvPath_FillLengthTable(path, exact), 4.0f);
  tvMem_Free(path.lengthTable);
}

}  // namespace
