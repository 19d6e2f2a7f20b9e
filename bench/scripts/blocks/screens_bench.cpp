// The match layer's element blocks and the match notices block as the game installs
// them, over whatever tables they have, every object shown: the input and the update
// pass of a still frame (no gate open) and of a re-show frame (every gate open: every
// button's changed word and every element's shown-again word set between the passes),
// read against the 16,667 µs tick. The objects are shaped from the rows alone.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"
#include "gui/objrecord.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/match/matchblocks.h"
#include "scripts/social/social.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kSbTickMicros = 16667.0;
// The match layer and the notices stand in two trees, as in the game; the holders take
// ids below each that no block and no fixed object uses.
constexpr int32_t kSbMatchHolder = 3100, kSbNoticesHolder = 37600;

struct SbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  std::vector<int32_t*> buttons, elements;
  int32_t errors = 0;
};

SbSetUp& SbBlocks() {
  static SbSetUp s = [] {
    SbSetUp set;
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The match layer's blocks (the chat corner and clan chat window included), then the notices.
    std::vector<TplBlock> blocks(MatchBlocks().begin(), MatchBlocks().end());
    blocks.insert(blocks.end(), SocialBlocks().begin(), SocialBlocks().end());
    std::vector<int32_t> holders(blocks.size(), kSbMatchHolder);
    for (const TplBlock& b : DialogBlocks()) {
      if (b.first != 37616) continue;
      blocks.push_back(b);
      holders.push_back(kSbNoticesHolder);
    }
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    // The layered path projections whose alpha the putt panel's read-outs show.
    for (int32_t layered : {38217, 38219}) set.shaped.rows.push_back({layered, kObjMaterial, 0});
    set.driver = std::make_unique<blockfix::Driver>();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) {
      std::fprintf(stderr, "screens bench: the shaped blocks do not load\n");
      abort();
    }
    set.driver->Create();
    set.driver->Frames(2);
    for (const blockfix::ObjectRow& r : set.shaped.rows) {
      if (r.role == blockfix::Role::kPlain) continue;
      int32_t* w = blockfix::Driver::Words(r.id);
      if (w) (r.role == blockfix::Role::kButton ? set.buttons : set.elements).push_back(w);
    }
    set.errors = static_cast<int32_t>(errors.Codes().size());
    return set;
  }();
  return s;
}

void SbCounters(benchmark::State& state, const SbSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  // Share of the tick in percent, from the mean time of one iteration (printed with the
  // unit of an inverted rate, "s").
  state.counters["tick_percent"] = benchmark::Counter(kSbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// The two passes over every top tree, as the game step runs them, the screen's turn between.
void SbPasses(const SbSetUp& s, bool reshow) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  if (reshow) {
    for (int32_t* w : s.buttons) w[kBtnChanged] = 1;
    for (int32_t* w : s.elements) w[kCtlBecameShown] = 1;
  }
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_MatchBlocksStillFrame(benchmark::State& state) {
  SbSetUp& s = SbBlocks();
  for (auto _ : state) SbPasses(s, false);
  SbCounters(state, s);
}
BENCHMARK(BM_MatchBlocksStillFrame)->Unit(benchmark::kMicrosecond);

void BM_MatchBlocksReshowFrame(benchmark::State& state) {
  SbSetUp& s = SbBlocks();
  for (auto _ : state) SbPasses(s, true);
  SbCounters(state, s);
}
BENCHMARK(BM_MatchBlocksReshowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
