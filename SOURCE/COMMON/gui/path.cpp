/*
 * Turns a point list into a curve position, either directly by parameter or by travelled length.
 * Building a table samples every segment at 65 parameter values and stores the straight distances
 * between neighbouring samples, with their sum in front. A lookup then scans the segment sums and,
 * for Bezier paths, the steps of the segment found. The table must be rebuilt after the points,
 * their count or the smooth flag change, since lookups trust what it holds.
 */
#include "gui/path.h"

#include "engine/log.h"
#include "engine/mem.h"

#include <cmath>
#include <cstring>

namespace {

// Must stay 1 / kPathSteps: 64 steps then end at exactly 1, so a segment's last sample is its end
// point.
constexpr float kStep = 0.015625f;  // 1/64, exact in binary
// Above this many points the table's byte size would not fit a pool request.
constexpr int32_t kMaxPathPoints = 1 << 22;

Vec3 At(const PathPoint& p) { return {p.x, p.y, p.z}; }
Vec3 Mix(const Vec3& a, float wa, const Vec3& b, float wb) {
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}
Vec3 Mid(const Vec3& a, const Vec3& b) { return Mix(a, 0.5f, b, 0.5f); }
float Dist(const Vec3& a, const Vec3& b) {
  float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Inner points pull the curve without lying on it. With points (0,0), (3,0), (3,3), segment 1 has
// c[1] = (3,1) and starts at the midpoint of that and (2,0), which is (2.5,0.5). Segment 0
// computes the same place as its c[3], so neighbours join without a gap. Only the path's two ends
// are met exactly.
void tvPath_BezierSegment(int32_t i, int32_t n, const PathPoint* pts, Vec3 c[4]) {
  // Segment i needs point i + 1, so the last point starts no segment.
  if (!pts || i < 0 || i > n - 2) {
    for (int k = 0; k < 4; ++k) c[k] = {0, 0, 0};
    return;
  }
  const float third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;
  Vec3 a = At(pts[i]), b = At(pts[i + 1]);
  c[1] = Mix(a, twoThirds, b, third);
  c[2] = Mix(a, third, b, twoThirds);
  // Inner joints: leave in the direction the previous segment arrived in.
  c[0] = i == 0 ? a : Mid(c[1], Mix(a, twoThirds, At(pts[i - 1]), third));
  c[3] = i == n - 2 ? b : Mid(c[2], Mix(b, twoThirds, At(pts[i + 2]), third));
}

Vec3 tvPath_BezierPoint(const Vec3 c[4], float t) {
  float u = 1.0f - t;
  float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
  return {w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
          w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y,
          w0 * c[0].z + w1 * c[1].z + w2 * c[2].z + w3 * c[3].z};
}

Vec3 tvPath_CatmullRomPoint(const PathCurve& path, float t) {
  int32_t n = path.pointCount;
  const PathPoint* pts = path.points;
  if (!pts || n < 1) return {0, 0, 0};
  // Written as a negation so that NaN also lands here, before the conversion to an integer index.
  if (!(t >= 0.0f)) return At(pts[0]);
  if (t >= static_cast<float>(n - 1)) return At(pts[n - 1]);
  int32_t i = static_cast<int32_t>(std::floor(t));
  float f = t - static_cast<float>(i);
  // The end points stand in for missing neighbours, which halves the difference used as tangent
  // there to that of a single span.
  Vec3 p0 = At(pts[i > 0 ? i - 1 : 0]), p1 = At(pts[i]);
  Vec3 p2 = At(pts[i + 1 < n ? i + 1 : n - 1]), p3 = At(pts[i + 2 < n ? i + 2 : n - 1]);
  float f2 = f * f, f3 = f2 * f;
  float h00 = 2 * f3 - 3 * f2 + 1, h01 = 3 * f2 - 2 * f3, h10 = f3 - 2 * f2 + f, h11 = f3 - f2;
  auto axis = [&](float a0, float a1, float a2, float a3) {
    return h00 * a1 + h01 * a2 + h10 * (a2 - a0) * 0.5f + h11 * (a3 - a1) * 0.5f;
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

float tvPath_FillLengthTable(const PathCurve& path, std::span<float> table) {
  int32_t n = path.pointCount;
  if (!path.points || n < 1 || n > kMaxPathPoints) return -1.0f;
  size_t segments = static_cast<size_t>(n - 1);
  // Checked before the first write, so a refused table keeps its contents. A single point needs no
  // rows and measures 0.
  if (table.size() < segments * kPathRowFloats) return -1.0f;
  float total = 0.0f;
  for (size_t i = 0; i < segments; ++i) {
    float* row = table.data() + i * kPathRowFloats;
    Vec3 control[4];
    if (!path.smooth) tvPath_BezierSegment(static_cast<int32_t>(i), n, path.points, control);
    auto point = [&](int32_t j) {
      float f = static_cast<float>(j) * kStep;
      return path.smooth ? tvPath_CatmullRomPoint(path, static_cast<float>(i) + f) : tvPath_BezierPoint(control, f);
    };
    float sum = 0.0f;
    Vec3 prev = point(0);
    for (int32_t j = 0; j < kPathSteps; ++j) {
      Vec3 next = point(j + 1);
      row[j + 1] = Dist(prev, next);
      sum += row[j + 1];
      prev = next;
    }
    row[0] = sum;
    total += sum;
  }
  return total;
}

void tvPath_BuildLengthTable(PathCurve* path) {
  if (!path || path->pointCount < 1) return;
  if (!path->points || path->pointCount > kMaxPathPoints) {
    tvLog_Printf("Path of %d points not measured", static_cast<int>(path->pointCount));
    return;
  }
  // The old table goes first and both fields are cleared, so a failed allocation leaves a path
  // with no table and length 0, never a dangling pointer.
  tvMem_Free(path->lengthTable);
  path->lengthTable = nullptr;
  path->totalLength = 0.0f;
  size_t floats = static_cast<size_t>(path->pointCount - 1) * kPathRowFloats;
  auto* table = static_cast<float*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(floats * sizeof(float))));
  if (!table) return;
  path->lengthTable = table;
  path->totalLength = tvPath_FillLengthTable(*path, std::span<float>(table, floats));
}

Vec3 tvPath_PointAtFraction(const PathCurve& path, float t) {
  int32_t n = path.pointCount;
  if (!path.points || n < 1) return {0, 0, 0};
  if (n == 1) return At(path.points[0]);
  const float* table = path.lengthTable;
  float target = t * path.totalLength;
  int32_t segment = -1;
  float b = 0.0f;
  float before = 0.0f;
  for (int32_t i = 0; table && i < n - 1; ++i) {
    float length = table[i * kPathRowFloats];
    // The strict comparison steps over zero-length segments when target is not negative, so the
    // division has a nonzero length. With segments of 10 and 30 and t = 0.5, target is 20: the
    // first is passed, and the second gives b = (20 - 10) / 30 = 1/3.
    if (before + length > target) {
      segment = i;
      b = (target - before) / length;
      break;
    }
    before += length;
  }
  // Reached with no table, with no length at all, or when target is not below the summed length.
  if (segment < 0) return At(path.points[n - 1]);
  if (path.smooth) return tvPath_CatmullRomPoint(path, static_cast<float>(n - 1) * t);
  // Parameter steps are not equally long: find the step the length falls in.
  const float* row = table + segment * kPathRowFloats;
  float local = b * row[0];
  float walked = 0.0f;
  for (int32_t j = 0; j < kPathSteps; ++j) {
    float step = row[j + 1];
    if (walked + step > local) {
      // If step 20 is 0.4 long, starts at 9.9 and local is 10, b becomes (20 + 0.25) / 64, about
      // 0.316. Should rounding let no step match, b keeps the length fraction.
      b = (static_cast<float>(j) + (local - walked) / step) * kStep;
      break;
    }
    walked += step;
  }
  Vec3 control[4];
  tvPath_BezierSegment(segment, n, path.points, control);
  return tvPath_BezierPoint(control, b);
}
