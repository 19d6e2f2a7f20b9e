// A drawn frame of the home screen on the menus run's landscape screen (the home fixture's
// returning player, logged in against the local peer) with a list of ten rows (a plate
// and a label each, in the looks of the large button's frame and the trophies counter)
// scrolling under the player's finger, against the same frame still, and against the
// 16,667 us tick. While the list scrolls, its plates and labels follow it (recorded again
// where they now stand); the still frame replays them. Both frames are drawn (a redraw is
// asked for each), so the ratio is what following costs.
#include "homeup.h"

#include "backendpeer/replies_wallet.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "render/rcache.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;
// The home container, the large button's frame and the trophies counter of the sample's
// home layer: the list hangs in the first and takes the looks of the other two.
constexpr int32_t kHomeContainer = 7394, kPlateLook = 7749, kLabelLook = 7615;
constexpr int kRows = 10;
constexpr float kListY = 160, kRowPitch = 120, kRowWidth = 900, kRowHeight = 100;
constexpr int kBlock = 60;  // frames of one kind back to back

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The main thread's own CPU time: the frame's work without the GL driver's threads and
// without what other programs on a loaded machine take.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The list's node, -1 when the GUI has no room for it.
int32_t BuildList() {
  const int32_t list = tvObj_New(kObjTransform, kHomeContainer);
  if (list < 1) return -1;
  tvObj_SetPosition(list, 0, kListY, 0);
  for (int i = 0; i < kRows; ++i) {
    const int32_t row = tvObj_New(kObjTransform, list), plate = row > 0 ? tvObj_New(kObjImage, row) : -1,
                  label = plate > 0 ? tvObj_New(kObjText, row) : -1;
    if (label < 1) return -1;
    tvObj_SetPosition(row, 0, kRowPitch * static_cast<float>(i), 0);
    tvObj_CopyLook(plate, kPlateLook);
    tvPlace_SetWidth(plate, kRowWidth);
    tvPlace_SetHeight(plate, kRowHeight);
    tvObj_CopyLook(label, kLabelLook);
    char text[32];
    std::snprintf(text, sizeof text, "Player %d  %d", i + 1, 12'345 - 97 * i);
    tvObj_SetTextC(label, text);
    tvPlace_SetWidth(label, kRowWidth - 40);  // a text's place is its box
    tvPlace_SetHeight(label, kRowHeight - 20);
  }
  // The home layer's objects draw in view 15 only, by their layer.
  tvObj_SetLayerTreeRaw(list, tvGui_Object(kHomeContainer)->layer);
  return list;
}

void BM_HomeFrameScrollingAgainstStill(benchmark::State& state) {
  coldstart::Rig rig;
  std::string why;
  if (!homeup::BringUp(rig, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (int k = 0; k < 180; ++k) rig.Frame();  // the bars slide in, the counters settle
  const int32_t list = BuildList();
  if (list < 1) {
    state.SkipWithError("no room for the list's objects");
    return;
  }
  for (int k = 0; k < 10; ++k) rig.Frame();
  double stillUs = 0, scrollUs = 0, stillCpu = 0, scrollCpu = 0;
  int64_t stillFrames = 0, scrollFrames = 0, stillRecords = 0, scrollRecords = 0, step = 0;
  for (auto _ : state) {
    for (int scrolling = 0; scrolling < 2; ++scrolling)
      for (int k = 0; k < kBlock; ++k) {
        if (scrolling) {
          // A fling up and down across four rows, a new place every frame.
          const float offset = 4 * kRowPitch * std::sin(0.05f * static_cast<float>(++step));
          tvObj_SetPosY(list, kListY + offset);
        }
        tvFrame_RequestRedraw();
        const int32_t records = tvRCache.records;
        const Clock::time_point start = Clock::now();
        const double cpu = ThreadMicros();
        rig.Frame();
        (scrolling ? scrollCpu : stillCpu) += ThreadMicros() - cpu;
        (scrolling ? scrollUs : stillUs) += Micros(Clock::now() - start);
        ++(scrolling ? scrollFrames : stillFrames);
        (scrolling ? scrollRecords : stillRecords) += tvRCache.records - records;
      }
  }
  if (stillFrames == 0 || scrollFrames == 0) return;
  const double n0 = static_cast<double>(stillFrames), n1 = static_cast<double>(scrollFrames);
  const double still = stillUs / n0, scroll = scrollUs / n1, stillC = stillCpu / n0, scrollC = scrollCpu / n1;
  const double tick = static_cast<double>(coldstart::kTickMicros);
  state.counters["still_us"] = still;
  state.counters["scrolling_us"] = scroll;
  state.counters["scrolling_over_still"] = scroll / still;
  state.counters["scrolling_of_tick"] = scroll / tick;
  state.counters["cpu_scrolling_over_still"] = scrollC / stillC;
  std::printf("home frame still: %.0f us (main thread %.0f us), %.2f elements recorded a frame\n"
              "home frame scrolling: %.0f us (main thread %.0f us), %.2f elements recorded a frame\n"
              "scrolling / still = %.2f (main thread %.2f; aim: at most 1.3); scrolling / 16,667 us tick = %.3f "
              "(main thread %.3f)\n",
              still, stillC, static_cast<double>(stillRecords) / n0, scroll, scrollC,
              static_cast<double>(scrollRecords) / n1, scroll / still, scrollC / stillC, scroll / tick, scrollC / tick);
}
BENCHMARK(BM_HomeFrameScrollingAgainstStill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
