// The club tables' passes, shaped from their rows, against the 16,667 us tick: the club
// upgrade screen while a stat row counts (one bar's value moves every frame, as the upgrade
// timeline moves it), and all four club blocks (card offer, club screen and set detail,
// upgrade pop-up, upgrade screen) shown and still. One input and one update pass a frame.
// BM_ClubUpgradeFrame (screens_clubupgrade_bench) is the same timeline frame without them.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "scripts/shop/shop.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kCtTickMicros = 16667.0;
constexpr int32_t kCtHolder = 33000;
constexpr int32_t kCtCountingBar = 34203;  // the first stat row's bar

struct CtSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  int32_t errors = 0;
};

std::unique_ptr<CtSetUp> CtLoad(bool upgradeOnly) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  auto set = std::make_unique<CtSetUp>();
  std::vector<TplBlock> blocks;
  std::vector<int32_t> holders;
  for (const TplBlock& b : ShopBlocks()) {
    const bool club = b.first == 33280 || (b.first >= 33671 && b.first <= 34184);
    if (club && (!upgradeOnly || b.first == 34184)) blocks.push_back(b), holders.push_back(kCtHolder);
  }
  set->shaped = blockfix::ShapeBlocks(blocks, holders);
  // The shaper types a block's own functions as texts; 34380 is an image.
  for (blockfix::ObjectRow& r : set->shaped.rows)
    if (r.id == 34380) r.type = kObjImage;
  set->driver = std::make_unique<blockfix::Driver>();
  testkit::ErrorCapture errors;
  if (!set->driver->LoadBlock(set->shaped.rows, set->shaped.decls)) {
    std::fprintf(stderr, "club tables bench: the shaped blocks do not load\n");
    std::exit(1);
  }
  set->driver->Create();
  set->driver->Frames(2);
  set->errors = static_cast<int32_t>(errors.Codes().size());
  return set;
}

void CtPasses(const CtSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void CtCounters(benchmark::State& state, const CtSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  state.counters["tick_percent"] = benchmark::Counter(kCtTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_ClubUpgradeTablePasses(benchmark::State& state) {
  std::unique_ptr<CtSetUp> s = CtLoad(true);
  int32_t* bar = blockfix::Driver::Words(kCtCountingBar);
  if (!bar) {
    state.SkipWithError("no bar block");
    return;
  }
  float value = 0.0f;
  for (auto _ : state) {
    value = value < 1.0f ? value + 0.01f : 0.0f;
    bar[4] = std::bit_cast<int32_t>(value);
    CtPasses(*s);
  }
  CtCounters(state, *s);
}
BENCHMARK(BM_ClubUpgradeTablePasses)->Unit(benchmark::kMicrosecond);

void BM_ClubTablesStillFrame(benchmark::State& state) {
  std::unique_ptr<CtSetUp> s = CtLoad(false);
  for (auto _ : state) CtPasses(*s);
  CtCounters(state, *s);
}
BENCHMARK(BM_ClubTablesStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
