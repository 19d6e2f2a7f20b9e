// The start-up layer's block as the game installs it (root, 21 test rows, the loading bar
// and the start-up panel), every object shown, the rows acting as in a debug-option
// build: the input and the update pass of a still frame (no gate open) and of a frame in
// which the bar's value moves (its fill, clip, frame and percentage refit), read against
// the 16,667 µs tick. The objects are shaped from the rows alone; the bar's elements are
// put under the bar, which takes the class of object 2497.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "scripts/dialogs/dialogs.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kSuTickMicros = 16667.0;
constexpr int32_t kSuHolder = 37896, kSuBar = 38064, kSuBarClass = 77;

[[noreturn]] void SuFail(const char* what) {
  std::fprintf(stderr, "start-up bench: %s\n", what);
  std::abort();
}

struct SuSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  int32_t errors = 0;
  int32_t* bar = nullptr;
};

SuSetUp& SuBlocks() {
  static SuSetUp s = [] {
    SuSetUp set;
    setenv("ALSOFT_DRIVERS", "null", 1);
    tvSettings.debugFlag = 1;
    std::vector<TplBlock> blocks;
    for (const TplBlock& b : DialogBlocks())
      if (b.first == 37915) blocks.push_back(b);
    if (blocks.size() != 1) SuFail("no start-up block");
    const int32_t holders[] = {kSuHolder};
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    for (blockfix::ObjectRow& r : set.shaped.rows) {
      if (r.id == kSuBar) r.type = kObjImage, r.classCode = kSuBarClass, r.rect = {700, 1000, 400, 40};
      if (r.id > kSuBar && r.id <= 38071) r.parent = kSuBar;
    }
    set.shaped.rows.insert(set.shaped.rows.begin(),
                           blockfix::ObjectRow{2497, kObjNode, 0, blockfix::Role::kPlain, {}, 1, 0, true, 0, 0,
                                               static_cast<int16_t>(kSuBarClass)});
    set.driver = std::make_unique<blockfix::Driver>();
    tvStr_CreateHeap();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) SuFail("the shaped block does not load");
    set.driver->Create();
    set.driver->Frames(2);
    set.errors = static_cast<int32_t>(errors.Codes().size());
    set.bar = blockfix::Driver::Words(kSuBar);
    if (!set.bar) SuFail("the bar has no block");
    return set;
  }();
  return s;
}

void SuCounters(benchmark::State& state, const SuSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  state.counters["tick_percent"] = benchmark::Counter(kSuTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void SuPasses(const SuSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_StartupLayerStillFrame(benchmark::State& state) {
  SuSetUp& s = SuBlocks();
  for (auto _ : state) SuPasses(s);
  SuCounters(state, s);
}
BENCHMARK(BM_StartupLayerStillFrame)->Unit(benchmark::kMicrosecond);

void BM_StartupLayerBarMovesFrame(benchmark::State& state) {
  SuSetUp& s = SuBlocks();
  float v = 0.5f;
  for (auto _ : state) {
    v = v >= 1.0f ? 0.5f : v + 0.05f;
    s.bar[4] = std::bit_cast<int32_t>(v);
    SuPasses(s);
  }
  SuCounters(state, s);
}
BENCHMARK(BM_StartupLayerBarMovesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
