// The home screen's quiet frame: the program's own home screen on the sample bundle (the
// menus run's landscape screen, the home fixture's returning player logged in against the
// local peer), nothing touched, against the 16,667 us tick (aim: the game's own CPU under
// 0.3 ms, 1.8 %). One iteration is one tick of the program; the CPU column is the main
// thread's, so the GL driver's threads and other programs do not count, while the wall time
// holds what the tick waits for. The frame profile gives the game's own share (own_median_us,
// own_p95_us: the main thread's CPU without the driver's swap and finish; a tick that draws
// lands in the p95) and the driver's. The pick walks a frame are counted beside it: with no
// finger down there should be none; what one would cost is measured on the same clock.
#include "homeup.h"

#include "backendpeer/replies_wallet.h"
#include "engine/frame.h"
#include "engine/frameprof.h"
#include "engine/handler.h"
#include "gui/obj.h"
#include "gui/button.h"
#include "render/pick.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_HomeQuietFrame(benchmark::State& state) {
  coldstart::Rig rig;
  std::string why;
  if (!homeup::BringUp(rig, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  int settle = 0;  // the bars slide in, the counters settle
  rig.RunUntil([&] { return ++settle > 300; }, 120'000);
  const int64_t walks = tvPick_WalkCount();
  int64_t frames = 0;
  tvFrameProf_Enable();
  for (auto _ : state) {
    rig.Frame();
    ++frames;
  }
  tvFrameProf_Log();
  FrameProfile profile{};
  if (tvFrameProf_Result(&profile)) {
    state.counters["own_median_us"] = static_cast<double>(profile.ownMedianNanos) / 1e3;
    state.counters["own_p95_us"] = static_cast<double>(profile.ownP95Nanos) / 1e3;
    state.counters["driver_median_us"] =
        static_cast<double>(profile.medianNanos[static_cast<int32_t>(FrameStage::kDriver)]) / 1e3;
  }
  tvFrameProf_Reset();
  state.counters["pick_walks_a_frame"] =
      frames > 0 ? static_cast<double>(tvPick_WalkCount() - walks) / static_cast<double>(frames) : 0.0;
  // What the walk a quiet frame no longer runs would cost on this screen, on the same clock.
  const PickState kept = tvPick;
  const int32_t picked = tvFrame.pickedObject;
  constexpr int kWalks = 200;
  const double start = ThreadMicros();
  for (int k = 0; k < kWalks; ++k) tvPick_FrameUpdate();
  state.counters["pick_walk_cpu_us"] = (ThreadMicros() - start) / kWalks;
  if (tvPick.hit != 0) tvObj_ClearTouched(tvPick.hit);
  tvPick = kept;
  tvFrame.pickedObject = picked;
  state.counters["tick_us"] = static_cast<double>(coldstart::kTickMicros);
}
BENCHMARK(BM_HomeQuietFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
