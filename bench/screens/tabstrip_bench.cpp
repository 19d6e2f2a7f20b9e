// The tab strip's rebuild after a screen-size change: the arc mesh, the five tab shapes,
// the four separators, the marker and the tab placement, with the strip run on its own in
// the menu-screen rig; the width alternates so that every pass sees a change. The steady
// pass (no change, selection settled) is the baseline.
#include "engine/settings.h"
#include "gui/state.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

namespace {

void StripPass(benchmark::State& state, bool resize) {
  screenrig::Rig rig;
  const float savedWidth = tvSettings.canvasWidth, savedHeight = tvSettings.canvasHeight;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  tvSettings.canvasWidth = 2160;
  tvSettings.canvasHeight = 1620;
  rig.Frames(40);
  if (!screenrig::Rig::Active(kTabStripId)) {
    state.SkipWithError("the tab strip is not running");
    return;
  }
  bool wide = false;
  for (auto _ : state) {
    if (resize) {
      wide = !wide;
      tvSettings.canvasWidth = wide ? 2048.0f : 2160.0f;
    }
    tvState_Run(kTabStripId);
    benchmark::DoNotOptimize(screenrig::Rig::Word(kTabStripId, 11));
  }
  tvSettings.canvasWidth = savedWidth;
  tvSettings.canvasHeight = savedHeight;
}
void BM_TabStripRebuild(benchmark::State& state) { StripPass(state, true); }
void BM_TabStripSteady(benchmark::State& state) { StripPass(state, false); }
BENCHMARK(BM_TabStripRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabStripSteady)->Unit(benchmark::kMicrosecond);

}  // namespace
