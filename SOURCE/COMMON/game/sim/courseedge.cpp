/*
 * Finds the point on a course triangle's edge closest to the path from p0 to p1. A first pass over
 * the grid's vertices picks the one nearest the line, and a second runs the costlier segment test
 * on the triangles around that vertex alone. The grid is read, not changed.
 */
#include <algorithm>
#include <cmath>

#include "game/sim/collide.h"

// Solves for s along the first segment and t along the second; when t must be clamped to 0 or 1, s
// is solved again for that end. Segments with a squared length within kParallel count as points,
// which keeps zero out of the divisions by a and e. Returns the squared distance.
float ClosestPointSegmentSegment(const Vec3* p1, const Vec3* q1, const Vec3* p2, const Vec3* q2, Vec3* c1, Vec3* c2) {
  constexpr float kParallel = 0.00000001f;
  Vec3 d1, d2, r;
  tvVec3_Sub(&d1, q1, p1);
  tvVec3_Sub(&d2, q2, p2);
  tvVec3_Sub(&r, p1, p2);
  float a = tvVec3_Dot(&d1, &d1), e = tvVec3_Dot(&d2, &d2), f = tvVec3_Dot(&d2, &r);
  float s, t;
  if (a <= kParallel && e <= kParallel) {
    s = t = 0;
  } else if (a <= kParallel) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = tvVec3_Dot(&d1, &r);
    if (e <= kParallel) {
      t = 0;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = tvVec3_Dot(&d1, &d2), denom = a * e - b * b;
      s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  *c1 = {p1->x + d1.x * s, p1->y + d1.y * s, p1->z + d1.z * s};
  *c2 = {p2->x + d2.x * t, p2->y + d2.y * t, p2->z + d2.z * t};
  return tvVec3_DistanceSq(c1, c2);
}

void TestEdgeDistance(const Vec3* p0, const Vec3* p1, const Vec3* a, const Vec3* b, float* best, Vec3* kept) {
  Vec3 onLine, onEdge;
  float d = std::sqrt(ClosestPointSegmentSegment(p0, p1, a, b, &onLine, &onEdge));
  if (d < *best) {
    *best = d;
    *kept = onEdge;
  }
}

void FindNearestCourseEdgePoint(Vec3* out, const Vec3* p0, const Vec3* p1) {
  const CollisionGrid& g = tvCollisionGrid;
  if (g.vertices.empty()) {
    *out = *p1;
    return;
  }
  Vec3 dir;
  tvVec3_Sub(&dir, p0, p1);
  float len = tvVec3_Length(&dir);
  float bestLine = 1000000000.0f;
  int32_t nearest = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(g.vertices.size()); ++k) {
    const CollisionVertex& v = g.vertices[k];
    Vec3 rel = {p0->x - v.x, p0->y - v.y, p0->z - v.z}, c;
    tvVec3_Cross(&c, &rel, &dir);
    // The cross product's length over len is the distance from the endless line; when p0 equals p1
    // it is the plain distance to that point.
    float d = len != 0 ? tvVec3_Length(&c) / len : tvVec3_Length(&rel);
    if (d < bestLine) {
      bestLine = d;
      nearest = k;
    }
  }
  const CollisionVertex& nv = g.vertices[nearest];
  float best = 1000000000.0f;
  *out = {nv.x, nv.y, nv.z};
  for (const CollisionTriangle& t : g.triangles) {
    bool near = false;
    for (int32_t k : t.v) {
      double dx = static_cast<double>(g.vertices[k].x) - nv.x, dy = static_cast<double>(g.vertices[k].y) - nv.y;
      double dz = static_cast<double>(g.vertices[k].z) - nv.z;
      // Matches by position within 0.1 (0.01 squared), not by index, so triangles that hold their
      // own copy of the vertex take part too.
      near = near || dx * dx + dy * dy + dz * dz < 0.01;
    }
    if (!near) continue;
    for (int e = 0; e < 3; ++e) {
      const CollisionVertex& a = g.vertices[t.v[e]];
      const CollisionVertex& b = g.vertices[t.v[(e + 1) % 3]];
      Vec3 va = {a.x, a.y, a.z}, vb = {b.x, b.y, b.z};
      TestEdgeDistance(p0, p1, &va, &vb, &best, out);
    }
  }
}

void NearestCourseEdgePoint(Vec3* out, const Vec3* p0, const Vec3* p1) { FindNearestCourseEdgePoint(out, p0, p1); }
