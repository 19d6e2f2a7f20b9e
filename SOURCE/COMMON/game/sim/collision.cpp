/*
 * Turns course triangles and loose meshes into the shared grid that the segment queries search.
 * Triangles are collected with their bounds, binning lays cells over those bounds and chains each
 * triangle to the cells it reaches, and finishing flattens the chains into runs, samples ground
 * normals and splits crowded cells. Objects come last because they are registered in the cells
 * that binning made. The chains and node rectangles pass from binning to finishing in file-level
 * scratch vectors, so those two steps run as a pair. Finishing also queries the half-built grid
 * itself, which fixes the order of its inner steps.
 */
#include "game/sim/collision.h"

#include <algorithm>
#include <cmath>

#include "engine/normal.h"
#include "engine/util.h"
#include "game/sim/collide.h"

CollisionGrid tvCollisionGrid = [] {
  CollisionGrid g{};
  // Zero is a real position in the reference list, so "none" has to be set by hand after the zero
  // fill.
  g.rememberedRef = -1;
  return g;
}();

namespace {

// Bounds are cut to this on both axes, so the grid has at most 2000 / 8 = 250 cells a side.
constexpr float kGridLimit = 1000.0f;

// One entry of a cell's chain; next is an index into the link array and -1 ends the chain.
// Triangles are binned one after another across many cells, so a cell's entries are scattered
// until finishing makes them contiguous.
struct CollisionLink {
  int32_t triangle;
  int32_t next;
};

// Binning scratch, kept between BinTriangles and FinishTriangles only.
std::vector<CollisionLink> g_collisionLinks;
// Indexed by cell ordinal (the value in cellTable), not by row and column.
std::vector<int32_t> g_collisionCellHeads;
std::vector<float> g_collisionNodeRects;  // min x, min y, max x, max y per node

int32_t CollisionTrunc(float v) { return tvMath_Truncate(v); }

// The winding decides which side is the front: corners (0,0,0), (1,0,0), (0,1,0) run
// counter-clockwise from above and give (0, 0, 1), and swapping two of them turns the normal down.
void CollisionFaceNormal(CollisionTriangle* t, const CollisionVertex* vs) {
  const CollisionVertex& a = vs[t->v[0]];
  const CollisionVertex& b = vs[t->v[1]];
  const CollisionVertex& c = vs[t->v[2]];
  Vec3 e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z}, n;
  tvVec3_Cross(&n, &e1, &e2);
  tvVec3_Normalise(&n);
  t->nx = n.x, t->ny = n.y, t->nz = n.z;
}

}  // namespace

void Collision_Init() {}

int32_t CollisionGrid_AddVertex(float x, float y, float z, float attribute) {
  CollisionGrid& g = tvCollisionGrid;
  g.vertices.push_back({x, y, z, 0, 0, 0, attribute});
  return static_cast<int32_t>(g.vertices.size()) - 1;
}

// Only corners of accepted triangles widen the bounds, so an unused vertex never enlarges the
// grid. The vertices must be added first, since the face normal is computed here from their
// positions.
int32_t CollisionGrid_AddTriangle(int32_t v0, int32_t v1, int32_t v2, uint8_t surfaceId, uint8_t surfaceFlag,
                                  uint8_t triClass) {
  CollisionGrid& g = tvCollisionGrid;
  int32_t vertexCount = static_cast<int32_t>(g.vertices.size());
  for (int32_t k : {v0, v1, v2})
    if (k < 0 || k >= vertexCount) return -1;
  // The first triangle of a hole starts the bounds inside out, so the bounds of the hole before
  // cannot leak in.
  if (g.triangles.empty()) {
    g.minX = g.minY = 1e9f;
    g.maxX = g.maxY = -1e9f;
  }
  CollisionTriangle t{{v0, v1, v2}, surfaceId, surfaceFlag, 0, triClass, 0, 0, 0};
  CollisionFaceNormal(&t, g.vertices.data());
  for (int32_t k : t.v) {
    g.minX = std::fmin(g.minX, g.vertices[k].x), g.maxX = std::fmax(g.maxX, g.vertices[k].x);
    g.minY = std::fmin(g.minY, g.vertices[k].y), g.maxY = std::fmax(g.maxY, g.vertices[k].y);
  }
  g.triangles.push_back(t);
  return static_cast<int32_t>(g.triangles.size()) - 1;
}

// The server bins the same way, and a query can only find what a cell lists: a triangle
// that runs clockwise seen from above (a ceiling) reaches only the rectangles that hold one
// of its corners.
bool TriangleOverlapsRect(const CollisionTriangle* tri, const CollisionVertex* vs, float minX, float minY,
                          float maxX, float maxY) {
  ClipPoint corner[3];
  for (int k = 0; k < 3; ++k) {
    const CollisionVertex& v = vs[tri->v[k]];
    // A corner inside settles it before winding matters; the clip below is for rectangles that
    // hold no corner.
    if (v.x >= minX && v.x <= maxX && v.y >= minY && v.y <= maxY) return true;
    corner[k] = {v.x, v.y};
  }
  // The clipper's own room: a clip grows the polygon by at most half.
  ClipPoint poly[kClipMaxPoints + kClipMaxPoints / 2] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
  int32_t count = 4;
  // Keeping the left of all three edges leaves the part inside a counter-clockwise triangle. For
  // the rectangle 0..8 and corners (-10,-10), (30,-10), (-10,30) all four rectangle points
  // survive; with the last two corners swapped, the first edge already removes them all.
  for (int e = 0; e < 3 && count > 0; ++e) count = tvMath_ClipPolygon(poly, count, corner[e], corner[(e + 1) % 3]);
  return count != 0;
}

int32_t CollisionGrid_BinTriangles() {
  CollisionGrid& g = tvCollisionGrid;
  if (g.triangles.empty()) {
    Course_FreeCollision();
    return 0;
  }
  g.minX = std::fmax(g.minX, -kGridLimit), g.minY = std::fmax(g.minY, -kGridLimit);
  g.maxX = std::fmin(g.maxX, kGridLimit), g.maxY = std::fmin(g.maxY, kGridLimit);
  // Floor for the low edge and ceiling, written as a negated floor, for the high one, so the cells
  // cover the bounds. With x from -4 to 20, c0 is -1 and c1 is 3: four columns starting at x = -8.
  int32_t c0 = tvMath_Floor(g.minX / kCollisionCellSize), c1 = -tvMath_Floor(-g.maxX / kCollisionCellSize);
  int32_t r0 = tvMath_Floor(g.minY / kCollisionCellSize), r1 = -tvMath_Floor(-g.maxY / kCollisionCellSize);
  // Every triangle beyond the limit: nothing lies on the grid.
  if (c1 <= c0 || r1 <= r0) {
    Course_FreeCollision();
    return 0;
  }
  g.width = c1 - c0, g.height = r1 - r0;
  g.originX = static_cast<float>(c0) * kCollisionCellSize, g.originY = static_cast<float>(r0) * kCollisionCellSize;
  size_t cellSlots = static_cast<size_t>(g.width) * g.height;
  g.cellTable.assign(cellSlots, -1);
  g.cells.clear();
  g.nodes.clear();
  g_collisionNodeRects.clear();
  g_collisionLinks.clear();
  g_collisionCellHeads.clear();
  g.cellCount = g.nodeCount = 0;
  const CollisionVertex* vs = g.vertices.data();
  for (int32_t tri = 0; tri < static_cast<int32_t>(g.triangles.size()); ++tri) {
    const CollisionTriangle& t = g.triangles[tri];
    const CollisionVertex &a = vs[t.v[0]], &b = vs[t.v[1]], &c = vs[t.v[2]];
    float tMinX = std::fmin(a.x, std::fmin(b.x, c.x)), tMaxX = std::fmax(a.x, std::fmax(b.x, c.x));
    float tMinY = std::fmin(a.y, std::fmin(b.y, c.y)), tMaxY = std::fmax(a.y, std::fmax(b.y, c.y));
    // The clamps keep a triangle that runs past the grid inside the table. They also catch a
    // corner exactly on the far edge, whose quotient equals the width, one past the last column.
    int32_t bc0 = std::max(CollisionTrunc((tMinX - g.originX) / kCollisionCellSize), 0);
    int32_t bc1 = std::min(CollisionTrunc((tMaxX - g.originX) / kCollisionCellSize), g.width - 1);
    int32_t br0 = std::max(CollisionTrunc((tMinY - g.originY) / kCollisionCellSize), 0);
    int32_t br1 = std::min(CollisionTrunc((tMaxY - g.originY) / kCollisionCellSize), g.height - 1);
    for (int32_t row = br0; row <= br1; ++row)
      for (int32_t col = bc0; col <= bc1; ++col) {
        float x0 = g.originX + kCollisionCellSize * static_cast<float>(col);
        float y0 = g.originY + kCollisionCellSize * static_cast<float>(row);
        int32_t& slot = g.cellTable[static_cast<size_t>(row) * g.width + col];
        // The cell is made before the overlap test, so a cell may exist with an empty triangle
        // list when only a triangle's bounding box touches it. Such a cell keeps the empty height
        // marks but still gets normal samples and object lists.
        if (slot < 0) {
          slot = g.cellCount++;
          g.cells.push_back({g.nodeCount, 0, 0, -999999.0f, 999999.0f, {0, 0, 0, 0}});
          g.nodes.push_back({0, 0});
          g_collisionNodeRects.insert(g_collisionNodeRects.end(),
                                      {x0, y0, x0 + kCollisionCellSize, y0 + kCollisionCellSize});
          ++g.nodeCount;
          g_collisionCellHeads.push_back(-1);
        }
        if (!TriangleOverlapsRect(&t, vs, x0, y0, x0 + kCollisionCellSize, y0 + kCollisionCellSize)) continue;
        CollisionCell& cell = g.cells[slot];
        cell.highestZ = std::fmax(cell.highestZ, std::fmax(a.z, std::fmax(b.z, c.z)));
        cell.lowestZ = std::fmin(cell.lowestZ, std::fmin(a.z, std::fmin(b.z, c.z)));
        // The new link points at the old head and becomes the head, so triangles 3 and then 7 are
        // later listed as 7, 3.
        g_collisionLinks.push_back({tri, g_collisionCellHeads[slot]});
        g_collisionCellHeads[slot] = static_cast<int32_t>(g_collisionLinks.size()) - 1;
      }
  }
  return 1;
}

// Splits each crowded leaf in first .. end - 1 once. Children are appended behind the existing
// nodes, and their rectangles in step with them, so node n always finds its rectangle at 4n. Nodes
// are reached by index because appending can move the array.
void SplitCollisionNodes(int32_t first, int32_t end, std::vector<float>* rects) {
  CollisionGrid& g = tvCollisionGrid;
  for (int32_t n = first; n < end; ++n) {
    // Inner nodes carry count -1 and so are passed over here too, which lets every pass start
    // again from node 0.
    if (g.nodes[n].count <= kCollisionLeafTriangles) continue;
    int32_t runFirst = g.nodes[n].first, runCount = g.nodes[n].count;
    // The run is copied out above because this overwrites it. The parent stores only its first
    // child, so the four children must be appended together and in the quads order.
    g.nodes[n] = {g.nodeCount, -1};
    float x0 = (*rects)[4 * n], y0 = (*rects)[4 * n + 1], x1 = (*rects)[4 * n + 2], y1 = (*rects)[4 * n + 3];
    float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
    const float quads[4][4] = {{x0, y0, mx, my}, {mx, y0, x1, my}, {x0, my, mx, y1}, {mx, my, x1, y1}};
    for (const auto& q : quads) {
      int32_t start = static_cast<int32_t>(g.triangleRefs.size());
      for (int32_t k = runFirst; k < runFirst + runCount; ++k) {
        int32_t tri = g.triangleRefs[k];
        // A triangle across a middle line goes into several children, so their counts can add up
        // to more than the parent's.
        if (TriangleOverlapsRect(&g.triangles[tri], g.vertices.data(), q[0], q[1], q[2], q[3]))
          g.triangleRefs.push_back(tri);
      }
      g.nodes.push_back({start, static_cast<int32_t>(g.triangleRefs.size()) - start});
      rects->insert(rects->end(), {q[0], q[1], q[2], q[3]});
      ++g.nodeCount;
    }
  }
}

// Needs a fresh BinTriangles before each call, because the chains it reads are emptied on the way.
// Flattening comes before the probes, which search the runs, and the probes come before splitting,
// while each cell is still a single leaf.
void CollisionGrid_FinishTriangles() {
  CollisionGrid& g = tvCollisionGrid;
  if (g.cellCount == 0) return;
  for (CollisionVertex& v : g.vertices) v.nx = v.ny = v.nz = 0;
  for (const CollisionTriangle& t : g.triangles)
    for (int32_t k : t.v) {
      CollisionVertex& v = g.vertices[k];
      // Face normals have unit length, so each triangle weighs the same whatever its area. Corners
      // re-pointed since binning add to the vertex they share now, which smooths across the weld.
      v.nx += t.nx, v.ny += t.ny, v.nz += t.nz;
    }
  for (CollisionVertex& v : g.vertices) {
    Vec3 n = {v.nx, v.ny, v.nz};
    tvVec3_Normalise(&n);
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
  }
  // Cells in row-major order; a cell lists its triangles newest first.
  g.triangleRefs.clear();
  g.triangleRefs.reserve(g_collisionLinks.size());
  for (int32_t slot : g.cellTable) {
    if (slot < 0) continue;
    CollisionNode& root = g.nodes[g.cells[slot].rootNode];
    root.first = static_cast<int32_t>(g.triangleRefs.size());
    for (int32_t l = g_collisionCellHeads[slot]; l >= 0; l = g_collisionLinks[l].next)
      g.triangleRefs.push_back(g_collisionLinks[l].triangle);
    root.count = static_cast<int32_t>(g.triangleRefs.size()) - root.first;
  }
  g_collisionLinks = {};
  g_collisionCellHeads = {};
  g.rememberedRef = -1;

  // Ground normals from a vertical probe at each cell's four sample points.
  for (int32_t row = 0; row < g.height; ++row)
    for (int32_t col = 0; col < g.width; ++col) {
      int32_t slot = g.cellTable[static_cast<size_t>(row) * g.width + col];
      if (slot < 0) continue;
      for (int w = 0; w < 2; ++w)
        for (int p = 0; p < 2; ++p) {
          // Cleared for each probe, so that a column without ground falls back to (0, 0, 1)
          // instead of repeating the previous probe's normal.
          g.pending.hit = 0;
          g.pending.bestFraction = 99999.0f;
          // Two samples per cell, 4 apart, join with the neighbouring cells into one even lattice
          // of 2 x width by 2 x height points: column 3 with w = 1 is lattice column 7, 28 from
          // the origin.
          float x = g.originX + kCollisionCellSize * static_cast<float>(col) + 4.0f * static_cast<float>(w);
          float y = g.originY + kCollisionCellSize * static_cast<float>(row) + 4.0f * static_cast<float>(p);
          const float a[3] = {x, y, 1000.0f}, b[3] = {x, y, -1000.0f};
          CollideSegmentInCell(col, row, a, b, 255, false);
          Vec3 n = g.pending.hit ? Vec3{g.pending.nx, g.pending.ny, g.pending.nz} : Vec3{0, 0, 1};
          g.cells[slot].normalSamples[w + 2 * p] = tvNormal_Pack10(n.x, n.y, n.z);
        }
    }
  // A lone spike between agreeing neighbours becomes their average; creases stay.
  if (2 * g.width >= 3 && 2 * g.height >= 3) {
    // The outermost samples lack a neighbour and are left alone. Changes are made in place, so a
    // sample replaced earlier is already the west or south neighbour of later ones.
    for (int32_t j = 1; j <= 2 * g.height - 2; ++j)
      for (int32_t i = 1; i <= 2 * g.width - 2; ++i) {
        Vec3 m, e, w, n, s;
        GetGroundNormalSample(&m, i, j);
        GetGroundNormalSample(&e, i + 1, j);
        GetGroundNormalSample(&w, i - 1, j);
        GetGroundNormalSample(&n, i, j + 1);
        GetGroundNormalSample(&s, i, j - 1);
        bool spike = tvVec3_Dot(&m, &e) < 0.9f || tvVec3_Dot(&m, &w) < 0.9f || tvVec3_Dot(&m, &n) < 0.9f ||
                     tvVec3_Dot(&m, &s) < 0.9f;
        // Both opposite pairs must agree. At a crease the samples on either side differ, so one
        // pair fails and the edge stays sharp.
        if (!spike || !(tvVec3_Dot(&e, &w) > 0.8f) || !(tvVec3_Dot(&n, &s) > 0.8f)) continue;
        Vec3 sum = {e.x + w.x + n.x + s.x, e.y + w.y + n.y + s.y, e.z + w.z + n.z + s.z};
        tvVec3_Normalise(&sum);
        SetGroundNormalSample(i, j, &sum);
      }
  }
  g.rememberedRef = -1;
  // Three levels below the cell at most.
  for (int level = 0; level < 3; ++level) SplitCollisionNodes(0, g.nodeCount, &g_collisionNodeRects);
  g_collisionNodeRects = {};
  g.nodes.shrink_to_fit();
  g.triangleRefs.shrink_to_fit();
  g.triangleBits.assign((g.triangles.size() + 31) / 32, 0);
}

// Copies the vertices, so the caller's arrays are not needed afterwards. Skipped triangles shift
// the later ones down, so a triangle's index can differ from its place in the input.
int32_t CollisionGrid_AddMesh(int32_t fileIndex, int32_t kind, const CollisionVertex* vertices, int32_t vertexCount,
                              const int32_t* indices, int32_t triangleCount) {
  CollisionGrid& g = tvCollisionGrid;
  if (static_cast<int32_t>(g.meshes.size()) >= kCollisionMaxMeshes) return -1;
  CollisionMesh m{};
  m.fileIndex = fileIndex;
  m.kind = kind;
  m.vertices.assign(vertices, vertices + vertexCount);
  for (int32_t k = 0; k < triangleCount; ++k) {
    CollisionTriangle t{{indices[3 * k], indices[3 * k + 1], indices[3 * k + 2]}, 0, 0,
                        static_cast<uint8_t>(kind), 0, 0, 0, 0};
    bool inRange = true;
    for (int32_t v : t.v) inRange = inRange && v >= 0 && v < vertexCount;
    if (!inRange) continue;  // an index past its mesh would read another's memory
    CollisionFaceNormal(&t, m.vertices.data());
    m.triangles.push_back(t);
  }
  m.vertexCount = vertexCount;
  m.triangleCount = static_cast<int32_t>(m.triangles.size());
  float lo[3] = {999999, 999999, 999999}, hi[3] = {-999999, -999999, -999999};
  for (const CollisionVertex& v : m.vertices) {
    const float p[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) lo[a] = std::fmin(lo[a], p[a]), hi[a] = std::fmax(hi[a], p[a]);
  }
  // With no vertices the starting limits cancel out, giving centre 0 and radius 0.
  m.cx = (lo[0] + hi[0]) * 0.5f, m.cy = (lo[1] + hi[1]) * 0.5f, m.cz = (lo[2] + hi[2]) * 0.5f;
  m.radius = 0;
  for (const CollisionVertex& v : m.vertices) {
    Vec3 d = {v.x - m.cx, v.y - m.cy, v.z - m.cz};
    m.radius = std::fmax(m.radius, tvVec3_Length(&d));
  }
  g.meshes.push_back(std::move(m));
  return static_cast<int32_t>(g.meshes.size()) - 1;
}

int32_t CollisionGrid_AddObject(int32_t meshIndex, int32_t ownerId, int32_t nodeIndex, const Mat44* world) {
  CollisionGrid& g = tvCollisionGrid;
  if (meshIndex < 0 || meshIndex >= static_cast<int32_t>(g.meshes.size())) return -1;
  if (static_cast<int32_t>(g.objects.size()) >= kCollisionMaxObjects) return -1;
  CollisionObject o{};
  // Inverted before anything is stored, so a matrix that fails leaves the object list unchanged.
  if (!tvMat44_Invert(&o.inverse, world)) return -1;
  const CollisionMesh& mesh = g.meshes[meshIndex];
  o.meshIndex = meshIndex, o.ownerId = ownerId, o.nodeIndex = nodeIndex, o.active = 1;
  o.world = *world;
  float longest = 0;
  for (int r = 0; r < 3; ++r) {
    Vec3 row = {world->m[4 * r], world->m[4 * r + 1], world->m[4 * r + 2]};
    longest = std::fmax(longest, tvVec3_Length(&row));
  }
  // The margin is added before scaling and grows with the object: mesh radius 2 at scale 3 gives
  // 2.1 x 3 = 6.3.
  o.radius = (mesh.radius + 0.1f) * longest;
  o.cx = mesh.cx, o.cy = mesh.cy, o.cz = mesh.cz;
  int32_t index = static_cast<int32_t>(g.objects.size());
  g.objects.push_back(o);
  // Without cells the object is still stored and numbered, but no cell lists it.
  if (g.cellCount == 0) return index;
  Vec3 c = {o.cx, o.cy, o.cz};
  // Only this local copy moves to world space; the object keeps its centre in mesh space.
  tvVec3_TransformPoint(&c, &c, world);
  int32_t c0 = std::max(CollisionTrunc((c.x - o.radius - g.originX) / kCollisionCellSize), 0);
  int32_t c1 = std::min(CollisionTrunc((c.x + o.radius - g.originX) / kCollisionCellSize), g.width - 1);
  int32_t r0 = std::max(CollisionTrunc((c.y - o.radius - g.originY) / kCollisionCellSize), 0);
  int32_t r1 = std::min(CollisionTrunc((c.y + o.radius - g.originY) / kCollisionCellSize), g.height - 1);
  // Lists grow up to every object: an object left out of a cell lets the ball through it.
  g.cellObjects.resize(g.cells.size());
  for (int32_t col = c0; col <= c1; ++col)
    for (int32_t row = r0; row <= r1; ++row) {
      int32_t slot = g.cellTable[static_cast<size_t>(row) * g.width + col];
      // The object limit of 1,024 keeps the index within 16 bits.
      if (slot >= 0) g.cellObjects[slot].push_back(static_cast<int16_t>(index));
    }
  return index;
}

void CollisionGrid_FinishObjects() {
  CollisionGrid& g = tvCollisionGrid;
  g.objectRefs.clear();
  // Gives every cell a list, even an empty one, when no object was placed.
  g.cellObjects.resize(g.cells.size());
  for (int32_t slot : g.cellTable) {
    if (slot < 0) continue;
    CollisionCell& cell = g.cells[slot];
    cell.firstObjectRef = static_cast<int32_t>(g.objectRefs.size());
    cell.objectRefCount = static_cast<int16_t>(g.cellObjects[slot].size());
    g.objectRefs.insert(g.objectRefs.end(), g.cellObjects[slot].begin(), g.cellObjects[slot].end());
  }
  // The lists start empty again, so a second finish would list only objects added since this one;
  // place all of them before finishing.
  g.cellObjects = {};
  g.rememberedRef = -1;
}

void CollisionGrid_SetPin(float x, float y) {
  tvCollisionGrid.pinX = x;
  tvCollisionGrid.pinY = y;
}
