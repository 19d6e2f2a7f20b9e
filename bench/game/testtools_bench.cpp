// The physics test tool per shot against the flight alone: the same 100 shots (50 a hole on
// the writer's scene hole and sample hole, drawn as the tool draws them), once through
// RunPhysicsTest with its queries, texts and saved files, once as bare SimulateBallFlight
// calls. The tool aims to stay within 1.5 times the flight.
#include "coursewriter/coursewriter.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/flight.h"
#include "game/sim/holescene.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "game/sim/testtools.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlnode.h"
#include "render/mdlfile.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

namespace cw = coursewriter;

// The document read by the three table loaders in SetUpHoles. ClubData rows lead to Club rows and
// those to ClubType rows by id. Surfaces 2 and 3 carry the same full set of roll and bounce
// values; the other surfaces have an id alone.
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0},{"id":2,"BagSlot":1},{"id":3,"BagSlot":2}],
  "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2},{"id":3,"ClubType":3}],
  "ClubData":[{"id":1,"Club":1},{"id":2,"Club":2,"LoftAngle":45,"pathBounceLength":1},
              {"id":3,"Club":3,"LoftAngle":14,"pathBounceLength":3}],
  "SurfaceTypes":[{"id":2,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,
                   "SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
                  {"id":3,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,
                   "SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
                  {"id":4},{"id":5},{"id":6},{"id":9},{"id":10},{"id":13}],
  "Settings":[{"id":16,"Value":150},{"id":22,"Value":0.6}]})";

// Row numbers in tvGameData.holes, filled by SetUpHoles: 1 is the scene hole, 2 the sample hole.
constexpr int32_t kHoles[] = {1, 2};
constexpr int32_t kShotsPerHole = 50;

// Holes are loaded from the mounted container after SetUpHoles has returned, so its image is held
// here and not in a local.
std::vector<uint8_t> g_image;
std::unique_ptr<testkit::SandboxFolders> g_folders;

// Does its work on the first call and returns that first result ever after. done is set before
// anything can fail, so a failed set-up is not tried again and both benchmarks report an error.
bool SetUpHoles() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  g_folders = std::make_unique<testkit::SandboxFolders>();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvModel_InitTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  guiwriter::Definition d = guiwriter::HoleSceneDefinition(0, 0);
  d.AddModel(cw::SampleHole().ModelPath());
  if (!testkit::LoadGui(d.Build())) return false;
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  tcfwriter::Container c;
  cw::Files files = cw::SceneFiles();
  // Both holes' files go into one container, each name under the "files/" prefix.
  for (auto& f : cw::SampleHole().Build()) files.push_back(f);
  for (const auto& [name, bytes] : files) c.AddFile("files/" + name, bytes);
  g_image = c.Build();
  if (!testkit::MountContainer(g_image)) return false;
  // Has to follow the mount, since the GUI was loaded before there was a container to find its
  // files in.
  tvGui_ResolveFileIndices();

  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.releaseFlag = 1.0f;
  tvSceneWords.worldScaleK = kWorldScale;
  // The loaders read the document in slot 0, so it stays open until all three have run.
  // InitShotPhysics comes after them, with the tables in place.
  tvDoc_LoadText(0, kTables);
  LoadEquipmentTables();
  LoadSurfaceTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  InitShotPhysics();
  // Hole ids index the rows directly, so ids 1 and 2 need three rows and row 0 stays empty.
  tvGameData.holes.rows.resize(3);
  tvGameData.holes.count = 3;
  tvStr_Assign(&tvGameData.holes.rows[1].libraryPath, cw::scene::kModel);
  tvStr_Assign(&tvGameData.holes.rows[1].skyBox, cw::scene::kSky);
  tvStr_Assign(&tvGameData.holes.rows[2].libraryPath, cw::SampleHole().ModelPath().c_str());
  ready = true;
  return ready;
}

void BM_PhysicsTestTool(benchmark::State& state) {
  if (!SetUpHoles()) {
    state.SkipWithError("the holes did not load");
    return;
  }
  for (auto _ : state) {
    // Set anew for each pass, so that a run starts with the setting on whatever the run before
    // left in it.
    tvSettings.physicsTestSetting = 1.0f;
    RunPhysicsTest();
  }
  // The inverted rate is time / (iterations * 100 / 1e6), which is microseconds per shot: a pass
  // of 50 ms gives 0.05 / 0.0001 = 500.
  state.counters["us_per_shot"] = benchmark::Counter(
      static_cast<double>(kShotsPerHole * std::size(kHoles)) / 1e6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsTestTool)->Unit(benchmark::kMillisecond);

// The tool's draws, without its queries' texts and files.
void BM_FlightAlone(benchmark::State& state) {
  if (!SetUpHoles()) {
    state.SkipWithError("the holes did not load");
    return;
  }
  // One shot's inputs, drawn ahead so that neither the random draws nor the ground queries fall
  // within the timing.
  struct Shot {
    float target[3], ball[3], spinAngle, userSpin, wind[2], sideSpin;
    int32_t club;
  };
  std::vector<std::pair<int32_t, std::vector<Shot>>> holes;
  // Finds the ground height at a point by sending a vertical segment from 1000 down to -1000 and
  // reading the hit from the shared CollisionHit. It answers for the hole loaded last, so
  // LoadHoleCollisionScene must come first.
  auto ground = [](float x, float y) {
    CollideSegmentWithCourse(x, y, 1000.0f, x, y, -1000.0f, -1);
    return CollisionHit.pz;
  };
  for (int32_t hole : kHoles) {
    LoadHoleCollisionScene(hole);
    // A fixed seed makes the shots repeat from run to run. Both holes start from the same seed, so
    // they get the same draws, and the ground heights come from each hole's own course.
    tvCalc_SeedRandom(123);
    std::vector<Shot> shots(kShotsPerHole);
    // The order of the draws is part of the data: moving one line would give every later value a
    // different number and part these shots from the tool's. Targets lie within 10 of the centre
    // line and 50 to 100 out, balls within 10 of the origin on both axes.
    for (Shot& s : shots) {
      s.target[0] = tvCalc_RandomFloat(20) - 10, s.target[1] = tvCalc_RandomFloat(50) + 50;
      s.target[2] = ground(s.target[0], s.target[1]);
      s.ball[0] = tvCalc_RandomFloat(20) - 10, s.ball[1] = tvCalc_RandomFloat(20) - 10;
      s.ball[2] = ground(s.ball[0], s.ball[1]);
      // Adding 1 before truncating keeps club 0 out of the draw: 0.4 gives club 1 and 1.7 gives
      // club 2.
      s.club = tvCalc_Truncate(tvCalc_RandomFloat(static_cast<float>(tvGameData.clubData.count - 1)) + 1);
      s.spinAngle = tvCalc_RandomFloat(1) - 0.5f;
      s.userSpin = tvCalc_RandomFloat(1) - 0.5f;
      s.wind[0] = tvCalc_RandomFloat(10) - 5;
      s.wind[1] = tvCalc_RandomFloat(10) - 5;
      s.sideSpin = tvCalc_RandomFloat(1) - 0.5f;
    }
    holes.push_back({hole, std::move(shots)});
  }
  for (auto _ : state) {
    for (const auto& [hole, shots] : holes) {
      // Loading a hole replaces the one before, so it has to be done again in each pass; the pause
      // keeps it out of the flight's time.
      state.PauseTiming();
      LoadHoleCollisionScene(hole);
      state.ResumeTiming();
      for (const Shot& s : shots) {
        // The cached surface and the once-only flags outlive a flight. Resetting both starts each
        // shot fresh, with -1 matching none of the surface ids in the tables.
        tvSurfacePhysicsCache.surface = -1;
        tvFlight_ClearOnceOnly();
        SimulateBallFlight(s.target[0], s.target[1], s.target[2], s.ball[0], s.ball[1], s.ball[2], 2, s.spinAngle,
                           s.userSpin, 1, s.club, 0x71, s.wind[0], s.wind[1], 0.0f, s.sideSpin, 0);
        benchmark::DoNotOptimize(tvShotPhysics.frameCount);
      }
    }
  }
  // Worked out as in BM_PhysicsTestTool, so the tool's figure divided by this one is the ratio to
  // hold against 1.5.
  state.counters["us_per_shot"] = benchmark::Counter(
      static_cast<double>(kShotsPerHole * std::size(kHoles)) / 1e6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlightAlone)->Unit(benchmark::kMillisecond);

}  // namespace
