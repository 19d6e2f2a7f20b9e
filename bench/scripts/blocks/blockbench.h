#pragma once
// The set-up the element block benchmarks share: blocks shaped from their rows (every
// object shown), loaded, created and run two frames; one input and one update pass over
// every top tree as a frame runs them; the counters each reports against the 16,667 us tick.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "gui/button.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace blockbench {

constexpr double kTickMicros = 16667.0;

struct Run {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  int32_t blocks = 0;
  int32_t errors = 0;  // runtime errors raised while setting up
};

// The blocks under one holder (an id below them that no block uses). `retype` may correct
// the shaper's guess of an object's type before the objects are written. Exits when the
// shaped objects do not load: every figure would be meaningless.
inline std::unique_ptr<Run> Load(const char* name, const std::vector<TplBlock>& blocks, int32_t holder,
                                 void (*retype)(blockfix::ShapedBlocks&) = nullptr) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  auto run = std::make_unique<Run>();
  run->blocks = static_cast<int32_t>(blocks.size());
  const std::vector<int32_t> holders(blocks.size(), holder);
  run->shaped = blockfix::ShapeBlocks(blocks, holders);
  if (retype) retype(run->shaped);
  run->driver = std::make_unique<blockfix::Driver>();
  testkit::ErrorCapture errors;
  if (!run->driver->LoadBlock(run->shaped.rows, run->shaped.decls)) {
    std::fprintf(stderr, "%s: the shaped blocks do not load\n", name);
    std::exit(1);
  }
  run->driver->Create();
  run->driver->Frames(2);
  run->errors = static_cast<int32_t>(errors.Codes().size());
  // Named, so that a shaped block that trips a check can be found.
  for (int32_t code : errors.Codes()) std::fprintf(stderr, "%s: runtime error %d at set-up\n", name, code);
  return run;
}

inline void Passes(const Run& run) {
  for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 1);
}

inline void Counters(benchmark::State& state, const Run& run) {
  state.counters["blocks"] = run.blocks;
  state.counters["buttons"] = static_cast<double>(run.shaped.buttons);
  state.counters["elements"] = static_cast<double>(run.shaped.elements);
  state.counters["refused_tables"] = run.shaped.refused;
  state.counters["runtime_errors_at_setup"] = run.errors;
  state.counters["tick_percent"] = benchmark::Counter(
      kTickMicros * 1e-6 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace blockbench
