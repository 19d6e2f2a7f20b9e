// Handler dispatch: enter, state access and leave through the handler table.
#include "engine/globals.h"
#include "engine/handler.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Sizes the declarations, the id list and the child entries alike, and both benchmarks scale their
// counts by it, so changing it keeps the per-call figures comparable.
constexpr int32_t kHandlers = 20000;

// tvHandler_State takes no id, so the state has to be fetched between the Enter and the Leave. The
// increment makes each call really read and write its state.
void Element(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* s = tvHandler_State();
  s[0] += 1;
  tvHandler_Leave();
}

struct World {
  std::vector<HandlerDecl> decls;
  std::vector<int32_t> ids;
  World() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    for (int32_t id = 1; id <= kHandlers; ++id) {
      decls.push_back(HandlerDecl{id, Element, nullptr, 16});
      ids.push_back(id);
    }
    // The catalogue receives a pointer into decls, so the vector is filled completely first: a
    // later push_back could move its storage.
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    guiwriter::Definition d;
    d.Add(1, -1);
    for (int32_t id = 1; id <= kHandlers; ++id) d.Add(1, 0);
    testkit::LoadGui(d.Build());
    tvGlobals_Reset();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_RunList(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) tvHandler_RunList(w.ids.data(), kHandlers);
  state.SetItemsProcessed(state.iterations() * kHandlers);
  // Rate plus invert yields elapsed seconds per call: 100 iterations make 2,000,000 calls, and
  // 0.05 s for them gives 25e-9.
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHandlers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunList);

// Makes one engine call per id, where BM_RunList hands over the whole array once; the ids and
// their order are the same, so the two figures compare directly.
void BM_CallById(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state)
    for (int32_t id : w.ids) tvHandler_CallById(id);
  state.SetItemsProcessed(state.iterations() * kHandlers);
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHandlers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallById);

}  // namespace
