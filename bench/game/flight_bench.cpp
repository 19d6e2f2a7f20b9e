// A whole 2,048-frame shot on a dense course of about 200,000 triangles, against the
// 16,667 us engine tick it must fit in: a wedge shot that lands on ground with no steady
// friction and rolls on over gentle hills, slowing without stopping, to the frame limit.
#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

namespace {

constexpr int kQuads = 310;  // per side: 2 x 310^2 = 192,200 triangles
constexpr float kQuadSize = 1.9f;
constexpr int kScatter = 8000;

constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0},{"id":2,"BagSlot":1}],
  "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2}],
  "ClubData":[{"id":1,"Club":1},{"id":2,"Club":2,"LoftAngle":40,"pathBounceLength":1}],
  "SurfaceTypes":[{"id":12,"RollFriction":0,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.9,
                   "SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
                  {"id":13}],
  "Settings":[{"id":16,"Value":150},{"id":22,"Value":0.6}]})";

float HillHeight(float x, float y) { return 0.3f * std::sin(x * 0.05f) * std::cos(y * 0.07f); }

void BuildDenseCourse() {
  static bool built = false;
  if (built) return;
  built = true;
  Course_FreeCollision();
  float half = kQuads * kQuadSize * 0.5f;
  for (int j = 0; j <= kQuads; ++j)
    for (int i = 0; i <= kQuads; ++i) {
      float x = -half + kQuadSize * static_cast<float>(i), y = -half + kQuadSize * static_cast<float>(j);
      CollisionGrid_AddVertex(x, y, HillHeight(x, y), 1.0f);
    }
  for (int j = 0; j < kQuads; ++j)
    for (int i = 0; i < kQuads; ++i) {
      int32_t a = j * (kQuads + 1) + i;
      CollisionGrid_AddTriangle(a, a + 1, a + kQuads + 2, 12, 0, 1);
      CollisionGrid_AddTriangle(a, a + kQuads + 2, a + kQuads + 1, 12, 0, 1);
    }
  // Hole-top scatter above the ground: binned and tested, never hit by the floor mask.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-half, half), off(-1.5f, 1.5f);
  for (int k = 0; k < kScatter; ++k) {
    float x = pos(rng), y = pos(rng), z = HillHeight(x, y) + 3.0f;
    int32_t a = CollisionGrid_AddVertex(x, y, z, 1);
    int32_t b = CollisionGrid_AddVertex(x + off(rng), y + off(rng), z + off(rng), 1);
    int32_t c = CollisionGrid_AddVertex(x + off(rng), y + off(rng), z + off(rng), 1);
    CollisionGrid_AddTriangle(a, b, c, 12, 0, 2);
  }
  CollisionGrid_BinTriangles();
  CollisionGrid_FinishTriangles();
  CollisionGrid_FinishObjects();
  CollisionGrid_SetPin(200, 200);
}

void SetUpShotData() {
  static bool done = false;
  if (done) return;
  done = true;
  testkit::InitEngineServices();
  tvStr_CreateHeap();
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSceneWords.worldScaleK = kWorldScale;
  tvDoc_LoadText(0, kTables);
  LoadEquipmentTables();
  LoadSurfaceTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  InitShotPhysics();
  tvPinTarget.geometry.point[0] = 200, tvPinTarget.geometry.point[1] = 200;
  tvPinTarget.cupRadius = 0.11f * kWorldScale;
  BuildDenseCourse();
}

void BM_Flight2048FramesDenseCourse(benchmark::State& state) {
  SetUpShotData();
  for (auto _ : state) {
    tvFlight_ClearOnceOnly();
    ResetSurfacePhysicsCache();
    SimulateBallFlight(-140, 10, 0, -200, 0, 0.5f, 12, 0, 0, 0, 2, 0x33, 0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(tvShotPhysics.frames[tvShotPhysics.frameCount - 1]);
  }
  state.counters["frames"] = static_cast<double>(tvShotPhysics.frameCount);
  state.counters["tick_us"] = 16667;
  if (tvShotPhysics.frameCount != kFlightMaxFrames) {
    const FlightFrame& last = tvShotPhysics.frames[tvShotPhysics.frameCount - 1];
    std::string why = "the shot ended after " + std::to_string(tvShotPhysics.frameCount) + " frames in state " +
                      std::to_string(last.state) + " at x " + std::to_string(last.start[0]);
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_Flight2048FramesDenseCourse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
