// One frame's trail rebuild: a 600-frame flight, a one-second window (about 60 samples),
// both ribbons, against the 16,667 us tick.
#include "benchfixtures.h"
#include "engine/handler.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTrail = 1, kSecondTrail = 2, kFrames = 600;

// Only success is remembered here, so a failed set-up is tried again on the next call.
bool Setup() {
  static bool ready = false;
  if (ready) return true;
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* d = FlightTrail_Decls(&n);
  tvHandler_SetCatalogue(d, n);
  tvHandler_InstallTables();
  guiwriter::Definition g;
  // Objects are numbered in the order they are added: the root is 0 and the two ribbons are 1 and
  // 2, as the constants expect. Plain nodes then fill the gap so that the material lands on
  // kTrailTintObject.
  g.Add(kObjNode, -1);
  g.Add(kObjMesh, 0);
  g.Add(kObjMesh, 0);
  while (g.Count() < kTrailTintObject) g.Add(kObjNode, 0);
  g.Add(kObjMaterial, 0);
  if (!testkit::LoadGui(g.Build())) return false;
  benchfix::FillSyntheticFlight(kFrames);
  InitBallTrailMesh(kTrail, -1);
  InitBallTrailMesh(kSecondTrail, -1);
  ready = true;
  return true;
}

void BM_TrailRebuild(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no GUI");
    return;
  }
  // The flight lasts 599 / 60, about 9.98 seconds. The clock runs from 2 to just past 9 and starts
  // over, so a one-second window is always full and never passes the flight's end.
  float time = 2.0f;
  for (auto _ : state) {
    BuildBallTrailMesh(kTrail, 1, 0.06f, 1.0f, 0xFFFFFFFFu, time, 0);
    BuildSecondaryTrailMesh(kSecondTrail, 1, 0.06f, 1.0f, time);
    time = time > 9.0f ? 2.0f : time + 1.0f / 60.0f;
  }
  state.counters["tick_us"] = 16667;
}
BENCHMARK(BM_TrailRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
