// The button runtime's two passes over a block the size of the largest element screens:
// 2,321 elements (211 buttons of 11 framed images each), all shown, under one screen
// button, each element a framed stand-in fitted to its owner under the standard gate.
// Read against the 16,667 µs tick; the aim is under 500 µs for the two passes.
#include "blockfix/driver.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "gui/behaviour.h"
#include "gui/button.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kBenchScreen = 10122, kBenchFirst = 10123;
constexpr int32_t kBenchButtons = 211, kBenchPerButton = 11, kBenchStride = kBenchPerButton + 1;
constexpr blockfix::StandInButtonParams kBenchScreenButton{kBhvNone, -1}, kBenchAreaButton{kBhvStandard, -1};
constexpr blockfix::StandInFramedParams kBenchFrame{-4, -4, 8, 8};

blockfix::Driver& BenchBlock() {
  // Never destroyed: its unload at exit would run after the engine's own statics are gone.
  static blockfix::Driver* driver = nullptr;
  static std::vector<HandlerDecl> decls;
  if (driver) return *driver;
  driver = new blockfix::Driver();
  std::vector<blockfix::ObjectRow> rows = {{kBenchScreen, 1, 0, blockfix::Role::kButton}};
  rows.push_back({kBenchFirst, 5, kBenchScreen, blockfix::Role::kButton, {0, 0, 200, 40}, kBenchButtons, kBenchStride,
                  false, 0, 6});
  decls.push_back({kBenchScreen, blockfix::StandInButton, &kBenchScreenButton, blockfix::kButtonBlockBytes,
                   blockfix::ButtonDefaults});
  for (int32_t e = 1; e <= kBenchPerButton; ++e)
    rows.push_back({kBenchFirst + e, 3, kBenchFirst, blockfix::Role::kElement, {}, kBenchButtons, kBenchStride});
  for (int32_t b = 0; b < kBenchButtons; ++b) {
    int32_t area = kBenchFirst + b * kBenchStride;
    decls.push_back({area, blockfix::StandInButton, &kBenchAreaButton, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults});
    for (int32_t e = 1; e <= kBenchPerButton; ++e)
      decls.push_back({area + e, blockfix::StandInFramed, &kBenchFrame, blockfix::kElementBlockBytes,
                       blockfix::ElementDefaults});
  }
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
