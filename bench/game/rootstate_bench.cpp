// An ordinary root-state step (canvas fit, tracker, the three button-tree passes, the main
// state tree) and one touch-tracker pass with three fingers down; each read against the
// 16,667 µs tick.
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "game/data/rootstate.h"
#include "gui/button.h"
#include "gui/touchtracker.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Does nothing but enter and leave its scope, so the measured step holds the cost of calling the
// main state and none of its content.
void RootBenchMain(int32_t id, const void*) { HandlerScope scope(id); }

constexpr int32_t kRootBenchTrees[3] = {3106, 7369, 37915};

// Passes the current event to the button code for a one-node tree. ElementEvent is -1 on calls
// that carry no button event, and those end here.
void RootBenchButton(int32_t id, const void*) {
  HandlerScope scope(id);
  if (ElementEvent == -1) return;
  tvButton_RunEvent(id, ElementEvent);
}

// Kept at namespace scope because tvHandler_SetCatalogue is given a bare pointer into it, and the
// handlers are called long after RootBenchSetUp has returned.
std::vector<HandlerDecl> g_rootBenchDecls;

void RootBenchSetUp() {
  testkit::InitEngineServices(64u << 20);
  int32_t n = 0;
  const HandlerDecl* root = RootState_Decls(&n);
  // assign replaces the old contents, so the second benchmark's set-up does not add the same ids
  // twice.
  g_rootBenchDecls.assign(root, root + n);
  g_rootBenchDecls.push_back({kMainStateId, RootBenchMain, nullptr, 64});
  for (int32_t tree : kRootBenchTrees)
    g_rootBenchDecls.push_back({tree, RootBenchButton, nullptr, kButtonStateWords * 4});
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(g_rootBenchDecls.data(), static_cast<int32_t>(g_rootBenchDecls.size()));
  tvHandler_InstallTables();
  tvState_Reset();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  // Up to the button-tree roots, so that the step runs as in the game (trees of one node).
  while (d.Count() <= 37915) {
    // An id is the object's place in the definition, so the loop ends once 37915, the highest tree
    // root, exists.
    int32_t id = d.Add(kObjScript, 0);
    if (id == kMainStateId) d.Record(id)[40] = 1;
  }
  for (int32_t tree : kRootBenchTrees) d.SetScriptClass(tree, kScriptClassButton);
  if (!testkit::LoadGui(d.Build())) return;
  tvInput_Init();
  tvInput_ClearTouches();
  // Three touches go down at x 100, 300 and 500. They are recorded before tvInput_Update, which
  // takes them in; the timed loops record no others.
  for (int32_t i = 0; i < 3; ++i) tvInput_RecordTouch(100 + 200 * i, 300, 0);
  tvInput_Update();
  tvSettings.frameTime = 1.0f / 60.0f;
  // 1125 pixels over 375 points gives a scale of 3 pixels to the point for the canvas fit.
  tvAppState.pixelWidth = 2436;
  tvAppState.pixelHeight = 1125;
  tvAppState.pointHeight = 375;
}

void BM_TouchTrackerPass(benchmark::State& state) {
  RootBenchSetUp();
  for (auto _ : state) {
    tvHandler_CallById(kTouchTrackerId);
    benchmark::DoNotOptimize(TouchTracker_DownCount());
  }
  tvGui_Unload();
  tvHandler_RemoveTables();
}
BENCHMARK(BM_TouchTrackerPass)->Unit(benchmark::kMicrosecond);

void BM_RootStateOrdinaryStep(benchmark::State& state) {
  RootBenchSetUp();
  tvFrame.stepTime = 1;
  // The order matters: one call with the start flag set, then one with it cleared, which does the
  // first-run work. The timed loop then sees ordinary steps alone.
  tvFrame.startFlag = 1;
  tvHandler_CallById(kRootStateId);
  tvFrame.startFlag = 0;
  tvHandler_CallById(kRootStateId);  // first-run set-up
  for (auto _ : state) tvHandler_CallById(kRootStateId);
  tvGui_Unload();
  tvHandler_RemoveTables();
}
BENCHMARK(BM_RootStateOrdinaryStep)->Unit(benchmark::kMicrosecond);

}  // namespace
