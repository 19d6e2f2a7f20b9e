// The modal layer's elements, all shown: the main menu bar with the modal layer's root,
// the message box with its two-button panel, the connection error and notice pop-ups and
// the message, hint, reconnect and waiting pop-ups, shaped from their rows. One input and
// one update pass over them, still and with every button changed and every element
// just shown, against the 16,667 us tick.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/menus/menus.h"
#include "scripts/shop/shop.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kMbTickMicros = 16667.0;
constexpr int32_t kMbMenuHolder = 27800, kMbPopupHolder = 33500, kMbDialogHolder = 37800;
constexpr int32_t kMbPopupLast = 33670;  // the notice pop-up's last id: the club screens follow

struct MbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  std::vector<int32_t*> buttons, elements;
  int32_t errors = 0;
};

MbSetUp& MbBlocks() {
  static MbSetUp s = [] {
    MbSetUp set;
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<TplBlock> blocks;
    std::vector<int32_t> holders;
    for (const TplBlock& b : MenuBlocks())
      if (b.first == 27850) blocks.push_back(b), holders.push_back(kMbMenuHolder);
    // The pop-ups only: the equipment block's bag screen below the holder is the bag bench's.
    for (const TplBlock& b : ShopBlocks())
      if (b.first > kMbPopupHolder && b.last <= kMbPopupLast) blocks.push_back(b), holders.push_back(kMbPopupHolder);
    for (const TplBlock& b : DialogBlocks())
      if (b.first == 37807) blocks.push_back(b), holders.push_back(kMbDialogHolder);
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    set.driver = std::make_unique<blockfix::Driver>();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) {
      std::fprintf(stderr, "modal bench: the shaped blocks do not load\n");
      std::exit(1);
    }
    set.driver->Create();
    set.driver->Frames(2);
    for (const blockfix::ObjectRow& r : set.shaped.rows) {
      if (r.role == blockfix::Role::kPlain) continue;
      if (int32_t* w = blockfix::Driver::Words(r.id)) (r.role == blockfix::Role::kButton ? set.buttons : set.elements).push_back(w);
    }
    set.errors = static_cast<int32_t>(errors.Codes().size());
    return set;
  }();
  return s;
}

void MbCounters(benchmark::State& state, const MbSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  state.counters["tick_percent"] = benchmark::Counter(kMbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void MbPass(const MbSetUp& s, int32_t event) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, event);
}

void BM_ModalLayerStillFrame(benchmark::State& state) {
  MbSetUp& s = MbBlocks();
  for (auto _ : state) {
    MbPass(s, 0);
    MbPass(s, 1);
  }
  MbCounters(state, s);
}
BENCHMARK(BM_ModalLayerStillFrame)->Unit(benchmark::kMicrosecond);

void BM_ModalLayerReshowFrame(benchmark::State& state) {
  MbSetUp& s = MbBlocks();
  for (auto _ : state) {
    MbPass(s, 0);
    for (int32_t* w : s.buttons) w[kBtnChanged] = 1;
    for (int32_t* w : s.elements) w[kCtlBecameShown] = 1;
    MbPass(s, 1);
  }
  MbCounters(state, s);
}
BENCHMARK(BM_ModalLayerReshowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
