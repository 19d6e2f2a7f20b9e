// The collision grid's queries against a brute-force pass over every triangle, on random
// soups, plus the edge cases the flight relies on.
#include "engine/maths.h"
#include "engine/normal.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <algorithm>
#include <random>

namespace {

struct SoupShape {
  int triangles;
  float extent;    // x and y in [-extent, extent]
  float size;      // largest edge offset
  float heightSpan;
};

// Random triangles, some steep, some long; classes 1 and 2. Each winds counter-clockwise
// seen from above, so the grid bins it into every cell it covers: a clockwise one only goes
// into the cells of its corners (TriangleOverlapsRect, tested on its own below).
void BuildSoup(uint32_t seed, const SoupShape& s) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-s.extent, s.extent), off(-s.size, s.size), h(0, s.heightSpan);
  Course_FreeCollision();
  for (int k = 0; k < s.triangles; ++k) {
    float x = pos(rng), y = pos(rng), z = h(rng);
    float scale = (k % 17 == 0) ? 4.0f : 1.0f;  // a few long ones cross many cells
    int32_t a = CollisionGrid_AddVertex(x, y, z, 1.0f);
    int32_t b = CollisionGrid_AddVertex(x + off(rng) * scale, y + off(rng) * scale, z + off(rng), 0.5f);
    int32_t c = CollisionGrid_AddVertex(x + off(rng) * scale, y + off(rng) * scale, z + off(rng), 2.0f);
    const CollisionVertex &va = tvCollisionGrid.vertices[a], &vb = tvCollisionGrid.vertices[b],
                          &vc = tvCollisionGrid.vertices[c];
    if ((vb.x - va.x) * (vc.y - va.y) - (vb.y - va.y) * (vc.x - va.x) < 0) std::swap(b, c);
    CollisionGrid_AddTriangle(a, b, c, static_cast<uint8_t>(k % 13), static_cast<uint8_t>(k % 2),
                              static_cast<uint8_t>(1 + k % 2));
  }
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  CollisionGrid_FinishObjects();
}

// Every triangle, in index order, on the same segment.
int32_t BruteForce(const float p0[3], const float p1[3], int32_t mask) {
  CollisionPending_Reset();
  const CollisionGrid& g = tvCollisionGrid;
  for (int32_t k = 0; k < static_cast<int32_t>(g.triangles.size()); ++k)
    if (g.triangles[k].triClass & mask) CollideSegmentTriangle(&g.triangles[k], g.vertices.data(), p0, p1, k);
  return g.pending.hit ? g.pending.triangle : -1;
}

int32_t GridQuery(const float p0[3], const float p1[3], int32_t mask) {
  CollisionHit.triangle = -7;
  int32_t hit = CollideSegmentWithCourse(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], mask);
  return hit ? static_cast<int32_t>(CollisionHit.triangle) : -1;
}

TEST(CollisionGrid, SegmentsMatchBruteForceOnRandomSoups) {
  struct Case {
    uint32_t seed;
    SoupShape shape;
  } cases[] = {
      {1, {3000, 60, 3, 4}},    {2, {3000, 60, 3, 4}},    {3, {6000, 100, 6, 20}},
      {4, {800, 20, 2, 1}},     {5, {20000, 150, 4, 10}}, {6, {2000, 40, 12, 30}},
      {7, {500, 990, 30, 50}},  {8, {4000, 30, 1.5f, 2}},
  };
  for (const Case& c : cases) {
    BuildSoup(c.seed, c.shape);
    std::mt19937 rng(c.seed * 7919u);
    float e = c.shape.extent;
    std::uniform_real_distribution<float> pos(-e, e), h(-5, c.shape.heightSpan + 5), u(0, 1);
    int hits = 0, mismatches = 0;
    for (int q = 0; q < 3000; ++q) {
      float p0[3] = {pos(rng), pos(rng), h(rng)};
      float p1[3];
      switch (q % 4) {
        case 0:  // long, any direction
          p1[0] = pos(rng), p1[1] = pos(rng), p1[2] = h(rng);
          break;
        case 1:  // short: a ball step
          p1[0] = std::clamp(p0[0] + (u(rng) - 0.5f) * 6, -e, e);
          p1[1] = std::clamp(p0[1] + (u(rng) - 0.5f) * 6, -e, e);
          p1[2] = p0[2] + (u(rng) - 0.5f) * 6;
          break;
        case 2:  // long and thin along x: a block of one or two rows
          p1[0] = pos(rng), p1[1] = std::clamp(p0[1] + (u(rng) - 0.5f) * 10, -e, e), p1[2] = h(rng);
          break;
        default:  // steep downward
          p0[2] = c.shape.heightSpan + 10;
          p1[0] = std::clamp(p0[0] + (u(rng) - 0.5f), -e, e), p1[1] = std::clamp(p0[1] + (u(rng) - 0.5f), -e, e);
          p1[2] = -10;
      }
      if (q % 7 == 3) {  // ends on cell corners, where the walk's last cell is left out
        float lim = std::floor(e / 8) * 8;
        for (float* v : {&p1[0], &p1[1]}) *v = std::clamp(std::round(*v / 8) * 8, -lim, lim);
      }
      int32_t mask = (q % 3 == 0) ? 1 : (q % 3 == 1 ? 3 : 255);
      int32_t want = BruteForce(p0, p1, mask);
      int32_t got = GridQuery(p0, p1, mask);
      hits += want >= 0;
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << "seed " << c.seed << " query " << q << " (" << p0[0] << ", " << p0[1] << ", " << p0[2]
                      << ") -> (" << p1[0] << ", " << p1[1] << ", " << p1[2] << ") want " << want << " got " << got;
        if (mismatches > 5) break;
      }
    }
    EXPECT_GT(hits, 100) << "seed " << c.seed << ": too few hits to prove anything";
  }
}

TEST(CollisionGrid, LongVerticalQueriesFindTheNearestAsBruteForce) {
  BuildSoup(11, {5000, 50, 3, 6});
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> pos(-50, 50);
  int hits = 0;
  for (int q = 0; q < 3000; ++q) {
    float x = pos(rng), y = pos(rng);
    float p0[3] = {x, y, 20}, p1[3] = {x, y, -20};
    int32_t want = BruteForce(p0, p1, 255);
    // Brute force over the same vertical rule.
    CollisionPending_Reset();
    for (int32_t k = 0; k < static_cast<int32_t>(tvCollisionGrid.triangles.size()); ++k)
      CollideVerticalTriangle(&tvCollisionGrid.triangles[k], x, y, 20, -20, k);
    want = tvCollisionGrid.pending.hit ? tvCollisionGrid.pending.triangle : -1;
    ASSERT_EQ(GridQuery(p0, p1, 255), want) << "query " << q;
    hits += want >= 0;
  }
  EXPECT_GT(hits, 500);
}

// A flat square course of 2 x 2 unit quads over [0, size]^2 at height z, each split on
// its diagonal, winding up.
void BuildFlat(int size, float z) {
  Course_FreeCollision();
  for (int j = 0; j <= size; ++j)
    for (int i = 0; i <= size; ++i) CollisionGrid_AddVertex(static_cast<float>(i), static_cast<float>(j), z, 1.0f);
  auto at = [size](int i, int j) { return j * (size + 1) + i; };
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      CollisionGrid_AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), 3, 0, 1);
      CollisionGrid_AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), 3, 0, 1);
    }
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  CollisionGrid_FinishObjects();
}

TEST(CollisionGrid, EdgesVerticesAndDegenerateSegments) {
  BuildFlat(24, 0);
  struct Case {
    const char* name;
    float p0[3], p1[3];
    int32_t hit;
  } cases[] = {
      {"down through a shared edge", {3.5f, 3.5f, 1}, {3.5f, 3.5f, -1}, 1},
      {"slanted through a shared edge", {2.5f, 2.0f, 1}, {3.5f, 2.0f, -1}, 1},
      {"along an edge line, downwards", {1.0f, 0.5f, 1}, {1.0f, 9.5f, -1}, 1},
      {"through a vertex", {4.0f, 4.0f, 1}, {4.0f, 4.0f, -1}, 1},
      {"slanted through a vertex", {3.0f, 3.0f, 1}, {5.0f, 5.0f, -1}, 1},
      {"long diagonal", {0.5f, 0.5f, 10}, {23.5f, 20.5f, -10}, 1},
      {"starts on the plane", {5.5f, 5.5f, 0}, {5.5f, 6.5f, -1}, 0},
      {"from behind to the front", {5.5f, 5.5f, -1}, {6.5f, 6.5f, 1}, 0},
      {"zero length", {5.5f, 5.5f, 1}, {5.5f, 5.5f, 1}, 0},
      {"vertical with equal heights", {5.5f, 5.5f, -1}, {5.5f, 5.5f, -1}, 0},
      {"wholly west of the grid", {-5, 2, 1}, {-1, 3, -1}, 0},
      {"wholly north of the grid", {2, 30, 1}, {3, 40, -1}, 0},
      {"vertical on the east edge", {24, 5, 1}, {24, 5, -1}, 0},
      {"vertical on the north edge", {5, 24, 1}, {5, 24, -1}, 0},
      {"clipped to a point on the corner", {-4, -4, 1}, {0, 0, 1}, 0},
      {"crossing the west edge", {-10, 5, 3}, {10, 5, -1}, 1},
      {"meeting the plane on the west edge", {-10, 5, 2}, {10, 5, -2}, 0},
      {"above it all", {1, 1, 5}, {20, 20, 3}, 0},
  };
  for (const Case& c : cases) {
    CollisionHit.pz = 77;
    int32_t got = CollideSegmentWithCourse(c.p0[0], c.p0[1], c.p0[2], c.p1[0], c.p1[1], c.p1[2], 255);
    EXPECT_EQ(got, c.hit) << c.name;
    if (got) {
      EXPECT_NEAR(CollisionHit.pz, 0, 1e-5f) << c.name;
      EXPECT_EQ(CollisionHit.nz, 1.0f) << c.name;
      EXPECT_EQ(CollisionHit.surfaceId, 3.0f) << c.name;
    } else {
      EXPECT_EQ(CollisionHit.pz, 77) << c.name << ": a miss leaves the record";
    }
  }
  // The crossing segment is tested on its clipped part, which starts at x = 0; the
  // one meeting the plane just there starts on it and so misses.
  ASSERT_EQ(CollideSegmentWithCourse(-10, 5, 3, 10, 5, -1, 255), 1);
  EXPECT_NEAR(CollisionHit.px, 5, 1e-4f);
}

TEST(CollisionGrid, CourseHitFieldsAndTies) {
  Course_FreeCollision();
  // Two copies of one triangle: the same fraction, and the cell lists the newer first.
  int32_t a = CollisionGrid_AddVertex(0, 0, 0, 1.0f);
  int32_t b = CollisionGrid_AddVertex(4, 0, 0, 3.0f);
  int32_t c = CollisionGrid_AddVertex(0, 4, 0, 5.0f);
  CollisionGrid_AddTriangle(a, b, c, 4, 0, 1);
  CollisionGrid_AddTriangle(a, b, c, 6, 1, 2);
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  ASSERT_EQ(CollideSegmentWithCourse(1, 1, 1, 1.5f, 1, -1, 255), 1);
  EXPECT_EQ(CollisionHit.triangle, 1.0f);
  EXPECT_EQ(CollisionHit.surfaceId, 6.0f);
  EXPECT_EQ(CollisionHit.surfaceFlag, 1.0f);
  ASSERT_EQ(CollideSegmentWithCourse(1, 1, 1, 1.5f, 1, -1, 1), 1);  // floor only
  EXPECT_EQ(CollisionHit.triangle, 0.0f);
  EXPECT_NEAR(CollisionHit.px, 1.25f, 1e-6f);
  // Weights in x and y and the attribute blended by them.
  EXPECT_NEAR(CollisionHit.weight[0], 1 - 1.25f / 4 - 0.25f, 1e-6f);
  EXPECT_NEAR(CollisionHit.weight[1], 1.25f / 4, 1e-6f);
  EXPECT_NEAR(CollisionHit.weight[2], 0.25f, 1e-6f);
  float w0 = CollisionHit.weight[0], w1 = CollisionHit.weight[1], w2 = CollisionHit.weight[2];
  EXPECT_NEAR(CollisionHit.attribute, w0 * 1 + w1 * 3 + w2 * 5, 1e-5f);
  EXPECT_EQ(CollisionHit.objectKind, 0.0f);
}

// The binning test: a corner in the rectangle (edges included), or the rectangle clipped
// by the lines V0V1, V1V2 and V2V0, keeping the left of each, still holding a point. So a
// triangle counter-clockwise from above covers whatever it overlaps, and a clockwise one only
// the rectangles holding one of its corners. Rectangle [0, 8] x [0, 8].
TEST(CollisionGrid, TriangleOverlapsRectClipsTheRectangleByTheEdges) {
  struct Case {
    const char* name;
    float v[3][2];
    bool overlaps;
  } cases[] = {
      // Covers the whole rectangle with no corner in it.
      {"around, counter-clockwise", {{-10, -10}, {30, -10}, {-10, 30}}, true},
      // The same turned clockwise: the left of V0V1, x <= -10, holds none of it.
      {"around, clockwise", {{-10, -10}, {-10, 30}, {30, -10}}, false},
      // Across the corner (0, 0): x + y >= 2 keeps most of the rectangle.
      {"across a corner, counter-clockwise", {{-4, 6}, {6, -4}, {20, 20}}, true},
      {"across a corner, clockwise", {{-4, 6}, {20, 20}, {6, -4}}, false},
      // A corner inside wins whatever the winding.
      {"corner inside, clockwise", {{4, 4}, {4, 20}, {20, 4}}, true},
      {"corner on the right edge", {{8, 4}, {20, 4}, {20, 10}}, true},
      {"corner on the lower left corner, clockwise", {{0, 0}, {-1, -5}, {-5, -1}}, true},
      // Beside the rectangle: the left of V2V0 is x >= (72 + 11 y) / 8 >= 9.
      {"beside, counter-clockwise", {{9, 0}, {20, 0}, {20, 8}}, false},
  };
  const CollisionTriangle t{{0, 1, 2}, 3, 0, 0, 1, 0, 0, 0};
  for (const Case& c : cases) {
    CollisionVertex v[3];
    for (int k = 0; k < 3; ++k) v[k] = {c.v[k][0], c.v[k][1], 0, 0, 0, 1, 1};
    EXPECT_EQ(TriangleOverlapsRect(&t, v, 0, 0, 8, 8), c.overlaps) << c.name;
  }
}

// On the grid: a wall seen edge-on from above is found along its whole length, a ceiling
// (clockwise from above) only in the cells that hold one of its corners.
TEST(CollisionGrid, CeilingsAreBinnedOnlyWithTheirCorners) {
  Course_FreeCollision();
  // A wall in the plane y = 4 from x = 0 to 40, facing -y; a ceiling at z = 6 facing down.
  int32_t w0 = CollisionGrid_AddVertex(0, 4, 0, 1), w1 = CollisionGrid_AddVertex(40, 4, 0, 1);
  int32_t w2 = CollisionGrid_AddVertex(20, 4, 10, 1);
  ASSERT_EQ(CollisionGrid_AddTriangle(w0, w1, w2, 1, 0, 1), 0);
  int32_t c0 = CollisionGrid_AddVertex(0, 10, 6, 1), c1 = CollisionGrid_AddVertex(40, 10, 6, 1);
  int32_t c2 = CollisionGrid_AddVertex(0, 40, 6, 1);
  ASSERT_EQ(CollisionGrid_AddTriangle(c0, c2, c1, 1, 0, 1), 1);
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  ASSERT_LT(tvCollisionGrid.triangles[0].ny, -0.99f);
  ASSERT_LT(tvCollisionGrid.triangles[1].nz, -0.99f);
  struct Case {
    float p0[3], p1[3];
    int32_t hit;
    float want;
  } cases[] = {
      {{21, 1, 3}, {21, 7, 3}, 1, 0},   // into the wall where its top corner stands
      {{13, 2, 1}, {14, 6, 2}, 1, 0},   // into the wall in a cell with no corner of it
      {{2, 12, 2}, {2, 12, 9}, 1, 1},   // up into the ceiling in its corner's cell
      {{12, 20, 2}, {12, 20, 9}, 0, 0},  // up into it far from its corners: not in that cell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollideSegmentWithCourse(c.p0[0], c.p0[1], c.p0[2], c.p1[0], c.p1[1], c.p1[2], 255), c.hit)
        << c.p0[0] << " " << c.p0[1];
    if (c.hit) {
      EXPECT_EQ(CollisionHit.triangle, c.want);
    }
  }
  // From the back they let the ball through.
  EXPECT_EQ(CollideSegmentWithCourse(21, 7, 3, 21, 1, 3, 255), 0);
  EXPECT_EQ(CollideSegmentWithCourse(2, 12, 9, 2, 12, 2, 255), 0);
}

void AddCube(int32_t kind, int32_t fileIndex) {
  // Outward faces of the unit cube centred on (0, 0, 0.5).
  CollisionVertex v[8];
  for (int k = 0; k < 8; ++k)
    v[k] = {(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 1.0f : 0.0f, 0, 0, 0, 1};
  const int32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  int32_t idx[36];
  for (int f = 0; f < 6; ++f) {
    const int32_t* q = quads[f];
    int32_t t[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    std::memcpy(idx + 6 * f, t, sizeof t);
  }
  ASSERT_GE(CollisionGrid_AddMesh(fileIndex, kind, v, 8, idx, 12), 0);
}

Mat44 Translation(float x, float y, float z, float scale = 1) {
  Mat44 m;
  tvMat44_Identity(&m);
  m.m[0] = m.m[5] = m.m[10] = scale;
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

TEST(CollisionGrid, ObjectsNeedASegmentEndInTheirSphere) {
  BuildFlat(32, 0);
  AddCube(2, 40);
  Mat44 m = Translation(10, 10, 0, 2);  // a 2 x 2 x 2 box on the ground
  ASSERT_EQ(CollisionGrid_AddObject(0, 555, 3, &m), 0);
  CollisionGrid_FinishObjects();
  const CollisionObject& o = tvCollisionGrid.objects[0];
  EXPECT_NEAR(o.radius, (std::sqrt(0.75f) + 0.1f) * 2, 1e-5f);

  CollisionHit.triangle = 42, CollisionHit.attribute = 9, CollisionHit.weight[0] = 8;
  // From the west into the box's west face at x = 9, the end inside the sphere.
  ASSERT_EQ(CollideSegmentWithObjects(7, 10, 1, 10, 10, 1), 1);
  EXPECT_NEAR(CollisionHit.px, 9, 1e-5f);
  EXPECT_NEAR(CollisionHit.nx, -1, 1e-6f);
  EXPECT_NEAR(CollisionHit.sx, -1, 1e-6f);
  EXPECT_EQ(CollisionHit.objectKind, 2.0f);
  EXPECT_EQ(CollisionHit.triangle, 42) << "an object hit keeps the triangle index";
  EXPECT_EQ(CollisionHit.attribute, 9);
  EXPECT_EQ(CollisionHit.weight[0], 8);
  // Straight through the box with both ends outside the sphere: the ball tunnels, as the
  // fast-ball rule has it.
  CollisionHit.px = 55;
  EXPECT_EQ(CollideSegmentWithObjects(5, 10, 1, 15, 10, 1), 0);
  EXPECT_EQ(CollisionHit.px, 55);
  // The switch turns objects off.
  CollisionObjectsOff = 1;
  EXPECT_EQ(CollideSegmentWithObjects(7, 10, 1, 10, 10, 1), 0);
  CollisionObjectsOff = 0;
  // The course query ignores objects.
  ASSERT_EQ(CollideSegmentWithCourse(10, 10, 5, 10, 10, -1, 255), 1);
  EXPECT_NEAR(CollisionHit.pz, 0, 1e-6f);
}

TEST(CollisionGrid, CrowdedCellsKeepEveryObjectAndTwoCellsTestAll) {
  BuildFlat(32, 0);
  AddCube(1, 7);
  // 100 small boxes stacked up one column in one cell: past the old 64 a box was dropped.
  for (int k = 0; k < 100; ++k) {
    Mat44 m = Translation(4, 4, static_cast<float>(2 * k), 0.5f);
    ASSERT_EQ(CollisionGrid_AddObject(0, 1, k, &m), k);
  }
  Mat44 far = Translation(28, 28, 0, 1);
  ASSERT_EQ(CollisionGrid_AddObject(0, 1, 100, &far), 100);
  CollisionGrid_FinishObjects();
  // Down onto the top of box 99 (top face at z = 198.5).
  ASSERT_EQ(CollideSegmentWithObjects(4, 4, 198.7f, 4, 4, 198.3f), 1);
  EXPECT_NEAR(CollisionHit.pz, 198.5f, 1e-4f);
  EXPECT_NEAR(CollisionHit.nz, 1, 1e-6f);
  // A segment whose box covers both crowded cells tests every object, nearest first wins.
  ASSERT_EQ(CollideSegmentWithObjects(26.5f, 28, 0.5f, 28, 28, 0.5f), 1);
  EXPECT_NEAR(CollisionHit.px, 27.5f, 1e-5f);
  ASSERT_EQ(CollideSegmentWithObjects(4, 4, 198.7f, 28, 28, 198.3f), 0);
}

TEST(CollisionGrid, GroundNormalsFollowTheSlopeAndAreUpOffTheGrid) {
  Course_FreeCollision();
  // A plane rising along x: z = 0.5 x over [0, 32] x [0, 32].
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i)
      CollisionGrid_AddVertex(4.0f * static_cast<float>(i), 4.0f * static_cast<float>(j), 2.0f * static_cast<float>(i), 1);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      int32_t a = j * 9 + i;
      CollisionGrid_AddTriangle(a, a + 1, a + 10, 1, 0, 1);
      CollisionGrid_AddTriangle(a, a + 10, a + 9, 1, 0, 1);
    }
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  float want[3] = {-0.5f / std::sqrt(1.25f), 0, 1 / std::sqrt(1.25f)};
  Vec3 n;
  for (float x : {0.5f, 7.0f, 13.3f, 31.9f}) {
    GetGroundNormal(&n, x, 17.0f);
    EXPECT_NEAR(n.x, want[0], 0.003f) << x;
    EXPECT_NEAR(n.y, want[1], 0.003f) << x;
    EXPECT_NEAR(n.z, want[2], 0.003f) << x;
  }
  for (auto p : {std::pair{-1.0f, 5.0f}, {5.0f, -0.01f}, {32.0f, 5.0f}, {5.0f, 40.0f}}) {
    GetGroundNormal(&n, p.first, p.second);
    EXPECT_EQ(n.x, 0) << p.first;
    EXPECT_EQ(n.z, 1) << p.first;
  }
}

TEST(CollisionGrid, CrowdedCellsSplitIntoLeavesOfAtMost64) {
  BuildSoup(21, {5000, 16, 0.6f, 2});
  const CollisionGrid& g = tvCollisionGrid;
  int32_t inner = 0;
  for (const CollisionNode& n : g.nodes) inner += n.count < 0;
  EXPECT_GT(inner, 0);
  // Walk each cell to its leaves; a leaf over 64 only three levels down.
  std::function<void(int32_t, int)> walk = [&](int32_t node, int depth) {
    const CollisionNode& n = g.nodes[node];
    if (n.count < 0) {
      for (int q = 0; q < 4; ++q) walk(n.first + q, depth + 1);
      return;
    }
    if (n.count > kCollisionLeafTriangles) {
      EXPECT_EQ(depth, 3);
    }
  };
  for (const CollisionCell& c : g.cells) walk(c.rootNode, 0);
}

TEST(CollisionGrid, FreeEmptiesTheGridAndQueriesMiss) {
  BuildFlat(8, 0);
  ASSERT_EQ(CollideSegmentWithCourse(1, 1, 1, 1, 1, -1, 255), 1);
  Course_ReleaseCollision();
  EXPECT_EQ(tvCollisionGrid.width, 0);
  EXPECT_TRUE(tvCollisionGrid.triangles.empty());
  EXPECT_EQ(CollideSegmentWithCourse(1, 1, 1, 1, 1, -1, 255), 0);
  EXPECT_EQ(CollideSegmentWithCourse(1, 1, 1, 2, 2, -1, 255), 0);
  EXPECT_EQ(CollideSegmentWithObjects(1, 1, 1, 2, 2, -1), 0);
  Vec3 n;
  GetGroundNormal(&n, 1, 1);
  EXPECT_EQ(n.z, 1);
  Vec3 p0 = {0, 0, 1}, p1 = {1, 1, 0}, out;
  NearestCourseEdgePoint(&out, &p0, &p1);
  EXPECT_EQ(out.x, 1);
}

TEST(CollisionGrid, NearestEdgePointLiesOnTheCourseEdge) {
  BuildFlat(4, 0);
  // A line passing above the course's corner (4, 4, 0), off to the north-east.
  Vec3 p0 = {5, 3, 1}, p1 = {3, 5, 1}, out;
  NearestCourseEdgePoint(&out, &p0, &p1);
  EXPECT_NEAR(out.x, 4, 1e-5f);
  EXPECT_NEAR(out.y, 4, 1e-5f);
  EXPECT_NEAR(out.z, 0, 1e-5f);
}

TEST(CollisionGrid, RejectsBadIndicesAndPacksNormals) {
  Course_FreeCollision();
  CollisionGrid_AddVertex(0, 0, 0, 1);
  EXPECT_EQ(CollisionGrid_AddTriangle(0, 0, 5, 1, 0, 1), -1);
  EXPECT_EQ(CollisionGrid_AddTriangle(-1, 0, 0, 1, 0, 1), -1);
  EXPECT_EQ(CollisionGrid_BinTriangles(), 0);
  EXPECT_EQ(tvNormal_Pack10(0, 0, 1), (511u << 20) | (511u << 10) | 1023u);
  EXPECT_EQ(tvNormal_Pack10(-1, 2, NAN), (0u << 20) | (1023u << 10) | 511u);
}

}  // namespace
