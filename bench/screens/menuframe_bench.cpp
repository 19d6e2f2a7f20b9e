// One menu frame in the menu-screen rig: the menu root with its pollers idle, the screen
// host and the pop-up layer, read against the 16,667 µs tick (under 1 %: below 167 µs);
// once with the pop-up layer idle and once with the match options and the leave
// confirmation open over each other.
#include "screenrig/screenrig.h"
#include "screens/account/account.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

namespace {

void MenuFrame(benchmark::State& state, bool popups) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  if (popups) {
    screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, matchoptions::kOptions);
    rig.Frames(40);
    screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, matchoptions::kLeave);
    rig.Frames(40);
    if (!screenrig::Rig::Active(matchoptions::kOptions) || !screenrig::Rig::Active(matchoptions::kLeave)) {
      state.SkipWithError("the two pop-ups did not open");
      return;
    }
  }
  for (auto _ : state) {
    rig.Frame();
    benchmark::DoNotOptimize(screenrig::Rig::Word(kMenuRootId, 2));
  }
}
void BM_MenuFrame(benchmark::State& state) { MenuFrame(state, false); }
void BM_MenuFrameTwoPopups(benchmark::State& state) { MenuFrame(state, true); }
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameTwoPopups)->Unit(benchmark::kMicrosecond);

}  // namespace
