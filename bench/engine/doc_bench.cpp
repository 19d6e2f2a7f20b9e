// The document store's JSON load against a SIMD DOM parser on the same texts: a
// reply-sized text (~20 KB, compact, as the backend sends it) and a mainFile-sized one
// (~2 MB of indented configuration tables). Both sides parse a fresh copy each time; the
// other parser reuses its buffers, the store allocates its text copy and node runs.
#include "engine/doc.h"
#include "engine/mem.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#ifdef TV_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include <cstdio>
#include <random>
#include <string>

namespace {

void Init() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    return true;
  }();
  (void)done;
}

// 32-bit draws, so that they print with %u.
struct Rng {
  std::mt19937 gen;
  explicit Rng(uint32_t seed) : gen(seed) {}
  unsigned operator()() { return static_cast<unsigned>(gen()); }
};

std::string Name(Rng& rng, const char* stem) {
  static const char* const kTails[] = {"", " Pro", " \\\"Gold\\\"", " caf\xC3\xA9", " XL", " \\u00e9t\xC3\xA9"};
  return std::string(stem) + " " + std::to_string(rng() % 1000) + kTails[rng() % 6];
}

// Indented tables of records, as configuration files are written by hand.
std::string MainFileText(size_t target) {
  Rng rng(20240607);
  static const char* const kTables[] = {"clubs", "balls", "surfaces", "holes", "courses", "tours", "trophies",
                                        "badges", "divisions", "chests", "payments", "achievements"};
  std::string s = "{\n";
  int id = 1;
  for (int round = 0; s.size() < target; ++round) {
    for (const char* table : kTables) {
      if (s.size() > 2) s += ",\n";
      s += "  \"" + std::string(table) + std::to_string(round) + "\": [\n";
      for (int r = 0; r < 40; ++r, ++id) {
        char rec[1024];
        snprintf(rec, sizeof rec,
                 "    {\n      \"id\": %d,\n      \"name\": \"%s\",\n      \"power\": %.3f,\n"
                 "      \"accuracy\": %u,\n      \"unlocked\": %s,\n      \"price\": {\"coins\": %u, \"gems\": %u},\n"
                 "      \"levels\": [%u, %u, %u, %u, %u, %u, %u, %u],\n      \"texture\": \"mdl/textures/%s_%02u.png\"\n    }%s\n",
                 id, Name(rng, table).c_str(), (rng() % 100000) / 7.0, rng() % 100, rng() % 2 ? "true" : "false",
                 rng() % 50000, rng() % 500, rng() % 9, rng() % 99, rng() % 999, rng() % 9999, rng() % 99999,
                 rng() % 9, rng() % 99, rng() % 999, table, rng() % 32, r + 1 < 40 ? "," : "");
        s += rec;
      }
      s += "  ]";
    }
  }
  return s + "\n}\n";
}

// A compact reply: a leaderboard and a few small calls.
std::string ReplyText(size_t target) {
  Rng rng(77);
  std::string s = "{\"Data\":[{\"Id\":12,\"Status\":200,\"Reply\":{\"Leaderboard\":[";
  for (int rank = 1; s.size() < target - 200; ++rank) {
    char rec[512];
    snprintf(rec, sizeof rec,
             "%s{\"Rank\":%d,\"PlayerId\":\"%08x-%04x\",\"Name\":\"%s\",\"Score\":%u,\"Trophies\":%u,"
             "\"Clan\":{\"Id\":%u,\"Name\":\"%s\",\"Badge\":[%u,%u,%u]},\"Online\":%s}",
             rank > 1 ? "," : "", rank, static_cast<unsigned>(rng()), static_cast<unsigned>(rng() % 65536),
             Name(rng, "Player").c_str(), rng() % 100000, rng() % 5000, rng() % 9999, Name(rng, "Clan").c_str(),
             rng() % 40, rng() % 40, rng() % 40, rng() % 2 ? "true" : "false");
    s += rec;
  }
  return s + "]}},{\"Id\":13,\"Status\":200,\"Reply\":{}}],\"Time\":1717750000,\"GlobalTimestamp\":4711}";
}

const std::string& Text(int which) {
  static const std::string reply = ReplyText(20 * 1024);
  static const std::string mainFile = MainFileText(2 * 1024 * 1024);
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

#ifdef TV_HAVE_SIMDJSON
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
#endif

}  // namespace
