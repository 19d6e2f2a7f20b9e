// The ball's ground decal on the writer's dense course (about 200,000 triangles): a rebuild
// after the ball moved, against the 16,667 us engine tick, and the gathering through the
// grid's cells against a scan of every floor triangle.
#include "coursewriter/coursewriter.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/sim/collision.h"
#include "game/sim/courseload.h"
#include "game/sim/grounddecal.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// These match the order of the Add calls in SetUp: the root takes 0, the transform 1 and the decal
// mesh, its child, 2.
constexpr int32_t kPlace = 1, kDecal = 2;
std::vector<uint8_t> g_image;

// Runs once and keeps the outcome, so after a failure later calls return false at once instead of
// repeating the set-up.
bool SetUp() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  g.Add(kObjTransform, 0);
  g.Add(kObjMesh, kPlace);
  if (!testkit::LoadGui(g.Build())) return false;
  tvObj_BuildTypeLists();
  tcfwriter::Container c;
  const coursewriter::Course dense = coursewriter::DenseCourse();
  for (const auto& [name, bytes] : dense.Build()) c.AddFile("files/" + name, bytes);
  g_image = c.Build();
  if (!testkit::MountContainer(g_image)) return false;
  Course_LoadCollision(tvXFile_FindIndex(("files/" + dense.ModelPath()).c_str()), 1);
  // The loader's call gives no result that is used here, so the triangle count stands in for one;
  // 190,000 leaves some room below the expected 200,000.
  ready = tvCollisionGrid.triangles.size() >= 190000;
  return ready;
}

// The ball's decal: 4 x a 2.1 cm radius.
constexpr float kSize = 4.0f * 0.021f;

void BM_DecalRebuildAfterBallMove(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("dense course did not load");
  float x = 0.0f;
  for (auto _ : state) {
    // A step of 0.37 is over four times the decal's 0.084 width, so no square overlaps the one
    // before it and the last gathering cannot be reused. Past 400 the ball jumps to -400, and y
    // stays within about 120 of the centre.
    x += 0.37f;
    if (x > 400.0f) x = -400.0f;
    tvObj_SetPosition(kPlace, x, 0.3f * x, 0.0f);
    // No position is passed: the decal takes its place from the transform it hangs under, so the
    // move has to come first.
    UpdateGroundDecal(kDecal, kSize, kSize, 0.002f, 0xFF000000u);
    benchmark::DoNotOptimize(tvGroundDecalCache.gathered);
  }
  state.counters["triangles"] = tvGroundDecalCache.gathered;
}
BENCHMARK(BM_DecalRebuildAfterBallMove)->Unit(benchmark::kMicrosecond);

void BM_DecalGatherThroughGrid(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("dense course did not load");
  tvObj_SetPosition(kPlace, 13.3f, 7.1f, 0.0f);
  for (auto _ : state) {
    // The object stays still in this benchmark, so each pass asks for the rebuild explicitly.
    tvGroundDecalCache.force = 1;
    UpdateGroundDecal(kDecal, kSize, kSize, 0.002f, 0xFF000000u);
    benchmark::DoNotOptimize(tvGroundDecalCache.gathered);
  }
  state.counters["triangles"] = tvGroundDecalCache.gathered;
}
BENCHMARK(BM_DecalGatherThroughGrid)->Unit(benchmark::kMicrosecond);

// The same square by testing every floor triangle, for comparison.
void BM_DecalGatherBruteForce(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("dense course did not load");
  const CollisionGrid& g = tvCollisionGrid;
  // The same point and size as in the grid benchmark, giving x from 13.258 to 13.342 and y from
  // 7.058 to 7.142.
  const float minX = 13.3f - kSize / 2, maxX = 13.3f + kSize / 2, minY = 7.1f - kSize / 2, maxY = 7.1f + kSize / 2;
  for (auto _ : state) {
    int32_t found = 0;
    for (const CollisionTriangle& t : g.triangles) {
      // Bit 0 marks a floor triangle: classes 1 and 3 go on, class 2 is skipped.
      if (!(t.triClass & 1)) continue;
      const CollisionVertex &a = g.vertices[static_cast<size_t>(t.v[0])], &b = g.vertices[static_cast<size_t>(t.v[1])],
                            &c = g.vertices[static_cast<size_t>(t.v[2])];
      // A triangle is dropped only when all three corners lie beyond the same side, as with x
      // values 13.0, 13.1 and 13.2. This compares bounding boxes, so a slanted triangle that
      // passes close to a corner of the square is counted even if it does not touch it.
      if ((a.x < minX && b.x < minX && c.x < minX) || (a.x > maxX && b.x > maxX && c.x > maxX) ||
          (a.y < minY && b.y < minY && c.y < minY) || (a.y > maxY && b.y > maxY && c.y > maxY))
        continue;
      ++found;
    }
    // Only a count is made here and no mesh is built, whereas the grid benchmark times the whole
    // decal update.
    benchmark::DoNotOptimize(found);
    state.counters["triangles"] = found;
  }
}
BENCHMARK(BM_DecalGatherBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace
