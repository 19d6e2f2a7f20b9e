/*
 * Finds where a segment meets the triangles of the course or of placed objects, taking front faces
 * only. A course query picks the grid cells the segment touches, descends each cell's quadtree to
 * its leaves and tests the triangles listed there; an object query takes the segment into each
 * candidate object's own space instead. Both work through tvCollisionGrid.pending, which is reset
 * at the start of a search and then overwritten only by hits at a smaller fraction of the segment.
 * When the search ends with a hit, the record is copied to CollisionHit, so a miss leaves the
 * previous result there. Vertical segments have a path of their own that can stop before the whole
 * leaf is searched.
 */
#include "game/sim/collide.h"

#include <algorithm>
#include <cmath>
#include <utility>

CollisionHitRecord CollisionHit;
// Any value but 0 makes object queries return 0 before they touch the pending record.
float CollisionObjectsOff;

namespace {

// Larger than any fraction along a segment (0 to 1), so the first hit after a reset passes the
// "nearer than the best" test.
constexpr float kNoFraction = 99999.0f;

float CollideMin3(float a, float b, float c) { return std::fmin(a, std::fmin(b, c)); }
float CollideMax3(float a, float b, float c) { return std::fmax(a, std::fmax(b, c)); }

// Toward zero, like the device's float-to-int conversion.
int32_t CollideTrunc(float v) { return tvMath_Truncate(v); }
int32_t CollideFloor(float v) { return tvMath_Floor(v); }

// Inside test on the plane that drops the normal's largest-weighted axis.
bool CollideInside(const CollisionTriangle* t, const CollisionVertex* vs, float px, float py, float pz) {
  const CollisionVertex* v[3] = {&vs[t->v[0]], &vs[t->v[1]], &vs[t->v[2]]};
  int axis;  // 0 drop z keep (x, y); 1 drop y keep (z, x); 2 drop x keep (y, z)
  float sign;
  // From 0.25 up, z is dropped even when another component is larger: a normal of (0.8, 0, 0.6) is
  // still tested in x and y. Only steeper faces choose between x and y.
  if (std::fabs(t->nz) >= 0.25f) {
    axis = 0;
    sign = t->nz;
  } else if (std::fabs(t->ny) > std::fabs(t->nx)) {
    axis = 1;
    sign = t->ny;
  } else {
    axis = 2;
    sign = t->nx;
  }
  // The kept pairs are cyclic, (x, y), (z, x) and (y, z), so the winding seen in the plane has the
  // sign of the dropped normal component. Swapping a pair would turn the edge test inside out for
  // that axis.
  auto keep = [axis](const float x, const float y, const float z, float* u, float* w) {
    if (axis == 0) {
      *u = x, *w = y;
    } else if (axis == 1) {
      *u = z, *w = x;
    } else {
      *u = y, *w = z;
    }
  };
  float pu, pw;
  keep(px, py, pz, &pu, &pw);
  for (int e = 0; e < 3; ++e) {
    const CollisionVertex* a = v[e];
    const CollisionVertex* b = v[(e + 1) % 3];
    float au, aw, bu, bw;
    keep(a->x, a->y, a->z, &au, &aw);
    keep(b->x, b->y, b->z, &bu, &bw);
    float cross = (bu - au) * (pw - aw) - (bw - aw) * (pu - au);
    // Multiplying by the sign makes inside positive for either facing. The small negative limit
    // lets a point on an edge shared by two triangles count as inside; for (0,0), (1,0), (0,1)
    // with nz 1, the point (0.5, 0) gives 0 on the first edge and passes. The negated comparison
    // also turns NaN away.
    if (!(cross * sign > -0.000001f)) return false;
  }
  return true;
}

// What every hit records of its triangle.
void CollideRecordTriangle(CollisionPending& h, const CollisionTriangle* t, int32_t index, float frac) {
  h.hit = 1;
  h.triangle = index;
  // From here on, only a hit at a smaller fraction can replace this one.
  h.bestFraction = frac;
  h.surfaceId = t->surfaceId;
  h.surfaceFlag = t->surfaceFlag;
  h.objectKind = t->objectKind;
}

// A course hit: the point as found, barycentric weights in x and y for the blends.
void CollideRecordCourse(const CollisionTriangle* t, const CollisionVertex* vs, int32_t index, float frac, float px,
                         float py, float pz) {
  CollisionPending& h = tvCollisionGrid.pending;
  CollideRecordTriangle(h, t, index, frac);
  h.nx = t->nx, h.ny = t->ny, h.nz = t->nz;
  h.px = px, h.py = py, h.pz = pz;
  const CollisionVertex& v0 = vs[t->v[0]];
  const CollisionVertex& v1 = vs[t->v[1]];
  const CollisionVertex& v2 = vs[t->v[2]];
  float det = (v2.x - v1.x) * (v0.y - v2.y) + (v1.y - v2.y) * (v0.x - v2.x);
  // A vertical triangle has no area in x and y. The weights then become 0, 0 and 1, so normal and
  // attribute come from the third vertex instead of from a division by zero.
  float inv = det == 0 ? 0.0f : 1.0f / det;
  // For vertices (0,0), (1,0), (0,1) and the point (0.25, 0.25), det is 1 and the weights come out
  // as 0.5, 0.25 and 0.25.
  float w0 = ((v2.x - v1.x) * (py - v2.y) + (v1.y - v2.y) * (px - v2.x)) * inv;
  float w1 = ((v0.x - v2.x) * (py - v2.y) + (v2.y - v0.y) * (px - v2.x)) * inv;
  float w2 = 1.0f - w0 - w1;
  h.weight[0] = w0, h.weight[1] = w1, h.weight[2] = w2;
  // The vertex normals blended at the hit, kept beside the flat face normal in nx, ny, nz. A blend
  // of unit vectors is usually shorter than 1, hence the normalising.
  Vec3 s = {w0 * v0.nx + w1 * v1.nx + w2 * v2.nx, w0 * v0.ny + w1 * v1.ny + w2 * v2.ny,
            w0 * v0.nz + w1 * v1.nz + w2 * v2.nz};
  tvVec3_Normalise(&s);
  h.sx = s.x, h.sy = s.y, h.sz = s.z;
  h.attribute = w0 * v0.attribute + w1 * v1.attribute + w2 * v2.attribute;
}

// A vertical leaf: the remembered reference first, then the run; short searches stop at
// the first hit. Returns true to stop.
bool CollideVerticalLeaf(const CollisionNode& n, float x, float y, float z0, float z1, int32_t classMask) {
  CollisionGrid& g = tvCollisionGrid;
  int32_t r = g.rememberedRef;
  // The remembered value is an index into triangleRefs, shared by all leaves, so it applies only
  // when it lies in this leaf's run. A hit on it ends the search at any length.
  if (r >= n.first && r < n.first + n.count) {
    int32_t tri = g.triangleRefs[r];
    if ((g.triangles[tri].triClass & classMask) && CollideVerticalTriangle(&g.triangles[tri], x, y, z0, z1, tri))
      return true;
  }
  // From z 5 to -4 is 9 and stops at the first hit; a difference of 10 or more scans the whole
  // run, and each further hit must be nearer than the last. Such a long search returns false even
  // after hits, so callers have to look at pending.hit.
  bool shortSearch = std::fabs(z0 - z1) < 10.0f;
  for (int32_t k = n.first; k < n.first + n.count; ++k) {
    int32_t tri = g.triangleRefs[k];
    if (!(g.triangles[tri].triClass & classMask)) continue;
    if (CollideVerticalTriangle(&g.triangles[tri], x, y, z0, z1, tri)) {
      g.rememberedRef = k;
      if (shortSearch) return true;
    }
  }
  return false;
}

// Bounds are inclusive, so a point on a dividing line is looked up on both sides of it. The root
// is not checked, since its caller has already chosen the cell. True stops the remaining children;
// false does not mean that nothing was hit.
bool CollideVerticalInNode(int32_t node, bool isRoot, float minX, float minY, float maxX, float maxY, float x,
                           float y, float z0, float z1, int32_t classMask) {
  if (!isRoot && (x < minX || x > maxX || y < minY || y > maxY)) return false;
  const CollisionNode& n = tvCollisionGrid.nodes[node];
  // A negative count marks an inner node, whose four children lie in a row from first: low x low
  // y, high x low y, low x high y, high x high y. A count of 0 is an empty leaf.
  if (n.count >= 0) return CollideVerticalLeaf(n, x, y, z0, z1, classMask);
  float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
  return CollideVerticalInNode(n.first, false, minX, minY, midX, midY, x, y, z0, z1, classMask) ||
         CollideVerticalInNode(n.first + 1, false, midX, minY, maxX, midY, x, y, z0, z1, classMask) ||
         CollideVerticalInNode(n.first + 2, false, minX, midY, midX, maxY, x, y, z0, z1, classMask) ||
         CollideVerticalInNode(n.first + 3, false, midX, midY, maxX, maxY, x, y, z0, z1, classMask);
}

// The table is stored row by row: with a width of 10, column 3 of row 2 is entry 23. Off the grid
// the answer is -1, and callers skip any negative entry the same way.
int32_t CollideCellAt(int32_t column, int32_t row) {
  const CollisionGrid& g = tvCollisionGrid;
  if (column < 0 || row < 0 || column >= g.width || row >= g.height) return -1;
  return g.cellTable[static_cast<size_t>(row) * g.width + column];
}

// Moves an end outside x = edge onto it, along the segment.
void CollideClipEnd(float* a, const float* b, int axis, float edge) {
  // With a at -10, b at 30 and the edge at 0, t is 0.25, so a y running from 0 to 8 becomes 2. The
  // two ends need different values on this axis, or the division has no finite result.
  float t = (edge - a[axis]) / (b[axis] - a[axis]);
  for (int k = 0; k < 3; ++k)
    if (k != axis) a[k] = a[k] + (b[k] - a[k]) * t;
  // Set directly, so that rounding cannot leave the end slightly off the edge.
  a[axis] = edge;
}

// Each step uses the other end as the earlier steps left it, which is still on the same line, and
// z moves along with x and y. A segment that misses the rectangle is not reported as such; callers
// have to rule that out or cope with the result.
void CollideClipToRect(float* p0, float* p1, float minX, float minY, float maxX, float maxY) {
  if (p0[0] < minX) CollideClipEnd(p0, p1, 0, minX);
  if (p1[0] < minX) CollideClipEnd(p1, p0, 0, minX);
  if (p0[0] > maxX) CollideClipEnd(p0, p1, 0, maxX);
  if (p1[0] > maxX) CollideClipEnd(p1, p0, 0, maxX);
  if (p0[1] < minY) CollideClipEnd(p0, p1, 1, minY);
  if (p1[1] < minY) CollideClipEnd(p1, p0, 1, minY);
  if (p0[1] > maxY) CollideClipEnd(p0, p1, 1, maxY);
  if (p1[1] > maxY) CollideClipEnd(p1, p0, 1, maxY);
}

}  // namespace

void CollisionPending_Reset() {
  CollisionPending& h = tvCollisionGrid.pending;
  h = {};
  // -1 stands for no course triangle; object hits keep it too.
  h.triangle = -1;
  h.bestFraction = kNoFraction;
}

void CollisionPending_ToHit() {
  const CollisionPending& h = tvCollisionGrid.pending;
  // CollisionHit holds floats throughout, so the integers are converted; a float represents them
  // exactly up to 16,777,216.
  CollisionHit.triangle = static_cast<float>(h.triangle);
  CollisionHit.nx = h.nx, CollisionHit.ny = h.ny, CollisionHit.nz = h.nz;
  CollisionHit.sx = h.sx, CollisionHit.sy = h.sy, CollisionHit.sz = h.sz;
  CollisionHit.px = h.px, CollisionHit.py = h.py, CollisionHit.pz = h.pz;
  CollisionHit.surfaceId = static_cast<float>(h.surfaceId);
  CollisionHit.surfaceFlag = static_cast<float>(h.surfaceFlag);
  CollisionHit.objectKind = static_cast<float>(h.objectKind);
  CollisionHit.attribute = h.attribute;
  for (int k = 0; k < 3; ++k) CollisionHit.weight[k] = h.weight[k];
}

// Works in the space of the vertices passed in: the course's own, or an object's when objectMode
// is set. The cheap box tests in x and y come first, then the plane, then the inside test. A hit
// goes to the pending record and nothing is returned.
void CollideSegmentTriangle(const CollisionTriangle* t, const CollisionVertex* vs, const float p0[3],
                            const float p1[3], int32_t index) {
  const CollisionVertex& v0 = vs[t->v[0]];
  const CollisionVertex& v1 = vs[t->v[1]];
  const CollisionVertex& v2 = vs[t->v[2]];
  float sMinX = std::fmin(p0[0], p1[0]), sMaxX = std::fmax(p0[0], p1[0]);
  float sMinY = std::fmin(p0[1], p1[1]), sMaxY = std::fmax(p0[1], p1[1]);
  if (CollideMax3(v0.x, v1.x, v2.x) < sMinX || CollideMin3(v0.x, v1.x, v2.x) > sMaxX) return;
  if (CollideMax3(v0.y, v1.y, v2.y) < sMinY || CollideMin3(v0.y, v1.y, v2.y) > sMaxY) return;
  float d0 = (p0[0] - v0.x) * t->nx + (p0[1] - v0.y) * t->ny + (p0[2] - v0.z) * t->nz;
  float d1 = (p1[0] - v0.x) * t->nx + (p1[1] - v0.y) * t->ny + (p1[2] - v0.z) * t->nz;
  // Only a segment from strictly in front to strictly behind: back faces never hit.
  if (!(d0 * d1 < 0) || d0 < 0 || d0 == d1) return;
  // Signed distances of 3 at the start and -1 at the end give 3 / 4 = 0.75 of the way along.
  float frac = -d0 / (d1 - d0);
  CollisionGrid& g = tvCollisionGrid;
  // Tested before the costlier steps. Being strict, it keeps the earlier of two equal hits, and
  // testing the same triangle again from another cell changes nothing.
  if (!(frac < g.pending.bestFraction)) return;
  float px = p0[0] + (p1[0] - p0[0]) * frac;
  float py = p0[1] + (p1[1] - p0[1]) * frac;
  float pz = p0[2] + (p1[2] - p0[2]) * frac;
  // This box test on the point itself is exact, whereas CollideInside tolerates a slight overshoot
  // at the edges.
  if (px > CollideMax3(v0.x, v1.x, v2.x) || px < CollideMin3(v0.x, v1.x, v2.x)) return;
  if (py > CollideMax3(v0.y, v1.y, v2.y) || py < CollideMin3(v0.y, v1.y, v2.y)) return;
  if (!CollideInside(t, vs, px, py, pz)) return;
  if (!g.objectMode) {
    CollideRecordCourse(t, vs, index, frac, px, py, pz);
    return;
  }
  CollisionPending& h = g.pending;
  CollideRecordTriangle(h, t, index, frac);
  // Object triangles are in local space, so normal and point go back to the world through the
  // matrix that CollideSegmentWithObject set. Nothing is blended here: the smooth normal is the
  // face normal and the attribute is 1.
  Vec3 n = {t->nx, t->ny, t->nz};
  tvVec3_TransformDir(&n, &n, &g.objectMatrix);
  tvVec3_Normalise(&n);
  Vec3 p = {px, py, pz};
  tvVec3_TransformPoint(&p, &p, &g.objectMatrix);
  h.nx = n.x, h.ny = n.y, h.nz = n.z;
  h.sx = n.x, h.sy = n.y, h.sz = n.z;
  h.px = p.x, h.py = p.y, h.pz = p.z;
  h.attribute = 1.0f;
}

// The vertical form of the segment test: x and y stay fixed, so the box tests on them already hold
// for the hit point. It reads the course vertices and returns true only when it recorded a nearer
// hit.
bool CollideVerticalTriangle(const CollisionTriangle* t, float x, float y, float z0, float z1, int32_t index) {
  const CollisionGrid& g = tvCollisionGrid;
  const CollisionVertex* vs = g.vertices.data();
  const CollisionVertex& v0 = vs[t->v[0]];
  const CollisionVertex& v1 = vs[t->v[1]];
  const CollisionVertex& v2 = vs[t->v[2]];
  if (x > CollideMax3(v0.x, v1.x, v2.x) || x < CollideMin3(v0.x, v1.x, v2.x)) return false;
  if (y > CollideMax3(v0.y, v1.y, v2.y) || y < CollideMin3(v0.y, v1.y, v2.y)) return false;
  float dEnd = (x - v0.x) * t->nx + (y - v0.y) * t->ny + (z1 - v0.z) * t->nz;
  if (!(dEnd < 0)) return false;
  float dStart = (x - v0.x) * t->nx + (y - v0.y) * t->ny + (z0 - v0.z) * t->nz;
  if (!(dStart > 0)) return false;
  // From z 10 down to -10 through a level face at 0 with its normal up, dStart is 10 and dEnd is
  // -10, which gives 0.5 and a z of 0.
  float frac = -dStart / (dEnd - dStart);
  if (!(frac < g.pending.bestFraction)) return false;
  float z = z0 + (z1 - z0) * frac;
  if (!CollideInside(t, vs, x, y, z)) return false;
  CollideRecordCourse(t, vs, index, frac, x, y, z);
  return true;
}

// Apart from vertical leaves this returns false even after a hit, so every child the segment may
// touch is visited and bestFraction keeps the nearest. A node is rejected only when both ends lie
// beyond the same side; a diagonal that passes a corner is still searched, which costs time but
// cannot give a false hit.
bool CollideSegmentInNode(int32_t node, bool isRoot, float minX, float minY, float maxX, float maxY,
                          const float p0[3], const float p1[3], int32_t classMask) {
  if (!isRoot) {
    if ((p0[0] < minX && p1[0] < minX) || (p0[0] > maxX && p1[0] > maxX)) return false;
    if ((p0[1] < minY && p1[1] < minY) || (p0[1] > maxY && p1[1] > maxY)) return false;
  }
  CollisionGrid& g = tvCollisionGrid;
  const CollisionNode& n = g.nodes[node];
  if (n.count < 0) {
    float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
    return CollideSegmentInNode(n.first, false, minX, minY, midX, midY, p0, p1, classMask) ||
           CollideSegmentInNode(n.first + 1, false, midX, minY, maxX, midY, p0, p1, classMask) ||
           CollideSegmentInNode(n.first + 2, false, minX, midY, midX, maxY, p0, p1, classMask) ||
           CollideSegmentInNode(n.first + 3, false, midX, midY, maxX, maxY, p0, p1, classMask);
  }
  if (p0[0] == p1[0] && p0[1] == p1[1]) return CollideVerticalLeaf(n, p0[0], p0[1], p0[2], p1[2], classMask);
  for (int32_t k = n.first; k < n.first + n.count; ++k) {
    int32_t tri = g.triangleRefs[k];
    const CollisionTriangle* t = &g.triangles[tri];
    if (t->triClass & classMask) CollideSegmentTriangle(t, g.vertices.data(), p0, p1, tri);
  }
  return false;
}

void CollideSegmentInCell(int32_t column, int32_t row, const float p0[3], const float p1[3], int32_t classMask,
                          bool clip) {
  int32_t c = CollideCellAt(column, row);
  if (c < 0) return;
  const CollisionGrid& g = tvCollisionGrid;
  const CollisionCell& cell = g.cells[c];
  // A segment wholly above or below everything in the cell needs no descent.
  if (cell.highestZ < p0[2] && cell.highestZ < p1[2]) return;
  if (cell.lowestZ > p0[2] && cell.lowestZ > p1[2]) return;
  float minX = g.originX + kCollisionCellSize * static_cast<float>(column);
  float minY = g.originY + kCollisionCellSize * static_cast<float>(row);
  float maxX = minX + kCollisionCellSize, maxY = minY + kCollisionCellSize;
  if (clip) {
    // The clipped copies serve only for a tighter height check on the part over this cell. The
    // tree gets the unclipped p0 and p1, because fractions from different cells can be compared
    // only if they refer to the same segment.
    float a[3] = {p0[0], p0[1], p0[2]}, b[3] = {p1[0], p1[1], p1[2]};
    CollideClipToRect(a, b, minX, minY, maxX, maxY);
    if (a[2] > cell.highestZ && b[2] > cell.highestZ) return;
    if (a[2] < cell.lowestZ && b[2] < cell.lowestZ) return;
  }
  CollideSegmentInNode(cell.rootNode, true, minX, minY, maxX, maxY, p0, p1, classMask);
}

int32_t CollideVerticalInGrid(float x, float y, float z0, float z1, int32_t classMask) {
  CollisionGrid& g = tvCollisionGrid;
  if (g.vertices.empty() || g.width <= 0 || g.height <= 0) return 0;
  CollisionPending_Reset();
  if (x < g.originX || x > g.originX + kCollisionCellSize * static_cast<float>(g.width)) return 0;
  if (y < g.originY || y > g.originY + kCollisionCellSize * static_cast<float>(g.height)) return 0;
  // A segment without length cannot go from in front of a face to behind it.
  if (z0 == z1) return 0;
  int32_t column = CollideTrunc((x - g.originX) / kCollisionCellSize);
  int32_t row = CollideTrunc((y - g.originY) / kCollisionCellSize);
  int32_t c = CollideCellAt(column, row);
  if (c < 0) return 0;
  float minX = g.originX + kCollisionCellSize * static_cast<float>(column);
  float minY = g.originY + kCollisionCellSize * static_cast<float>(row);
  CollideVerticalInNode(g.cells[c].rootNode, true, minX, minY, minX + kCollisionCellSize,
                        minY + kCollisionCellSize, x, y, z0, z1, classMask);
  // The flag decides, not the return value of the descent, which is false after a long search that
  // did hit.
  if (!g.pending.hit) return 0;
  CollisionPending_ToHit();
  return 1;
}

int32_t CollideSegmentInGrid(float x0, float y0, float z0, float x1, float y1, float z1, int32_t classMask) {
  CollisionGrid& g = tvCollisionGrid;
  // Vertical segments need only one cell and would gain nothing from clipping or walking.
  if (x0 == x1 && y0 == y1) {
    ++g.verticalQueries;
    return CollideVerticalInGrid(x0, y0, z0, z1, classMask);
  }
  ++g.otherQueries;
  if (g.vertices.empty() || g.width <= 0 || g.height <= 0) return 0;
  CollisionPending_Reset();
  float gx0 = g.originX, gy0 = g.originY;
  float gx1 = g.originX + kCollisionCellSize * static_cast<float>(g.width);
  float gy1 = g.originY + kCollisionCellSize * static_cast<float>(g.height);
  // This has to come before the clipping, which expects the ends not to lie beyond the same side.
  if ((x0 < gx0 && x1 < gx0) || (x0 > gx1 && x1 > gx1)) return 0;
  if ((y0 < gy0 && y1 < gy0) || (y0 > gy1 && y1 > gy1)) return 0;
  // NaN ends cannot be placed on the grid.
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(z0) && std::isfinite(x1) && std::isfinite(y1) &&
        std::isfinite(z1)))
    return 0;
  float p0[3] = {x0, y0, z0}, p1[3] = {x1, y1, z1};
  // From here on, fractions refer to the clipped segment. The hit point is unaffected, as it is
  // computed from the same clipped ends.
  CollideClipToRect(p0, p1, gx0, gy0, gx1, gy1);
  if (p0[0] == p1[0] && p0[1] == p1[1] && p0[2] == p1[2]) return 0;
  // Ends near the float limit overflow while clipping; they cannot meet the course.
  for (float v : {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]})
    if (!std::isfinite(v)) return 0;

  // Ends in units of cells, so that the whole part is the column or row.
  float us = (p0[0] - g.originX) / kCollisionCellSize, vs = (p0[1] - g.originY) / kCollisionCellSize;
  float ue = (p1[0] - g.originX) / kCollisionCellSize, ve = (p1[1] - g.originY) / kCollisionCellSize;
  // When the segment spans two cells or less on either axis, its whole bounding block is tested.
  // From (1.2, 3.1) to (5.7, 4.4) that is columns 1 to 5 and rows 3 to 4, ten cells. Only segments
  // longer than that on both axes are worth walking.
  if (!(std::fabs(ue - us) > 2 && std::fabs(ve - vs) > 2)) {
    // Cells off the grid are skipped anyway; holding the block to it bounds the loops.
    int32_t c0 = std::max(CollideTrunc(std::fmin(us, ue)), 0), c1 = std::min(CollideTrunc(std::fmax(us, ue)), g.width);
    int32_t r0 = std::max(CollideTrunc(std::fmin(vs, ve)), 0), r1 = std::min(CollideTrunc(std::fmax(vs, ve)), g.height);
    for (int32_t c = c0; c <= c1; ++c)
      for (int32_t r = r0; r <= r1; ++r) CollideSegmentInCell(c, r, p0, p1, classMask, false);
  } else {
    // Walk the cells along the line: major axis m grows, minor axis n follows.
    bool uMajor = std::fabs(ue - us) > std::fabs(ve - vs);
    float ms = uMajor ? us : vs, me = uMajor ? ue : ve;
    float ns = uMajor ? vs : us, ne = uMajor ? ve : ue;
    // Only the walk is turned round. p0 and p1 keep their order, which the front-face test and the
    // fractions depend on.
    if (me < ms) {
      std::swap(ms, me);
      std::swap(ns, ne);
    }
    auto test = [&](int32_t m, int32_t n) {
      if (uMajor)
        CollideSegmentInCell(m, n, p0, p1, classMask, true);
      else
        CollideSegmentInCell(n, m, p0, p1, classMask, true);
    };
    test(CollideFloor(ms), CollideFloor(ns));
    float slope = (ne - ns) / (me - ms);
    float boundary = std::floor(ms) + 1;
    // The minor position where the line crosses the first cell boundary. From (0.5, 0.25) to (4.5,
    // 3.25) the slope is 0.75, the boundary 1 and the minor position 0.25 + 0.75 x 0.5 = 0.625.
    float minor = ns + slope * (1 - (ms - std::floor(ms)));
    float lastMajor = std::floor(me);
    bool havePrev = false;
    int32_t prevL = 0, prevR = 0;
    for (;;) {
      int32_t l = CollideFloor(boundary), r = CollideFloor(minor);
      // Each boundary has a cell on either side, and the near one is skipped if the previous step
      // already tested it. In the example above, boundary 2 at 1.375 tests (1,1) and (2,1), while
      // boundary 4 at 2.875 tests only (4,2), since (3,2) was done at boundary 3.
      if (!(havePrev && prevL == l - 1 && prevR == r)) test(l - 1, r);
      test(l, r);
      boundary += 1;
      if (boundary > lastMajor) break;
      minor += slope;
      havePrev = true;
      prevL = l, prevR = r;
    }
    // An end on a cell corner touches four cells; the walk has met the ones it enters.
    if (!(me == std::floor(me) && ne == std::floor(ne))) test(CollideFloor(me), CollideFloor(ne));
  }
  if (!g.pending.hit) return 0;
  CollisionPending_ToHit();
  return 1;
}

int32_t CollideSegmentWithCourse(float x0, float y0, float z0, float x1, float y1, float z1, int32_t classMask) {
  return CollideSegmentInGrid(x0, y0, z0, x1, y1, z1, classMask);
}

// Needs objectMode set by the caller, or hits would be recorded as course hits. It sets
// objectMatrix, which the triangle test uses to bring hits back to the world.
void CollideSegmentWithObject(int32_t object, const float p0[3], const float p1[3]) {
  CollisionGrid& g = tvCollisionGrid;
  const CollisionObject& o = g.objects[object];
  g.objectMatrix = o.world;
  Vec3 centre = {o.cx, o.cy, o.cz};
  tvVec3_TransformPoint(&centre, &centre, &o.world);
  // The centre is moved to the world but the radius is not scaled, so it is compared in world
  // units.
  float r2 = o.radius * o.radius;
  auto inside = [&](const float p[3]) {
    float dx = p[0] - centre.x, dy = p[1] - centre.y, dz = p[2] - centre.z;
    return dx * dx + dy * dy + dz * dz < r2;
  };
  // At least one end has to lie strictly inside the sphere for the triangles to be tested.
  if (!inside(p0) && !inside(p1)) return;
  if (o.meshIndex < 0 || o.meshIndex >= static_cast<int32_t>(g.meshes.size())) return;
  const CollisionMesh& mesh = g.meshes[o.meshIndex];
  Vec3 a = {p0[0], p0[1], p0[2]}, b = {p1[0], p1[1], p1[2]};
  // Moving the segment once is cheaper than moving every triangle. A linear transform keeps ratios
  // along a line, so fractions from different objects can still be compared.
  tvVec3_TransformPoint(&a, &a, &o.inverse);
  tvVec3_TransformPoint(&b, &b, &o.inverse);
  float la[3] = {a.x, a.y, a.z}, lb[3] = {b.x, b.y, b.z};
  // The index is -1 because these triangles are not in the course's list. No class mask applies to
  // objects.
  for (const CollisionTriangle& t : mesh.triangles) CollideSegmentTriangle(&t, mesh.vertices.data(), la, lb, -1);
}

int32_t CollideSegmentObjectsInGrid(float x0, float y0, float z0, float x1, float y1, float z1) {
  if (CollisionObjectsOff != 0) return 0;
  CollisionGrid& g = tvCollisionGrid;
  CollisionPending_Reset();
  int32_t c0 = CollideTrunc((std::fmin(x0, x1) - g.originX) / kCollisionCellSize);
  int32_t c1 = CollideTrunc((std::fmax(x0, x1) - g.originX) / kCollisionCellSize);
  int32_t r0 = CollideTrunc((std::fmin(y0, y1) - g.originY) / kCollisionCellSize);
  int32_t r1 = CollideTrunc((std::fmax(y0, y1) - g.originY) / kCollisionCellSize);
  // Only the part of the box on the grid counts; this also bounds the scan.
  c0 = std::max(c0, 0), r0 = std::max(r0, 0);
  c1 = std::min(c1, g.width - 1), r1 = std::min(r1, g.height - 1);
  // Counting stops at two, since it only matters whether no cell, one cell or several in the box
  // hold objects.
  int32_t found = 0, only = -1;
  for (int32_t c = c0; c <= c1 && found < 2; ++c)
    for (int32_t r = r0; r <= r1 && found < 2; ++r) {
      int32_t cell = CollideCellAt(c, r);
      if (cell < 0 || g.cells[cell].objectRefCount <= 0) continue;
      ++found;
      only = cell;
    }
  if (found == 0) return 0;
  float p0[3] = {x0, y0, z0}, p1[3] = {x1, y1, z1};
  // Has to be back at 0 before the next course query, whose hits would otherwise be transformed by
  // the last object's matrix.
  g.objectMode = 1;
  if (found == 1) {
    const CollisionCell& cell = g.cells[only];
    for (int32_t k = 0; k < cell.objectRefCount; ++k)
      CollideSegmentWithObject(g.objectRefs[cell.firstObjectRef + k], p0, p1);
  } else {
    // With several cells, each object is tested once from the full list, instead of repeatedly
    // through every cell that refers to it.
    for (int32_t k = 0; k < static_cast<int32_t>(g.objects.size()); ++k) CollideSegmentWithObject(k, p0, p1);
  }
  g.objectMode = 0;
  if (!g.pending.hit) return 0;
  const CollisionPending& h = g.pending;
  // Triangle, attribute and weights are not copied, so in CollisionHit they keep what an earlier
  // query left.
  CollisionHit.nx = h.nx, CollisionHit.ny = h.ny, CollisionHit.nz = h.nz;
  CollisionHit.sx = h.sx, CollisionHit.sy = h.sy, CollisionHit.sz = h.sz;
  CollisionHit.px = h.px, CollisionHit.py = h.py, CollisionHit.pz = h.pz;
  CollisionHit.surfaceId = static_cast<float>(h.surfaceId);
  CollisionHit.surfaceFlag = static_cast<float>(h.surfaceFlag);
  CollisionHit.objectKind = static_cast<float>(h.objectKind);
  return 1;
}

int32_t CollideSegmentWithObjects(float x0, float y0, float z0, float x1, float y1, float z1) {
  return CollideSegmentObjectsInGrid(x0, y0, z0, x1, y1, z1);
}
