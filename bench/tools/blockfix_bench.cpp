// The button runtime's two passes over a block the size of the largest element screens:
// 2,321 elements (211 buttons of 11 framed images each), all shown, under one screen
// button, built from a template table: each element the framed template fitted to its
// owner under the standard gate.
// Read against the 16,667 µs tick; the aim is under 500 µs for the two passes.
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "gui/behaviour.h"
#include "gui/button.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

namespace {

constexpr int32_t kBenchScreen = 10122, kBenchFirst = 10123;
constexpr int32_t kBenchButtons = 211, kBenchPerButton = 11, kBenchStride = kBenchPerButton + 1;
constexpr TplButton kBenchAreaButton{kBhvStandard, -1};
constexpr TplElement kBenchFrame{{}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};

// One area button and its framed elements, copied at the stride.
constexpr TplRow kBenchRows[] = {
    {0, TplKind::kButton, &kBenchAreaButton, kButtonStateWords},
    {1, TplKind::kElement, &kBenchFrame, 3}, {2, TplKind::kElement, &kBenchFrame, 3},
    {3, TplKind::kElement, &kBenchFrame, 3}, {4, TplKind::kElement, &kBenchFrame, 3},
    {5, TplKind::kElement, &kBenchFrame, 3}, {6, TplKind::kElement, &kBenchFrame, 3},
    {7, TplKind::kElement, &kBenchFrame, 3}, {8, TplKind::kElement, &kBenchFrame, 3},
    {9, TplKind::kElement, &kBenchFrame, 3}, {10, TplKind::kElement, &kBenchFrame, 3},
    {11, TplKind::kElement, &kBenchFrame, 3},
};
static_assert(std::size(kBenchRows) == kBenchPerButton + 1);

blockfix::Driver& BenchBlock() {
  // Never destroyed: its unload at exit would run after the engine's own statics are gone.
  static blockfix::Driver* driver = nullptr;
  static blockfix::TableBlock block;
  if (driver) return *driver;
  driver = new blockfix::Driver();
  const TplTable table{"bench", {kBenchFirst, kBenchStride, kBenchButtons}, kBenchRows,
                       static_cast<int32_t>(std::size(kBenchRows))};
  std::vector<blockfix::TableShape> shapes = {{0, 5, -1, {0, 0, 200, 40}, false, 0, 6}};
  for (int32_t e = 1; e <= kBenchPerButton; ++e) shapes.push_back({e, 3, 0});
  if (!blockfix::FromTable(table, shapes, kBenchScreen, &block)) return *driver;
  const auto& rows = block.rows;
  const auto& decls = block.decls;
  if (!driver->LoadBlock(rows, decls)) return *driver;
  driver->Create();
  driver->Frames(2);
  return *driver;
}

int32_t CountShownElements() {
  int32_t n = 0;
  for (int32_t b = 0; b < kBenchButtons; ++b) {
    const int32_t* w = blockfix::Driver::Words(kBenchFirst + b * kBenchStride);
    for (int32_t e = 1; w && e <= kBenchPerButton; ++e) n += blockfix::Driver::Words(kBenchFirst + b * kBenchStride + e)[1];
  }
  return n;
}

void BM_BlockInputPass(benchmark::State& state) {
  BenchBlock();
  for (auto _ : state) tvButton_RunEvent(kBenchScreen, 0);
  state.counters["elements"] = CountShownElements();
}
BENCHMARK(BM_BlockInputPass)->Unit(benchmark::kMicrosecond);

void BM_BlockUpdatePass(benchmark::State& state) {
  BenchBlock();
  for (auto _ : state) tvButton_RunEvent(kBenchScreen, 1);
  state.counters["elements"] = CountShownElements();
}
BENCHMARK(BM_BlockUpdatePass)->Unit(benchmark::kMicrosecond);

// Every gate open: each owner new, so all 2,321 elements fit themselves again.
void BM_BlockUpdatePassAllFit(benchmark::State& state) {
  BenchBlock();
  for (auto _ : state) {
    for (int32_t b = 0; b < kBenchButtons; ++b) blockfix::Driver::Words(kBenchFirst + b * kBenchStride)[kBtnChanged] = 1;
    tvButton_RunEvent(kBenchScreen, 1);
  }
}
BENCHMARK(BM_BlockUpdatePassAllFit)->Unit(benchmark::kMicrosecond);

// A whole driven frame: touch input and pick, tracker, both passes.
void BM_BlockFrame(benchmark::State& state) {
  blockfix::Driver& driver = BenchBlock();
  for (auto _ : state) driver.Frame();
}
BENCHMARK(BM_BlockFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
