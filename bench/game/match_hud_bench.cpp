// A frame of the match HUD with every panel idle (closed, nothing asked): the HUD group 2289
// runs each panel's and container's update once, against the 16,667 us tick.
#include "engine/handler.h"
#include "game/match/hudpanels.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

matchrig::Rig* g_rig = nullptr;

bool Setup() {
  if (g_rig) return true;
  g_rig = new matchrig::Rig();
  if (!g_rig->Start()) return false;
  g_rig->Frames(2);
  return matchrig::Rig::Active(hudpanel::kHudGroup);
}

void BM_HudFrameIdle(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start or the HUD group is not running");
    return;
  }
  const int32_t phase = HandlerPhase;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HandlerPhase = kPhaseUpdate;
    tvState_Run(hudpanel::kHudGroup);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  HandlerPhase = phase;
  const double us = seconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["tick_us"] = 16667;
  state.counters["tick_ratio"] = us / 16667.0;
}
BENCHMARK(BM_HudFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
