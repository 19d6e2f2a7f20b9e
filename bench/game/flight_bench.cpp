// A whole 2,048-frame shot on the writer's dense course (about 200,000 triangles, loaded
// through the course loader), against the 16,667 us engine tick it must fit in: a wedge
// shot that lands on ground with no steady friction and rolls on over the rolling ground,
// slowing without stopping, to the frame limit.
#include "coursewriter/coursewriter.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0},{"id":2,"BagSlot":1}],
  "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2}],
  "ClubData":[{"id":1,"Club":1},{"id":2,"Club":2,"LoftAngle":40,"pathBounceLength":1}],
  "SurfaceTypes":[{"id":3,"RollFriction":0,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.9,
                   "SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
                  {"id":6,"RollFriction":0,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.9,
                   "SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
                  {"id":13}],
  "Settings":[{"id":16,"Value":150},{"id":22,"Value":0.6}]})";

std::vector<uint8_t> g_denseImage;

// The writer's dense course through the course loader.
bool LoadDenseCourse() {
  tcfwriter::Container c;
  const coursewriter::Course dense = coursewriter::DenseCourse();
  for (const auto& [name, bytes] : dense.Build()) c.AddFile("files/" + name, bytes);
  g_denseImage = c.Build();
  if (!testkit::MountContainer(g_denseImage)) return false;
  Course_LoadCollision(tvXFile_FindIndex(("files/" + dense.ModelPath()).c_str()), 1);
  return tvCollisionGrid.triangles.size() >= 190000;
}

bool SetUpShotData() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSceneWords.worldScaleK = kWorldScale;
  tvDoc_LoadText(0, kTables);
  LoadEquipmentTables();
  LoadSurfaceTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  InitShotPhysics();
  // The cup far from the shot, so the ball never meets it.
  tvPinTarget.geometry.point[0] = 450, tvPinTarget.geometry.point[1] = 150;
  tvPinTarget.cupRadius = 0.11f * kWorldScale;
  ready = LoadDenseCourse();
  return ready;
}

void BM_Flight2048FramesDenseCourse(benchmark::State& state) {
  if (!SetUpShotData()) {
    state.SkipWithError("the dense course did not load");
    return;
  }
  for (auto _ : state) {
    tvFlight_ClearOnceOnly();
    ResetSurfacePhysicsCache();
    SimulateBallFlight(60, 10, 0, 0, 0, 3.5f, 3, 0, 0, 0, 2, 0x33, 0, 0, 0, 0, 0);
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
