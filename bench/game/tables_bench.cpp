// Loading the configuration tables from a 2 MB "mainFile.txt" (LoadGameDataTables, the
// document parse included) beside the document store's parse alone and simdjson's DOM
// parse of the same bytes.
#include "datawriter/datawriter.h"

#include "engine/doc.h"
#include "game/data/gamedata.h"
#include "game/data/loadtables.h"
#include "gui/str.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fstream>
#include <string>

namespace {

// Generated on the first call and kept, so the three benchmarks read the same bytes of about 2 MB.
const std::string& TablesBenchText() {
  static const std::string text = datawriter::LargeMainFile(2u << 20);
  return text;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// the engine and the string heap are set up once per process.
void TablesBenchInit() {
  static bool done = false;
  if (done) return;
  done = true;
  testkit::InitEngineServices(256u << 20);
  tvStr_CreateHeap();
}

void BM_LoadGameDataTables2MB(benchmark::State& state) {
  TablesBenchInit();
  testkit::SandboxFolders folders;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the first load reads it. The folders object must outlive the loop.
  std::ofstream(folders.documents / "mainFile.txt") << TablesBenchText();
  for (auto _ : state) {
    LoadGameDataTables();
    benchmark::DoNotOptimize(tvGameData.settings.count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TablesBenchText().size()));
  tvGameData_Reset();
}
BENCHMARK(BM_LoadGameDataTables2MB)->Unit(benchmark::kMillisecond);

void BM_DocumentParse2MB(benchmark::State& state) {
  TablesBenchInit();
  for (auto _ : state) {
    // Slot 0 is closed again in each pass, so the time covers the close as well as the parse.
    benchmark::DoNotOptimize(tvDoc_LoadText(0, TablesBenchText().c_str()));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TablesBenchText().size()));
}
BENCHMARK(BM_DocumentParse2MB)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomParse2MB(benchmark::State& state) {
  // The parser stays outside the loop so that its buffers are reused, and the padded copy simdjson
  // needs is also made before timing starts.
  simdjson::dom::parser parser;
  simdjson::padded_string padded(TablesBenchText());
  for (auto _ : state) {
    simdjson::dom::element doc;
    benchmark::DoNotOptimize(parser.parse(padded).get(doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TablesBenchText().size()));
}
BENCHMARK(BM_SimdjsonDomParse2MB)->Unit(benchmark::kMillisecond);

}  // namespace
