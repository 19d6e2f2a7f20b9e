// One menu frame in the menu-screen rig: the menu root with its pollers idle, the screen
// host and the pop-up layer, each update, read against the 16,667 µs tick.
#include "screenrig/screenrig.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MenuFrame(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  for (auto _ : state) {
    rig.Frame();
    benchmark::DoNotOptimize(screenrig::Rig::Word(kMenuRootId, 2));
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
