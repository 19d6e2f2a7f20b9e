// The course terrain detail over a made-up course (flat ground at z = 0 whose surface a
// test chooses): the colour map's blocks and lookup, ground samples, the scatter tiles,
// the near-grass lattice and its update, the snow field, and the grass and snow draws.
#include "glfixture.h"

#include "app/afterload.h"
#include "coursewriter/terrainassets.h"
#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/glrec.h"
#include "render/mdlfile.h"
#include "render/mdlservice.h"
#include "render/rcache.h"
#include "render/meshbuf.h"
#include "render/render.h"
#include "render/snow.h"
#include "render/terrain.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace rendertest {
namespace {

// Flat ground at z = 0 inside the bounds; the surface and value by position.
struct FakeCourse {
  // The order is x0, y0, x1, y1. FakeBounds hands the values on unchanged, so a test can also give
  // the corners the wrong way round.
  float bounds[4] = {-100, -100, 100, 100};
  float hole[2] = {0.03f, 0.07f};
  std::function<int32_t(float, float)> surface = [](float, float) { return 5; };
  float value = 0.0f;
  int32_t overrideFlag = 0;
};
// The course door is made of plain function pointers without a context argument, so the fakes read
// their course from this global. SetUp replaces it before each test, which keeps one test's
// surface or value out of the next.
FakeCourse g_course;

// Cuts the segment from p0 to p1 with the plane z = 0. It hits when the start is strictly above
// the ground and the end on or below it, which also keeps the divisor positive: from z = 2 to z =
// -2, t is 0.5 and the hit lies halfway. A segment that starts on the ground or has a NaN height
// misses and leaves *hit untouched. The reported normal points straight up.
int32_t FakeCast(const float p0[3], const float p1[3], int32_t, TerrainCastHit* hit) {
  if (!(p0[2] > 0.0f && p1[2] <= 0.0f)) return 0;
  const float t = p0[2] / (p0[2] - p1[2]);
  const float x = p0[0] + (p1[0] - p0[0]) * t, y = p0[1] + (p1[1] - p0[1]) * t;
  *hit = TerrainCastHit{x, y, 0.0f, 0.0f, 0.0f, 1.0f, g_course.surface(x, y), g_course.overrideFlag, g_course.value};
  return 1;
}
bool FakeBounds(float out[4]) {
  memcpy(out, g_course.bounds, sizeof g_course.bounds);
  return true;
}
bool FakeHole(float out[2]) {
  out[0] = g_course.hole[0], out[1] = g_course.hole[1];
  return true;
}

// Fixture for tests that need a GL context and a course. The terrain, snow and views live in
// globals, so each test starts from the fake course, default terrain settings and reset views.
// Settings outside those records, such as the terrain pool size, are not restored here: a test
// that changes one has to put it back.
class Terrain : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(64, 64);
    g_course = FakeCourse{};
    // Static because the terrain is given the door's address, which has to stay valid after SetUp
    // returns.
    static const TerrainCourseDoor door{FakeCast, FakeBounds, FakeHole};
    tvTerrain_SetCourseDoor(&door);
    tvTerrainSettings = TerrainSettings{};
    tvView_ResetAll();
  }
  void TearDown() override {
    // Freed while the record still holds what the test built. Clearing tvTerrain first would lose
    // the pointers in it, such as the noise texture.
    tvTerrain_Free();
    tvTerrain = TerrainRecord{};
    tvTerrainSettings = TerrainSettings{};
    tvTerrain_SetCourseDoor(nullptr);
    tvSnow_Free();
    tvSnow_SetDefaults();
    tvView_ResetAll();
    GlTest::TearDown();
  }
  // A read-back of the whole map, each pixel from colour(column, row) (0xAABBGGRR).
  static std::vector<uint8_t> Map(const std::function<uint32_t(int32_t, int32_t)>& colour) {
    std::vector<uint8_t> p(static_cast<size_t>(kTerrainMapSize) * kTerrainMapSize * 4);
    for (int32_t r = 0; r < kTerrainMapSize; ++r)
      for (int32_t c = 0; c < kTerrainMapSize; ++c) {
        const uint32_t v = colour(c, r);
        // On a little-endian machine the bytes land as R, G, B, A, which is why the colours in
        // these tests read 0xAABBGGRR.
        memcpy(&p[(static_cast<size_t>(r) * kTerrainMapSize + c) * 4], &v, 4);
      }
    return p;
  }
  // The terrain view's camera looking straight down from (x, y, height), 45 degrees.
  static void LookDown(int32_t view, float x, float y, float height) {
    ViewRecord& v = tvViews[view];
    // Four floats per axis: x, y, then the third axis as (0, 0, -1), and the camera position in
    // elements 12 to 14.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, x, y, height, 1};
    memcpy(v.cameraMatrix, m, sizeof m);
    // The tangent of 22.5 degrees, half of the 45 degree opening.
    v.effExtentX = v.effExtentY = 0.41421318f;
  }
  // Near grass on without patch models: the cells, and the view it runs in.
  static void NearGrass(int32_t view) {
    // Does by hand the parts of a terrain load that the lattice needs, so that no model has to
    // exist. The window's side is read when the cells are allocated, so ringSize must be set
    // before this call. A failed ASSERT returns from this helper alone: the test goes on, with
    // loaded and grassSetUp not set here.
    tvTerrain_FrameMap();
    tvTerrain.holeX = g_course.hole[0], tvTerrain.holeY = g_course.hole[1];
    ASSERT_TRUE(tvGrass_AllocCells());
    tvTerrain.view = view;
    tvTerrain.loaded = tvTerrain.grassSetUp = 1;
  }
};

TEST_F(Terrain, MapFrameFromTheCourseBounds) {
  struct Row {
    float bounds[4];
    float centreX, centreY, halfExtent;
  };
  // The centre is the middle of the bounds and the half extent is half the larger side, but a map
  // pixel covers at least 0.2 units: 0.2 x 2,048 / 2 = 204.8. A side of 300 would give 0.146 a
  // pixel and is raised to that floor, while a side of 1,000 gives 0.488 and keeps its half extent
  // of 500.
  const Row rows[] = {
      {{0, 0, 300, 100}, 150, 50, 204.8f},      // 300 / 2,048 is below 0.2
      {{-500, 0, 500, 400}, 0, 200, 500},       // the larger side
      {{10, 10, 10, 10}, 10, 10, 204.8f},       // no extent
      {{100, 0, -100, 50}, 0, 25, 204.8f},      // swapped corners
  };
  for (const Row& r : rows) {
    memcpy(g_course.bounds, r.bounds, sizeof r.bounds);
    tvTerrain_FrameMap();
    EXPECT_FLOAT_EQ(tvTerrain.centreX, r.centreX);
    EXPECT_FLOAT_EQ(tvTerrain.centreY, r.centreY);
    EXPECT_FLOAT_EQ(tvTerrain.halfExtent, r.halfExtent);
  }
}

TEST_F(Terrain, BlocksQuadrantsAndTheLookupShareOneRowRule) {
  tvTerrain_FrameMap();  // (-100, -100) to (100, 100): centre 0, half extent 204.8
  EXPECT_EQ(tvTerrain_ColourAt(0, 0), kTerrainMapGrey) << "grey before the map is built";
  // Quadrants by map pixel: the first rows hold the largest y.
  const uint32_t topLeft = 0xFF0000C0u, topRight = 0xFF00C000u, bottomLeft = 0xFFC00000u, bottomRight = 0xFF808080u;
  // The first matching rule wins, so the four test blocks are cut out of the top left quadrant.
  // They start at multiples of 8 and lie one block inside the region that begins at (520, 520).
  // The world probes further down stay clear of them: x = -50 falls on column (204.8 - 50) / 0.2 =
  // 774.
  const std::vector<uint8_t> pixels = Map([&](int32_t c, int32_t r) {
    // Two test blocks near the region's corner: red spans 7 (flat), green spans 8 (detail).
    if (r >= 528 && r < 536 && c >= 528 && c < 536) return 0xFF323264u + (c == 528 ? 7u : 0u);
    if (r >= 528 && r < 536 && c >= 536 && c < 544) return 0xFF323264u + (c == 536 ? 8u << 8 : 0u);
    // Equal sums, different channels: every weight 0.
    if (r >= 536 && r < 544 && c >= 528 && c < 536) return (c & 1) ? 0xFF00000Au : 0xFF000A00u;
    // Black to white in sixteen greys: every weight an exact quotient.
    if (r >= 536 && r < 544 && c >= 536 && c < 544) return 0xFF000000u | 0x111111u * static_cast<uint32_t>((c - 536) + 8 * ((r - 536) & 1));
    return r < 1024 ? (c < 1024 ? topLeft : topRight) : (c < 1024 ? bottomLeft : bottomRight);
  });
  tvTerrain_BuildColourMapFrom(pixels.data(), kTerrainMapSize, kTerrainMapSize);
  ASSERT_TRUE(tvTerrain.mapReady);
  EXPECT_EQ(tvTerrain.regionColumn, 520);
  EXPECT_EQ(tvTerrain.regionRow, 520);
  // Red runs from 0x64 to 0x6B in this block. The mean of 100 and 107 is 103.5, which comes back
  // as 103, or 0x67, for the whole block.
  EXPECT_EQ(tvTerrain_ColourTexel(530, 530), 0xFF323267u) << "span 7: flat, the mean of minimum and maximum";
  EXPECT_EQ(tvTerrain_ColourTexel(536, 530), 0xFF323A64u) << "span 8: detail, the brightest pixel exactly";
  EXPECT_EQ(tvTerrain_ColourTexel(537, 530), 0xFF323264u);
  // Column 529 was written as red 0x0A but reads back as the green 0x0A of the even columns. The
  // two colours have the same channel sum, so nothing tells them apart and every pixel takes
  // colour 0.
  EXPECT_EQ(tvTerrain_ColourTexel(529, 538), 0xFF000A00u) << "equal sums keep colour 0";
  // The sixteen greys fill two rows of eight, 0x11 apart, so g % 8 is the column and g / 8 the row
  // within the block.
  for (uint32_t g = 0; g < 16; ++g)
    EXPECT_EQ(tvTerrain_ColourTexel(536 + static_cast<int32_t>(g % 8), 536 + static_cast<int32_t>(g / 8)),
              0xFF000000u | 0x111111u * g) << "grey " << g;
  struct Probe {
    float x, y;
    uint32_t rgb;  // 0xFFRRGGBB
  };
  // The lookup returns red in the high byte while the map holds it in the low one, so the top left
  // 0xFF0000C0 is expected as 0xFFC00000. The probes at 5,000 lie far outside the map and take the
  // colour of the nearest corner.
  const Probe probes[] = {{-50, 50, 0xFFC00000u},   {50, 50, 0xFF00C000u}, {-50, -50, 0xFF0000C0u},
                          {50, -50, 0xFF808080u},   {5000, 5000, 0xFF00C000u}, {-5000, -5000, 0xFF0000C0u}};
  for (const Probe& p : probes) EXPECT_EQ(tvTerrain_ColourAt(p.x, p.y), p.rgb) << p.x << ", " << p.y;
  EXPECT_EQ(tvTerrain_SampleColour(-50, 50), tvTerrain_ColourAt(-50, 50));
  // Called twice on purpose: unloading a terrain that is already unloaded must change nothing.
  tvTerrain_Unload();
  tvTerrain_Unload();
  EXPECT_EQ(tvTerrain_ColourAt(-50, 50), kTerrainMapGrey);
  EXPECT_FALSE(tvTerrain.loaded);
}

TEST_F(Terrain, SamplesPackIntoTwelveBytes) {
  struct Row {
    GroundSample in;
    float value;  // what comes back
    float nx, ny, nz;
  };
  // The value is limited to -8 to 8, and a NaN value comes back as 0. A zero normal component
  // returns as -0.000978, which is 511 / 1023 x 2 - 1, the step just below zero on a ten-bit
  // scale; one such step is about 0.002, the tolerance used below. A NaN component packs like a
  // zero. The height must survive exactly.
  const Row rows[] = {
      {{1, 2.5f, 6, 8.0f, 0, 0, 1}, 8.0f, -0.000978f, -0.000978f, 1},
      {{1, -3, 11, -9.0f, -1, 0, 0}, -8.0f, -1, -0.000978f, -0.000978f},
      {{0, 0, 8, 0.5f, 0.6f, -0.8f, 0}, 0.5f, 0.6f, -0.8f, -0.000978f},
      {{1, 0, 3, NAN, NAN, 0, 1}, 0.0f, -0.000978f, -0.000978f, 1},
  };
  for (const Row& r : rows) {
    const PackedSample p = tvTerrain_PackSample(r.in);
    uint8_t bytes[12];
    memcpy(bytes, &p, 12);
    // The surface and hit bytes are checked at fixed offsets, so reordering the packed fields
    // breaks this test even if packing and unpacking still agree.
    EXPECT_EQ(bytes[6], r.in.surface);
    EXPECT_EQ(bytes[7], r.in.hit);
    const GroundSample s = tvTerrain_UnpackSample(p);
    EXPECT_EQ(s.hit, r.in.hit);
    EXPECT_EQ(s.surface, r.in.surface);
    EXPECT_FLOAT_EQ(s.z, r.in.z);
    EXPECT_NEAR(s.value, r.value, 3e-4f);
    EXPECT_NEAR(s.nx, r.nx, 2e-3f);
    EXPECT_NEAR(s.ny, r.ny, 2e-3f);
    EXPECT_NEAR(s.nz, r.nz, 2e-3f);
  }
  g_course.surface = [](float, float) { return 8; };
  g_course.overrideFlag = 1;
  EXPECT_EQ(tvTerrain_SampleGround(1, 1).surface, 1) << "surface 8 with the override flag";
  g_course.overrideFlag = 0;
  EXPECT_EQ(tvTerrain_SampleGround(1, 1).surface, 8);
}

TEST_F(Terrain, ScatterTilesAreTheSameOnEveryBuild) {
  g_course.surface = [](float, float) { return 6; };  // light rough: kind 14 everywhere
  tvTerrain_FrameMap();
  tvTerrain_UpdateScatter(1, 1, 0);
  EXPECT_EQ(tvTerrain_ScatterBuilds(), kScatterTiles);
  const ScatterTile* t = tvTerrain_ScatterTile(0, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_GT(t->count, 0);
  std::set<int32_t> places;
  // Each instance's column and row become one number, so two instances on the same sample would
  // collapse in the set and make it smaller than the count.
  for (int32_t k = 0; k < t->count; ++k) {
    EXPECT_EQ(t->instances[k].kind, 14);
    places.insert(t->instances[k].column + 80 * t->instances[k].row);
  }
  EXPECT_EQ(places.size(), static_cast<size_t>(t->count)) << "a used sample is skipped";
  // A byte copy, because tvTerrain_Free below drops the tile that t points to. The later memcmp
  // covers the whole struct, so unused instances and padding have to be equal between builds too.
  std::vector<uint8_t> first(reinterpret_cast<const uint8_t*>(t), reinterpret_cast<const uint8_t*>(t) + sizeof *t);
  // (7.9, 7.9) is still in the camera tile of (1, 1), so no tile enters the ring.
  tvTerrain_UpdateScatter(7.9f, 7.9f, 0);
  EXPECT_EQ(tvTerrain_ScatterBuilds(), 0) << "the same ring";
  tvTerrain_Free();
  tvTerrain_UpdateScatter(1, 1, 0);
  t = tvTerrain_ScatterTile(0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(memcmp(first.data(), t, sizeof *t), 0);

  // A surface value that thins every candidate away; the debug cone's one candidate a tile.
  g_course.value = 1.0f;
  tvTerrain_Free();
  tvTerrain_UpdateScatter(1, 1, 0);
  EXPECT_EQ(tvTerrain_ScatterTile(0, 0)->count, 0);
  EXPECT_EQ(tvTerrain_ScatterTile(0, 0)->diagonal, 0.0f);
  // The value goes back to 0 first; at 1 it would thin out candidates and the count could not show
  // what debugCone does.
  g_course.value = 0.0f;
  tvTerrainSettings.debugCone = 1;
  tvTerrain_Free();
  tvTerrain_UpdateScatter(1, 1, 0);
  EXPECT_EQ(tvTerrain_ScatterTile(0, 0)->count, 1);
}

TEST_F(Terrain, FadesOfScatterGrassAndTheLattice) {
  struct Row {
    float distance;
    int32_t scatter, grass;
  };
  // Scatter is full up to 60 and gone at 100; at 80 half of 255 truncates to 127. The grass fade
  // is no straight line from 3 to 11, which would give 127 at 7 instead of 103.
  const Row rows[] = {{0, 255, 255}, {3, 255, 255}, {7, 255, 103}, {11, 255, 0}, {60, 255, 0},
                      {80, 127, 0},  {100, 0, 0},   {150, 0, 0},   {NAN, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(tvTerrain_ScatterFade(r.distance), r.scatter) << r.distance;
    // The grass fade is checked for finite distances alone, so the 0 in the NaN row stands for
    // scatter and its grass column is not used.
    if (std::isfinite(r.distance)) EXPECT_EQ(tvGrass_Fade(r.distance), r.grass) << r.distance;
  }
  // A cell of hash 1: its alpha starts fading at 3.45 and is gone at 12.65.
  GrassCell cell{};
  cell.hash = 1.0f;
  const std::pair<float, int32_t> alphas[] = {{3.0f, 255}, {3.44f, 255}, {3.5f, 249}, {12.6f, 1}, {12.65f, 0}, {40, 0}};
  for (const auto& [d, alpha] : alphas) {
    cell.distance = d;
    EXPECT_NEAR(tvGrass_CellAlpha(&cell), alpha, 1) << d;
  }
  // The loop's tolerance of 1 would let an alpha of 1 pass here. This check demands an exact 0, so
  // a cell at the end of its fade is really gone.
  cell.distance = 12.65f;
  EXPECT_EQ(tvGrass_CellAlpha(&cell), 0);
}

TEST_F(Terrain, CellsNextToTheCupStayEmpty) {
  // Taken before the cells exist, so the checks compare against whatever pools the engine already
  // has.
  const int32_t pools = tvMem_Totals().pools;
  NearGrass(5);
  EXPECT_EQ(tvMem_Totals().pools, pools + 1) << "the terrain pool";
  struct Row {
    int32_t a, b, kind;
  };
  // Hole (0.03, 0.07): cells at x = 0.1 a - 0.02, y = 0.1 b + 0.02.
  const Row rows[] = {{0, 0, 0}, {-1, -1, 0}, {2, 2, 0}, {3, 0, 5}, {0, 3, 5}, {-2, 0, 5}, {0, -2, 5}};
  for (const Row& r : rows) {
    GrassCell cell{};
    tvGrass_BuildCell(&cell, r.a, r.b);
    EXPECT_EQ(cell.kind, r.kind) << r.a << ", " << r.b;
    EXPECT_NEAR(cell.matrix[12], 0.1f * r.a - 0.02f, 1e-5f);
    EXPECT_NEAR(cell.matrix[13], 0.1f * r.b + 0.02f, 1e-5f);
  }
  // Extra cells: 2 cells from the point full, 3 cells half.
  tvGrass_SetFocusCells(0, 0, 1);
  // The extra cells form a grid eight wide with the focus point at row 4, column 4, so rows 6 and
  // 7 of that column are two and three cells away.
  EXPECT_EQ(tvGrass_ExtraCell(4 * 8 + 4)->alpha, 255);  // the point itself
  EXPECT_EQ(tvGrass_ExtraCell(6 * 8 + 4)->alpha, 255);  // 2 cells
  EXPECT_EQ(tvGrass_ExtraCell(7 * 8 + 4)->alpha, 127);  // 3 cells
  tvTerrain_Free();
  EXPECT_EQ(tvMem_Totals().pools, pools) << "the terrain pool goes with the terrain";
}

TEST_F(Terrain, TheRingFollowsTheCameraColumnByColumn) {
  NearGrass(5);
  LookDown(5, 0.05f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), kRingSize * kRingSize) << "a fresh window";
  const uint32_t stamp = tvGrass_CameraStamp();
  LookDown(5, 0.055f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_CameraStamp(), stamp) << "a move under 0.01 is no move";
  EXPECT_EQ(tvGrass_TakeBuildCount(), 0);
  // From the same 0.1 lattice as above: x = 0.05 lies in column 0, since 0.07 / 0.1 is 0.7, and x
  // = 0.15 in column 1. The window shifts by one column and its other columns are kept.
  LookDown(5, 0.15f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_CameraStamp(), stamp + 1);
  EXPECT_EQ(tvGrass_TakeBuildCount(), kRingSize) << "one column entered the window";
  EXPECT_EQ(tvTerrain_HeightBuilds(), 1) << "one height tile a frame";
  LookDown(5, 200.15f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), kRingSize * kRingSize) << "a jump rebuilds the window";
}

// Tests and the fuzzer set a smaller grass window and scatter ring; each keeps its shape
// and is read when made, and neither grows past the game's.
TEST_F(Terrain, ASmallerWindowAndRingKeepTheirShape) {
  tvTerrainSettings.ringSize = 20;
  NearGrass(5);
  tvTerrainSettings.ringSize = 40;  // read when the cells were made
  EXPECT_EQ(tvGrass_RingSize(), 20);
  LookDown(5, 0.05f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), 20 * 20) << "a fresh window";
  const int32_t column = tvGrass_RingColumn();
  LookDown(5, 0.15f, 0.0f, 2.0f);
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), 20) << "one column entered the window";
  EXPECT_EQ(tvGrass_RingColumn(), column + 1);
  // Every cell of the window holds its own lattice position.
  for (int32_t r = 0; r < 20; ++r)
    for (int32_t c = 0; c < 20; ++c) {
      const int32_t a = tvGrass_RingColumn() + c, b = tvGrass_RingRow() + r;
      const GrassCell* cell = tvGrass_Cell(a, b);
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(cell->a == a && cell->b == b) << c << ", " << r;
    }
  // Twenty columns replace the whole window, so the count is 400, the same as for the jump that
  // follows; the two cases cannot be told apart by the count.
  LookDown(5, 2.15f, 0.0f, 2.0f);  // 20 cells on: still a move
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), 20 * 20) << "twenty columns entered";
  LookDown(5, 4.35f, 0.0f, 2.0f);  // past the window's side
  tvTerrain_Update();
  EXPECT_EQ(tvGrass_TakeBuildCount(), 20 * 20) << "a jump rebuilds the window";
  EXPECT_EQ(tvTerrain_ScatterTileCount(), kScatterTiles) << "the game's scatter ring";

  struct Row {
    int32_t side, tiles, first, last, moved;  // the setting, the ring's tiles, its first and
                                              // last tile, the tiles a step of one tile builds
  };
  const Row rows[] = {
      {5, 25, -1, 3, 5},        // 1 behind the camera's tile, 3 ahead, as 11 and 13 of 25
      {25, 625, -11, 13, 25},   // the game's
      {100, 625, -11, 13, 25},  // no larger than the game's
      {0, 1, 0, 0, 1},          // at least the camera's tile
  };
  for (const Row& r : rows) {
    // The ring's side is read when the ring is made, so the old ring has to go before a new
    // scatterSide counts.
    tvTerrain_Free();
    tvTerrainSettings.scatterSide = r.side;
    tvTerrain_FrameMap();
    tvTerrain_UpdateScatter(1, 1, 0);  // camera tile (0, 0)
    EXPECT_EQ(tvTerrain_ScatterBuilds(), r.tiles) << r.side;
    EXPECT_EQ(tvTerrain_ScatterTileCount(), r.tiles) << r.side;
    EXPECT_NE(tvTerrain_ScatterTile(r.first, r.first), nullptr) << r.side;
    EXPECT_NE(tvTerrain_ScatterTile(r.last, r.last), nullptr) << r.side;
    EXPECT_EQ(tvTerrain_ScatterTile(r.last + 1, r.last), nullptr) << r.side;
    // x = 9 lies in the next tile while y stays in its own, so one column of tiles enters: 5 for a
    // side of 5, 25 for a side of 25.
    tvTerrain_UpdateScatter(9, 1, 0);  // one tile on
    EXPECT_EQ(tvTerrain_ScatterBuilds(), r.moved) << r.side;
  }
}

TEST_F(Terrain, NoRoomForTheCachesLeavesTheGrassOff) {
  testkit::LogCapture log;
  const uint32_t size = tvSettings.terrainPoolSize;
  // Too small for either cache or the cells, so each allocation has to fail without a crash. The
  // fixture does not reset this setting; the checks below are EXPECTs, which do not return early,
  // so the restore at the end is reached.
  tvSettings.terrainPoolSize = 4096;
  EXPECT_FALSE(tvGrass_AllocCells());
  tvTerrain_UpdateScatter(0, 0, 0);
  tvTerrain_UpdateHeightCache(0, 0, 0);
  EXPECT_EQ(tvTerrain_ScatterTile(0, 0), nullptr);
  EXPECT_FALSE(tvTerrain.nearGrassOn);
  EXPECT_TRUE(log.Contains("grass stays off"));
  tvSettings.terrainPoolSize = size;
}

TEST_F(Terrain, SnowFieldSizeAlphaAndRebuild) {
  tvSnowSettings& s = tvSnow_Settings();
  struct Row {
    float spacing, extent;
    int32_t side;
  };
  // The side is extent / spacing, held between 1 and 100: 32 / 0.4 is 80, and 32 / 0.2 would be
  // 160 and stops at 100. A spacing of 0 or NaN also ends at the upper limit, and a NaN extent at
  // the lower.
  const Row rows[] = {{0.4f, 32, 80}, {0.2f, 32, 100}, {0.0f, 32, 100}, {NAN, 32, 100}, {1.0f, 32, 32}, {0.4f, NAN, 1}};
  for (const Row& r : rows) {
    s.spacing = r.spacing, s.extent = r.extent;
    tvSnow_Ensure();
    EXPECT_EQ(tvSnow_Side(), r.side) << r.spacing << " / " << r.extent;
  }
  tvSnow_SetDefaults();
  tvSnow_Ensure();
  EXPECT_EQ(tvSnow_Side(), 80);
  s.spacing = 0.2f;
  tvSnow_Ensure();
  EXPECT_EQ(tvSnow_Side(), 100) << "a spacing change rebuilds the mesh";
  // The alpha follows (distance + 2) / 12 of 255 and stops at full: 0 gives 42.5, cut to 42; 4
  // gives 6/12, or 127; 10 gives 12/12.
  EXPECT_EQ(tvSnow_FlakeAlpha(0), 42) << "2/12 of the multiplier at the camera";
  EXPECT_EQ(tvSnow_FlakeAlpha(4), 127);
  EXPECT_EQ(tvSnow_FlakeAlpha(10), 255);
  EXPECT_EQ(tvSnow_FlakeAlpha(30), 255);
}

TEST_F(Terrain, SnowDrawsOneMeshInItsView) {
  tvSnowSettings& s = tvSnow_Settings();
  s.on = 1, s.view = 3;
  s.windX = 2, s.windY = -1, s.time = 12.5f;
  LookDown(3, 10, 20, 5);
  GlRecorder rec;
  rec.filter = {"glDrawElements"};
  tvGLRec_Install(&rec);
  tvViewCurrent = 2;
  tvSnow_ViewPass();
  EXPECT_TRUE(rec.calls.empty()) << "another view";
  tvViewCurrent = 3;
  tvSnow_ViewPass();
  tvViewCurrent = -1;
  // The recorder is a local object and is taken out before the first ASSERT, because an early
  // return would leave the GL layer pointing at a dead stack frame.
  tvGLRec_Install(nullptr);
  ASSERT_EQ(rec.calls.size(), 1u);
  // Mode 4 is GL_TRIANGLES and type 5123 GL_UNSIGNED_SHORT. Each of the 80 x 80 flakes of the
  // default settings takes six indices, and the whole field is one call.
  EXPECT_EQ(rec.calls[0], "glDrawElements(4," + std::to_string(6 * 80 * 80) + ",5123,0)");
  const MeshBuffer* m = tvSnow_Mesh();
  ASSERT_NE(m, nullptr);
  const auto* v = static_cast<const uint8_t*>(m->vertices);
  for (int32_t k = 0; k < m->vertexCount; ++k) {
    float p[3];
    // The position is the first twelve bytes of each vertex. It is copied out because the buffer
    // is raw bytes with its own stride.
    memcpy(p, v + static_cast<size_t>(k) * m->stride, 12);
    ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << k;
    ASSERT_LT(std::fabs(p[2] - 5.0f), 32.5f) << "within the fall column around the camera";
  }
}

// A course folder with grass patches of two kinds, mounted with a GUI that lists them.
class GrassDraws : public Terrain {
 protected:
  // Builds the whole chain a terrain load depends on: a container with patch models and textures,
  // a GUI that lists the models, then their file indices. The container must be mounted before the
  // indices are resolved, since they refer to its files.
  void SetUp() override {
    Terrain::SetUp();
    tvXFile_Init();
    tcfwriter::Container c;
    const std::vector<std::string> kinds = {"patchFairway", "patchGreen"};
    for (const auto& [name, bytes] : coursewriter::GrassPatches("mdl/course", kinds, 1))
      c.AddFile("files/" + name, bytes);
    for (const auto& [name, bytes] : coursewriter::TerrainTextures()) c.AddStored("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    guiwriter::Definition d;
    d.Add(1, -1);
    for (const std::string& m : coursewriter::GrassPatchModels("mdl/course", kinds, 1)) d.AddModel(m);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
  }
  // Gives things up in the reverse direction: terrain, models, render cache and GUI go before the
  // container's file table is reset, and the GL fixture goes last. The base TearDown frees the
  // terrain a second time, so that call has to accept an already empty terrain.
  void TearDown() override {
    tvTerrain_Free();
    tvMdl_Request("KILL", 0);
    tvRCache_ReleaseAll();
    tvGui_Unload();
    tvXFile_Init();
    Terrain::TearDown();
  }
  std::vector<uint8_t> image_;
};

TEST_F(GrassDraws, GreenTuftsAndTheCupGrassReachTheDrawList) {
  tvTerrain_Load("mdl/course", 5, 0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(tvTerrain.grassSetUp);
  // The container holds two patch kinds with one variant each. Surface 5, the fake course's
  // default, has its model; 6 has none.
  EXPECT_EQ(tvTerrain_VariantCount(5), 1);
  EXPECT_EQ(tvTerrain_VariantCount(6), 0);
  ASSERT_GE(tvTerrain_Part(5, 0)->drawnNode, 0);
  // The part table has one row more than there are kinds, and index kTerrainKinds is that last
  // row.
  ASSERT_GE(tvTerrain_Part(kTerrainKinds, 0)->drawnNode, 0) << "the cup grass";
  EXPECT_NE(tvTerrain.noise, nullptr);
  LookDown(5, 0.05f, 0.0f, 2.0f);
  GlRecorder rec;
  rec.filter = {"glDrawElements"};
  tvGLRec_Install(&rec);
  tvViewCurrent = 5;
  tvTerrain_ViewPass(5);
  tvViewCurrent = -1;
  tvGLRec_Install(nullptr);
  EXPECT_GT(tvGrass_LastDrawCount(), 100);
  // Each tuft is one glDrawElements call, so the recorder and the pass's own count must agree.
  EXPECT_EQ(static_cast<int32_t>(rec.calls.size()), tvGrass_LastDrawCount());
  tvTerrain_Unload();
  EXPECT_EQ(tvTerrain_Part(5, 0)->drawnNode, -1);
}

TEST_F(GrassDraws, OpaqueTuftsFirstThenFadingOnesFarToNearTiesInQueueOrder) {
  tvTerrain_Load("mdl/course", 5, 0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(tvTerrain.grassSetUp);
  const TerrainModelPart* part = tvTerrain_Part(5, 0);
  ASSERT_GE(part->drawnNode, 0);
  LookDown(5, 0.05f, 0.0f, 2.0f);
  // Tufts straight below the camera, queued before the pass's own: two opaque ones (0, 4),
  // and fading ones far (1), near (2), and far again at the first's place (3). The third
  // pass lifts tuft 1 half-way up: the order kept from the still passes must go.
  struct Tuft {
    float z, alpha;
  };
  // The camera is at height 2. While still, tufts 1 and 3 are both 32 away and keep their queue
  // order, and tuft 2 is 2 away and comes last. In the third pass tuft 1 sits at z = -10, 12 away,
  // so it moves behind tuft 3. The opaque tufts 0 and 4 lead in queue order either way.
  const std::vector<uint32_t> still = {0, 4, 1, 3, 2}, lifted = {0, 4, 3, 1, 2};
  for (int pass = 0; pass < 3; ++pass) {
    const Tuft tufts[] = {{0, 1.0f}, {pass == 2 ? -10.0f : -30.0f, 0.5f}, {0, 0.5f}, {-30, 0.5f}, {-1, 1.0f}};
    for (const Tuft& t : tufts) {
      const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.05f, 0.0f, t.z, 1};
      tvGrass_DrawNode(0, part, part->drawnNode, m, 1, 1, 1, t.alpha, 0, 255, 17);
    }
    tvViewCurrent = 5;
    tvTerrain_ViewPass(5);
    tvViewCurrent = -1;
    const std::vector<uint32_t>& order = tvGrass_LastDrawOrder();
    ASSERT_GT(order.size(), 5u) << "the pass's own tufts drew too";
    // The test queues its five tufts before the pass adds any, so draw indices 0 to 4 are theirs
    // and higher ones belong to the pass.
    std::vector<uint32_t> ours;
    for (uint32_t i : order)
      if (i < 5) ours.push_back(i);
    EXPECT_EQ(ours, pass == 2 ? lifted : still) << "pass " << pass;
  }
}

}  // namespace
}  // namespace rendertest
