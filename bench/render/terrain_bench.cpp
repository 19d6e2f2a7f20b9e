// The course terrain detail over rolling ground of about 190,000 triangles (a fairway
// strip down y, rough beside it): the per-frame update with a still camera and with the
// camera moving 0.5 a frame down the fairway, a frame that rebuilds one height tile
// against its 6,400 casts through the grid alone, and the colour map's compression
// against the read-back of its 2,048 x 2,048 target. The update runs without patch
// models, so these are the CPU costs of the caches, the ring and the culls, not the draws.
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseterrain.h"
#include "engine/mem.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/rstate.h"
#include "render/terrain.h"
#include "render/view.h"

#include <benchmark/benchmark.h>

#include "benchgl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kTerBenchQuads = 310;
constexpr float kTerBenchQuad = 1.9f;
constexpr int32_t kTerBenchView = 5;

float TerBenchHeight(float x, float y) { return 3.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 0.02f * x; }

void TerBenchCourse() {
  static bool built = false;
  if (built) return;
  built = true;
  Course_FreeCollision();
  const float half = kTerBenchQuads * kTerBenchQuad * 0.5f;
  for (int j = 0; j <= kTerBenchQuads; ++j)
    for (int i = 0; i <= kTerBenchQuads; ++i) {
      const float x = -half + kTerBenchQuad * static_cast<float>(i), y = -half + kTerBenchQuad * static_cast<float>(j);
      CollisionGrid_AddVertex(x, y, TerBenchHeight(x, y), 0.0f);
    }
  for (int j = 0; j < kTerBenchQuads; ++j)
    for (int i = 0; i < kTerBenchQuads; ++i) {
      const int32_t a = j * (kTerBenchQuads + 1) + i;
      const float x = -half + kTerBenchQuad * static_cast<float>(i);
      const uint8_t surface = std::fabs(x) < 20.0f ? 3 : 6;  // fairway, light rough
      CollisionGrid_AddTriangle(a, a + 1, a + kTerBenchQuads + 2, surface, 0, 1);
      CollisionGrid_AddTriangle(a, a + kTerBenchQuads + 2, a + kTerBenchQuads + 1, surface, 0, 1);
    }
  CollisionGrid_BinTriangles();
  CollisionGrid_FinishTriangles();
  CollisionGrid_FinishObjects();
  CourseTerrain_Install();
}

// The terrain view's camera 3 units above the ground at (x, y), looking down the fairway
// (+y) tilted 30 degrees down.
void TerBenchCamera(float x, float y) {
  ViewRecord& v = tvViews[kTerBenchView];
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  // Rows: right, screen down, forward, position.
  const float cam[16] = {1, 0, 0, 0, 0, -s, -c, 0, 0, c, -s, 0, x, y, TerBenchHeight(x, y) + 3.0f, 1};
  memcpy(v.cameraMatrix, cam, sizeof cam);
  float* vm = v.viewMatrix;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) vm[4 * r + k] = cam[4 * k + r];
  vm[3] = vm[7] = vm[11] = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
    vm[12 + axis] = -(cam[12] * cam[4 * axis] + cam[13] * cam[4 * axis + 1] + cam[14] * cam[4 * axis + 2]);
  vm[15] = 1.0f;
  v.extentX = v.extentY = 0.41421318f;
  tvView_UpdateProjection(kTerBenchView);
  tvRender_SetViewMatrices(v.viewMatrix, v.cameraMatrix);
  tvTerrain_SetFocus(x, y + 10.0f, 0.0f);
}

bool TerBenchSetUp() {
  if (!RenderBenchGlSetUp(256u << 20)) return false;
  // A square screen, as the view's extents are.
  tvGlScreen.width = tvGlScreen.height = 1024.0f;
  TerBenchCourse();
  if (!tvTerrain.grassSetUp) {
    tvTerrain_Load(nullptr, kTerBenchView, 0, 0, 0, 0, 0, 0);
    if (!tvGrass_AllocCells()) return false;
    tvTerrain.grassSetUp = 1;
  }
  tvViewCurrent = kTerBenchView;
  return true;
}

void BM_TerrainUpdateStillCamera(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  TerBenchCamera(0.0f, -200.0f);
  for (int k = 0; k < 90; ++k) tvTerrain_Update();  // the caches fill
  for (auto _ : state) tvTerrain_Update();
}

// The camera moves 0.5 a frame down the fairway; the focus keeps 10 ahead of it.
void BM_TerrainUpdateMovingCamera(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  float y = -260.0f;  // 1,000 frames end at 240: no wrap inside the run
  TerBenchCamera(0.0f, y);
  for (int k = 0; k < 90; ++k) tvTerrain_Update();
  int64_t heightFrames = 0;
  double slowest = 0.0;
  int32_t slowestTiles = 0, slowestCells = 0;
  for (auto _ : state) {
    y += 0.5f;
    if (y > 250.0f) y = -250.0f;
    TerBenchCamera(0.0f, y);
    const auto start = std::chrono::steady_clock::now();
    tvTerrain_Update();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (us > slowest) slowest = us, slowestTiles = tvTerrain_ScatterBuilds(), slowestCells = tvGrass_TakeBuildCount();
    tvGrass_TakeBuildCount();
    heightFrames += tvTerrain_HeightBuilds();
  }
  state.counters["height_tile_frames"] = static_cast<double>(heightFrames);
  state.counters["slowest_frame_us"] = slowest;
  state.counters["its_scatter_tiles"] = slowestTiles;
  state.counters["its_cells"] = slowestCells;
}

// One frame's height-cache step that rebuilds a tile: the focus jumps to where no tile is
// cached.
void BM_TerrainHeightTileFrame(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  float x = -240.0f;
  for (auto _ : state) {
    x += 80.0f;
    if (x > 240.0f) x = -240.0f;
    tvTerrain_UpdateHeightCache(x, 0.0f, 0.0f);
    if (!tvTerrain_HeightBuilds()) state.SkipWithError("no tile rebuilt");
  }
}

// The same 6,400 vertical casts through the grid's segment query alone.
void BM_GridCasts6400(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  float x0 = -240.0f;
  for (auto _ : state) {
    x0 += 80.0f;
    if (x0 > 240.0f) x0 = -240.0f;
    const float tx = std::floor(x0 / 8.0f) * 8.0f - 24.0f, ty = -24.0f;
    int32_t hits = 0;
    for (int k = 0; k < 80; ++k)
      for (int i = 0; i < 80; ++i) {
        const float x = tx + 0.1f * static_cast<float>(i), y = ty + 0.1f * static_cast<float>(k);
        hits += CollideSegmentInGrid(x, y, 1000.0f, x, y, -1000.0f, 1);
      }
    benchmark::DoNotOptimize(hits);
  }
}

// A course seen from above: flat patches of a few greens with speckled rough between.
std::vector<uint8_t> TerBenchMapPixels() {
  std::vector<uint8_t> p(static_cast<size_t>(kTerrainMapSize) * kTerrainMapSize * 4);
  uint32_t seed = 7;
  for (int32_t r = 0; r < kTerrainMapSize; ++r)
    for (int32_t c = 0; c < kTerrainMapSize; ++c) {
      uint8_t* o = &p[(static_cast<size_t>(r) * kTerrainMapSize + c) * 4];
      const bool fairway = std::abs(c - 1024) < 200;
      seed = seed * 1664525u + 1013904223u;
      const uint8_t speckle = fairway ? 0 : static_cast<uint8_t>(seed >> 28);
      o[0] = static_cast<uint8_t>(60 + speckle), o[1] = static_cast<uint8_t>((fairway ? 150 : 110) + speckle);
      o[2] = static_cast<uint8_t>(40 + speckle / 2), o[3] = 255;
    }
  return p;
}

void BM_ColourMapCompress(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  const std::vector<uint8_t> pixels = TerBenchMapPixels();
  for (auto _ : state) tvTerrain_BuildColourMapFrom(pixels.data(), kTerrainMapSize, kTerrainMapSize);
  state.counters["detail_blocks"] = tvTerrain.detailCount;
}

void BM_ColourMapReadBack(benchmark::State& state) {
  if (!TerBenchSetUp()) return state.SkipWithError("no GL");
  if (!tvTex_CreateTarget(kTerrainMapTarget, kTerrainMapSize, kTerrainMapSize, 0)) return state.SkipWithError("no target");
  for (auto _ : state) {
    GlImage image{};
    tvGL_ReadTarget(&tvGlDevice, &image, kTerrainMapTarget & ~kDynTexIdBase);
    benchmark::DoNotOptimize(image.pixels);
    tvMem_Free(image.pixels);
  }
  tvTex_FreeTarget(kTerrainMapTarget);
}

BENCHMARK(BM_TerrainUpdateStillCamera)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainUpdateMovingCamera)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_TerrainHeightTileFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridCasts6400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourMapCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourMapReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
