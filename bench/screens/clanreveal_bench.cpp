// The welcome reveal's share of a 60 Hz tick: one update of 2110 with every step's window
// forced, so that all thirteen steps (and the rays over their children) redraw, at a time
// where the longest windows are still open. tick_pct: the percentage of the 16,667 us tick
// an update takes (aim: under 1).
#include "revealfixture.h"

#include "screens/clan/clanscreens.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
constexpr double kTickMicroseconds = 16667;
constexpr float kTime = 1.7f;  // inside 2116's and 2122's neighbours: most windows moving

struct Shared {
  revealfix::Rig rig;
  bool ok = false;
  Shared() {
    ok = rig.Start() && revealfix::Rig::LoadIcons(revealfix::kIcons);
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.name, "Bench Clan");
    revealfix::Rig::Look(1, 3, 1, 3, 0);
    ok = ok && revealfix::Rig::Open();
  }
};
Shared& Get() {
  static Shared s;
  return s;
}

// The first window's force word of each step: a change reported in the next call, without
// clearing the once-flags (which would replay the sounds).
void ForceWindows() {
  for (int32_t id = clanscreens::kRevealFirstStep; id <= clanscreens::kRevealLastStep; ++id)
    if (int32_t* w = tvHandler_StateById(id)) w[0] = 1;
}

void BM_RevealFrame(benchmark::State& state) {
  if (!Get().ok) return state.SkipWithError("the reveal did not open");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ForceWindows();
    revealfix::Rig::At(kTime);
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["tick_pct"] = benchmark::Counter(100.0 * us / kTickMicroseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RevealFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
