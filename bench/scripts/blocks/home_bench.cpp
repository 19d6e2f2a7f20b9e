// The home layer's element block (7369-7841) and the home menus (carousel, pop-ups, top
// bar) as the game installs them, every object shown, shaped from the rows alone with a
// three-page strip under the pager: the input and the update pass of a still frame and of
// a frame in which the pager flings, read against the 16,667 µs tick.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scroll.h"
#include "scripts/menus/menus.h"
#include "scripts/social/social.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kHbTickMicros = 16667.0;
// Holders below each block that no block and no fixed object uses.
constexpr int32_t kHbHomeHolder = 7350, kHbMenuHolder = 27600;
constexpr int32_t kHbPages = 3;

[[noreturn]] void HbFail(const char* what) {
  std::fprintf(stderr, "home bench: %s\n", what);
  std::abort();
}

struct HbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  int32_t errors = 0;
};

HbSetUp& HbBlocks() {
  static HbSetUp s = [] {
    HbSetUp set;
    std::vector<TplBlock> blocks;
    std::vector<int32_t> holders;
    for (const TplBlock& b : SocialBlocks())
      if (b.first == kHomeLayerRoot) blocks.push_back(b), holders.push_back(kHbHomeHolder);
    for (const TplBlock& b : MenuBlocks()) blocks.push_back(b), holders.push_back(kHbMenuHolder);
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    // The pages: transforms under the strip, each with an image as first child.
    for (int32_t k = 0; k < kHbPages; ++k) {
      int32_t page = kHomePageStrip + 1 + 2 * k;
      set.shaped.rows.push_back({page, kObjTransform, kHomePageStrip, blockfix::Role::kPlain});
      set.shaped.rows.push_back({page + 1, kObjImage, page, blockfix::Role::kPlain, {0, 0, 400, 400}});
    }
    set.driver = std::make_unique<blockfix::Driver>();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) HbFail("the shaped blocks do not load");
    set.driver->Create();
    set.driver->Frames(2);
    set.errors = static_cast<int32_t>(errors.Codes().size());
    return set;
  }();
  return s;
}

void HbCounters(benchmark::State& state, const HbSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  // Share of the tick in percent, from the mean time of one iteration (printed with the
  // unit of an inverted rate, "s").
  state.counters["tick_percent"] = benchmark::Counter(kHbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void HbPasses(const HbSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_HomeLayerStillFrame(benchmark::State& state) {
  HbSetUp& s = HbBlocks();
  for (auto _ : state) HbPasses(s);
  HbCounters(state, s);
}
BENCHMARK(BM_HomeLayerStillFrame)->Unit(benchmark::kMicrosecond);

void BM_HomeLayerPagerFlingFrame(benchmark::State& state) {
  HbSetUp& s = HbBlocks();
  auto* scroll = reinterpret_cast<ScrollState*>(blockfix::Driver::Words(kHomePager) + 3);
  if (!scroll) HbFail("no pager block");
  for (auto _ : state) {
    // Mid-fling between pages 2 and 3: the strip moves, the pages are laid out again.
    scroll->state[0] = 3.0f;
    scroll->velocity[0] = -60.0f;
    scroll->position[0] = scroll->applied[0] = -1200.0f;
    scroll->flingDistance[0] = -700.0f;
    scroll->flingCorrection[0] = 100.0f;
    HbPasses(s);
  }
  HbCounters(state, s);
}
BENCHMARK(BM_HomeLayerPagerFlingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
