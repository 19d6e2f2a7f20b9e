// The document store's JSON load against a SIMD DOM parser on the same texts: a
// reply-sized text (~20 KB, compact, as the backend sends it) and a mainFile-sized one
// (~2 MB of indented configuration tables). Both sides parse a fresh copy each time; the
// other parser reuses its buffers, the store allocates its text copy and node runs. Each
// side runs at 128 and 256 bits, so that the ratios hold the vector width equal.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstring>
#include <string>

namespace {

void Init() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    return true;
  }();
  (void)done;
}

const std::string& Text(int which) {
  static const std::string reply = datawriter::CompactReply(20 * 1024);
  static const std::string mainFile = datawriter::IndentedRecords(2 * 1024 * 1024);
  return which == 0 ? reply : mainFile;
}

// The second argument is the scan width in bits (0: the widest the machine has).
void DocStore(benchmark::State& state) {
  Init();
  const std::string& text = Text(static_cast<int>(state.range(0)));
  const auto scan = static_cast<DocScan>(state.range(1));
  if (!tvDoc_ForceScan(scan)) {
    state.SkipWithError("scan width not on this machine");
    return;
  }
  int32_t nodes = 0;
  int32_t blocksBefore = tvMem_Totals().systemBlocks;
  for (auto _ : state) {
    if (!tvDoc_LoadText(0, text.c_str())) state.SkipWithError("parse failed");
    nodes = tvDoc_NodeCount(0);
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = nodes;
  // Blocks held by the loaded document: its text and its node runs, never one per node.
  state.counters["blocks"] = tvMem_Totals().systemBlocks - blocksBefore;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  tvDoc_Close(0);
  tvDoc_ForceScan(DocScan::Best);
}
BENCHMARK(DocStore)
    ->ArgNames({"mainFile", "bits"})
    ->ArgsProduct({{0, 1}, {128, 256}})
    ->Unit(benchmark::kMicrosecond);

// The store parsing a buffer of the caller's in place: the copy into the buffer, which a
// caller that owns its text does not make, is outside the timing.
void DocStoreInPlace(benchmark::State& state) {
  Init();
  const std::string& text = Text(static_cast<int>(state.range(0)));
  const auto scan = static_cast<DocScan>(state.range(1));
  if (!tvDoc_ForceScan(scan)) {
    state.SkipWithError("scan width not on this machine");
    return;
  }
  std::string buffer(text.size() + 4, '\0');
  for (auto _ : state) {
    state.PauseTiming();
    memcpy(buffer.data(), text.data(), text.size() + 1);
    state.ResumeTiming();
    if (!tvDoc_LoadInPlace(0, buffer.data(), text.size())) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(tvDoc_NodeCount(0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  tvDoc_Close(0);
  tvDoc_ForceScan(DocScan::Best);
}
BENCHMARK(DocStoreInPlace)
    ->ArgNames({"mainFile", "bits"})
    ->ArgsProduct({{0, 1}, {128, 256}})
    ->Unit(benchmark::kMicrosecond);

// The other parser held to one of its kernels: 128 bits is its "westmere" one, 256 bits its
// "haswell" one, 0 the one it picks for the machine.
void SimdDom(benchmark::State& state) {
  const std::string& text = Text(static_cast<int>(state.range(0)));
  const char* name = state.range(1) == 128 ? "westmere" : state.range(1) == 256 ? "haswell" : nullptr;
  const simdjson::implementation* before = simdjson::get_active_implementation();
  if (name) {
    const simdjson::implementation* impl = simdjson::get_available_implementations()[name];
    if (!impl || !impl->supported_by_runtime_system()) {
      state.SkipWithError("kernel not on this machine");
      return;
    }
    simdjson::get_active_implementation() = impl;
  }
  {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    for (auto _ : state) {
      simdjson::dom::element doc;
      if (parser.parse(padded).get(doc)) state.SkipWithError("parse failed");
      benchmark::DoNotOptimize(doc);
    }
    state.SetLabel(simdjson::get_active_implementation()->name());
  }
  simdjson::get_active_implementation() = before;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(SimdDom)
    ->ArgNames({"mainFile", "bits"})
    ->ArgsProduct({{0, 1}, {0, 128, 256}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
