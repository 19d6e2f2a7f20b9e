// The store page's element blocks (every block StoreBlocks() lists from 10703 on) as the
// game installs them, shaped from their rows, every section shown: the input and the
// update pass of a still frame, and of a frame dragging the page's layer 10709 in which
// every card of the page refits (each card button's area marked moved, as a list script's
// refill and the layer's move mark it), against the 16,667 us tick.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/scroll.h"
#include "scripts/store/store.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kSbTickMicros = 16667.0;
constexpr int32_t kSbHolder = 10600;  // below the page; no block uses it
constexpr int32_t kSbFirst = 10703, kSbLayer = 10709;
constexpr int32_t kSbScrollFrom = 3;  // the layer keeps its ScrollState from word 3

struct SbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  std::vector<int32_t> cards;  // the card buttons (behaviour 2436)
  int32_t blocks = 0;
  int32_t errors = 0;
};

SbSetUp& SbPage() {
  static SbSetUp s = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    SbSetUp set;
    std::vector<TplBlock> blocks;
    for (const TplBlock& b : StoreBlocks())
      if (b.first >= kSbFirst) blocks.push_back(b);
    set.blocks = static_cast<int32_t>(blocks.size());
    std::vector<int32_t> holders(blocks.size(), kSbHolder);
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    set.driver = std::make_unique<blockfix::Driver>();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) {
      std::fprintf(stderr, "store bench: the shaped blocks do not load\n");
      std::exit(1);
    }
    set.driver->Create();
    set.driver->Frames(2);
    for (const HandlerDecl& d : set.shaped.decls)
      if (d.fn == tvTpl_Button && d.params && static_cast<const TplButton*>(d.params)->behaviour == 2436)
        set.cards.push_back(d.id);
    set.errors = static_cast<int32_t>(errors.Codes().size());
    return set;
  }();
  return s;
}

void SbCounters(benchmark::State& state, const SbSetUp& s) {
  state.counters["blocks"] = s.blocks;
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["cards"] = static_cast<double>(s.cards.size());
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  state.counters["tick_percent"] = benchmark::Counter(kSbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void SbPasses(const SbSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_StoreStillFrame(benchmark::State& state) {
  SbSetUp& s = SbPage();
  for (auto _ : state) SbPasses(s);
  SbCounters(state, s);
}
BENCHMARK(BM_StoreStillFrame)->Unit(benchmark::kMicrosecond);

void BM_StoreDragFrame(benchmark::State& state) {
  SbSetUp& s = SbPage();
  // The layer's scroll state, once its table declares it; without it the cards still refit.
  int32_t* words = blockfix::Driver::Words(kSbLayer);
  auto* scroll = words && tvHandler_StateWords(kSbLayer) >= kSbScrollFrom + kScrollStateWords
                     ? reinterpret_cast<ScrollState*>(words + kSbScrollFrom)
                     : nullptr;
  float y = 0;
  for (auto _ : state) {
    y = y == 0 ? -120.0f : 0;
    if (scroll) scroll->applied[1] = scroll->target[1] = y;
    for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
    // Between the passes, where the game logic marks them.
    for (int32_t card : s.cards)
      if (int32_t* b = blockfix::Driver::Words(card)) b[kBtnAreaMoved] = 1;
    for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
  }
  if (scroll) scroll->applied[1] = scroll->target[1] = 0;
  SbCounters(state, s);
  state.counters["layer_scroll"] = scroll ? 1 : 0;
}
BENCHMARK(BM_StoreDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
