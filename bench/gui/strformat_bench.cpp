// The checked formatter against plain snprintf on the same game texts and arguments:
// the check and the per-conversion writes should cost at most about half again.
#include "engine/str.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct GameText {
  const char* format;
  const char* name;
  int32_t value;
  double seconds;
};

// Typical label texts: a name, a score and a time.
constexpr GameText kTexts[] = {
    {"%s scored %d points in %.1f s", "Player One", 1250, 42.25},
    {"Hole %d: %s needs %.0f m", "Pine Ridge", 7, 183.0},
    {"%s wins the match by %d strokes (%.2f)", "Ann", 3, 0.5},
    {"Round %d of %s, best %5.2f", "Tour", 18, 71.75},
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void BM_PlainSnprintf(benchmark::State& state) {
  char out[256];
  for (auto _ : state) {
    for (const GameText& t : kTexts) {
      // Every text orders its arguments differently; plain printf needs them in order.
      int n = t.format[1] == 's' ? snprintf(out, sizeof out, t.format, t.name, t.value, t.seconds)
                                 : snprintf(out, sizeof out, t.format, t.value, t.name, t.seconds);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
}
#pragma GCC diagnostic pop
BENCHMARK(BM_PlainSnprintf);

void BM_CheckedFormat(benchmark::State& state) {
  char out[256];
  for (auto _ : state) {
    for (const GameText& t : kTexts) {
      int32_t n = t.format[1] == 's' ? tvStr_Format(out, t.format, t.name, t.value, t.seconds)
                                     : tvStr_Format(out, t.format, t.value, t.name, t.seconds);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
}
BENCHMARK(BM_CheckedFormat);

}  // namespace
