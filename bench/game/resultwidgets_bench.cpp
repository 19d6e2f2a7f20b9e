// A frame of the match result's reveal on the match rig with every widget posing at once
// (the clock stepping back and forth inside every window, four trophy rows a side in
// flight, the counters counting (2225's second waits for its first), the clan counter
// stepping, the pop-in buttons growing and shrinking), against the 16,667 us tick.
#include "engine/handler.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/match/resultwidgets.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "matchrig/matchrig.h"

#include <benchmark/benchmark.h>

#include <bit>

namespace {

constexpr double kTickSeconds = 16667e-6;
constexpr float kStart = 0.0f, kDuration = 10.0f, kClock = 5.0f, kStep = 1.0f / 60.0f;

matchrig::Rig* g_rig = nullptr;

bool Setup() {
  if (g_rig) return true;
  g_rig = new matchrig::Rig();
  if (!g_rig->Start()) return false;
  if (tvTours.tours.rows.size() < 2) tvTours.tours.rows.resize(2);
  tvMatch.tour = 1;
  tvTours.tours.rows[1].prize = 500;
  tvTours.tours.rows[1].clanPoints = 40;
  // Four rows under each side's row start.
  for (const auto& [widget, rowStart] : {std::pair{2223, 3286}, std::pair{2224, 3296}}) {
    int32_t* w = tvHandler_StateAtLeast(widget, resultwidget::kRowWindowsWord);
    if (!w) return false;
    const int32_t group = tvObj_New(kObjTransform, rowStart);
    for (int32_t i = 0; i < 4; ++i) tvObj_New(kObjTransform, group);
    w[resultwidget::kRowCountWord] = 4;
    w[resultwidget::kRowGroupWord] = group;
  }
  for (int32_t id : {2225, 2228}) {
    int32_t* w = tvHandler_StateAtLeast(id, resultwidget::kFirstCounterWord + resultwidget::kCounterWords);
    if (!w) return false;
    w[resultwidget::kFirstCounterWord + resultwidget::kCounterToWord] = 1000;
    if (id == 2225) w[resultwidget::kSecondCounterWord + resultwidget::kCounterToWord] = 1000;
  }
  int32_t* clan = tvHandler_StateAtLeast(2236, resultwidget::kClanTextWord + 1);
  if (!clan) return false;
  clan[resultwidget::kClanTextWord] = 3320;
  tvHandler_StateAtLeast(2232, 10)[resultwidget::kTargetWord] = 3308;
  ArmResultWidgets();
  return true;
}

// The widgets in id order, all over one long window but the trophy rows, whose window is
// the rows' own half second (so that all four are in flight at once).
void RevealFrame(float clock) {
  for (int32_t id = resultwidget::kFirst; id <= resultwidget::kLast; ++id) {
    const bool rows = id == 2223 || id == 2224;
    RunResultWidget(id, clock, rows ? kClock - 0.25f : kStart, rows ? 0.5f : kDuration, 0);
  }
}

void BM_ResultRevealFrame(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start");
    return;
  }
  int32_t* root = tvHandler_StateById(kRootStateId);
  root[kRootStepTime] = std::bit_cast<int32_t>(kStep);
  int32_t* clan = tvHandler_StateById(2236);
  int32_t* popIns[] = {tvHandler_StateById(2241), tvHandler_StateById(2244), tvHandler_StateById(2245)};
  int64_t frame = 0;
  for (auto _ : state) {
    // Forward and back by a step: every window's progress changes every frame.
    const int32_t odd = static_cast<int32_t>(frame++ & 1);
    clan[resultwidget::kClanValueWord] = odd ? 1000000 : 0;
    for (int32_t* w : popIns) w[resultwidget::kShowWord] = odd;
    RevealFrame(kClock + static_cast<float>(odd) * kStep);
  }
  state.counters["tick_%"] = benchmark::Counter(kTickSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResultRevealFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
