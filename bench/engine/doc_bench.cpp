// The document store's JSON load against a SIMD DOM parser on the same texts: a
// reply-sized text (~20 KB, compact, as the backend sends it) and a mainFile-sized one
// (~2 MB of indented configuration tables). Both sides parse a fresh copy each time; the
// other parser reuses its buffers, the store allocates its text copy and node runs.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <simdjson.h>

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

void DocStore(benchmark::State& state) {
  Init();
  const std::string& text = Text(static_cast<int>(state.range(0)));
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
}
BENCHMARK(DocStore)->ArgName("mainFile")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void SimdDom(benchmark::State& state) {
  const std::string& text = Text(static_cast<int>(state.range(0)));
  simdjson::dom::parser parser;
  simdjson::padded_string padded(text);
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(SimdDom)->ArgName("mainFile")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
