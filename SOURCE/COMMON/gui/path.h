#pragma once
#include <cstdint>
#include <span>

#include "engine/maths.h"

// Path curves through a point list and their arc-length tables, so that a position can
// be looked up by length (two short scans) instead of by integration.

// A point as the GUI definition stores it: x, y, z and a fourth float the curves ignore.
struct PathPoint {
  float x, y, z, w;
};
static_assert(sizeof(PathPoint) == 16);

constexpr int32_t kPathSteps = 64;
// Per segment: its length, then the lengths of its 64 steps.
constexpr int32_t kPathRowFloats = kPathSteps + 1;

// What the curves read of a path object (type 14) and what the table build writes back;
// the object's owner resolves its point and table words into this view and back.
struct PathCurve {
  int32_t pointCount;
  uint8_t smooth;            // 0: smoothed Bezier, else Catmull-Rom
  const PathPoint* points;   // pointCount points
  float totalLength;
  float* lengthTable;        // (pointCount - 1) rows, a main-pool block; null until built
};

// Control points P0..P3 of segment i (from point i to point i + 1); all zero unless
// 0 <= i <= pointCount - 2.
void tvPath_BezierSegment(int32_t segment, int32_t pointCount, const PathPoint* points, Vec3 control[4]);
Vec3 tvPath_BezierPoint(const Vec3 control[4], float t);
// t runs over the points: 0 at the first, pointCount - 1 at the last; outside (or NaN)
// gives the nearer end. A path without points gives (0, 0, 0).
Vec3 tvPath_CatmullRomPoint(const PathCurve& path, float t);

// Writes the rows into table and returns the total length; -1 with nothing written when
// the table holds fewer than (pointCount - 1) * 65 floats or the path has no points.
float tvPath_FillLengthTable(const PathCurve& path, std::span<float> table);
// Replaces the path's table (a block even for one point) and its total length. A path
// without points is left as it is.
void tvPath_BuildLengthTable(PathCurve* path);

// The point at fraction t (0 start, 1 end) of the path's length, found through the
// length table (segment, then step). t at or beyond 1 gives the last point; a path
// without points gives (0, 0, 0). Catmull-Rom paths take the table only to decide
// whether the last point is meant and otherwise give the point at (pointCount - 1) t.
Vec3 tvPath_PointAtFraction(const PathCurve& path, float t);
