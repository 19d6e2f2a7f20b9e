// The whole table load (LoadGameDataTables: file read, parse and every loader) on a 2 MB
// "mainFile.txt" of the game's own tables, against the document store's parse alone and
// a SIMD DOM parse of the same bytes. The loaders should add at most half again to the
// store's parse.
#include "engine/doc.h"
#include "game/data/loadtables.h"
#include "engine/str.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A column's name and what it holds: 'i' int, 'f' float, 's' text, 'h' colour, 'l' int list,
// 'c' a small int (a channel, a bag slot).
struct BenchColumn {
  // Written as the JSON key of the value in each row of the table.
  const char* name;
  char kind;
};
// One array of the main file: its key, its weight in the mix and the columns each row carries
// after its id.
struct BenchTable {
  const char* key;
  // Rows added on each pass over the tables, which sets the table's share of the text: ClubData
  // gets 60 rows for each one of ClubType.
  int rowsPerRound;
  std::vector<BenchColumn> columns;
};

// Built on the first call and kept, so the returned reference stays good for the whole run. The
// order here is the order of the arrays in the text.
const std::vector<BenchTable>& BenchTables() {
  static const std::vector<BenchTable> tables = {
      {"Tour", 2, {{"Name", 's'}, {"TextId", 'i'}, {"Course1", 'i'}, {"Course2", 'i'}, {"Course3", 'i'},
                   {"WageringTier", 'i'}, {"EntryFee", 'i'}, {"Prize", 'i'}, {"MinWind", 'i'}, {"MaxWind", 'i'},
                   {"Icon", 's'}, {"Background", 's'}, {"ProductionEnabled", 'i'}, {"TrophiesToUnlock", 'i'},
                   {"TabFontColour", 'h'}}},
      {"Tournament", 8, {{"Name", 's'}, {"TextId", 'i'}, {"Tour", 'i'}, {"Difficulty", 'i'}, {"TournamentType", 'i'},
                         {"EntryRequirementMin", 'i'}, {"DivisionDisplayPath", 's'}}},
      {"TournamentStage", 4, {{"Name", 's'}, {"TextId", 'i'}, {"ParentRoundId", 'i'}, {"RoundDuration", 'i'},
                              {"NumberOfRounds", 'i'}, {"PromotionCoefficient", 'f'}, {"TournamentType", 'i'}}},
      {"TournamentType", 1, {{"Name", 's'}, {"enabled", 'i'}, {"channel", 'c'}, {"priority", 'i'}, {"ClanSeason", 'l'}}},
      {"Hole", 10, {{"Name", 's'}, {"LibraryPath", 's'}, {"SkyBox", 's'}, {"Par", 'i'}, {"FogColour", 'h'},
                    {"FogStartDistance", 'f'}, {"FogEndDistance", 'f'}, {"MiniMapPath", 's'}, {"GoldenShotFree", 'i'},
                    {"GoldenShotMinWind", 'i'}, {"GoldenShotMaxWind", 'i'}}},
      {"ClubType", 1, {{"ShortName", 'i'}, {"MinRange", 'f'}, {"MaxRange", 'f'}, {"BagSlot", 'c'}, {"Enabled", 'i'}}},
      {"Club", 6, {{"TextId", 'i'}, {"ClubType", 'i'}, {"Enabled", 'i'}, {"Rarity", 'i'}, {"BallPathColour", 'h'},
                   {"Icon", 's'}}},
      {"ClubData", 60, {{"Club", 'i'}, {"ClubUpgradeLevel", 'i'}, {"Accuracy", 'i'}, {"LoftAngle", 'f'},
                        {"ClubPower", 'f'}, {"OverPowerMeters", 'f'}, {"DefaultArcAngle", 'f'}, {"MaxSpin", 'f'},
                        {"MinSpin", 'f'}, {"NeedleSpeedMod", 'f'}, {"SecondaryAttribute1", 'i'}, {"Curve", 'f'}}},
      {"Ball", 3, {{"TextId", 'i'}, {"Enabled", 'i'}, {"Rarity", 'i'}, {"Description", 's'}, {"ModelPath", 's'},
                   {"Icon", 's'}, {"BallVFXId", 'i'}}},
      {"Trophies", 1, {{"MaxTrophyCount", 'i'}, {"GoldBoxType", 'i'}, {"PlayerLevel", 'i'}}},
      {"Tip", 4, {{"gametextid", 'f'}, {"Image", 's'}}},
      {"Payments", 1, {{"Name", 's'}, {"ProductId", 's'}, {"Coins", 'i'}, {"Gems", 'i'}, {"Icon", 's'}, {"BundleID", 'i'}}},
      {"StoreCardPurchasePrice", 1, {{"Common", 'i'}, {"NewCommon", 'i'}, {"Rare", 'i'}, {"Epic", 'i'}}},
      {"Bundle", 10, {{"Name", 's'}, {"TourLevel", 'i'}, {"EpochStart", 'i'}, {"EpochEnd", 'i'}, {"BundleIcon", 's'},
                      {"TextId", 'i'}, {"BundleBackgroundPath", 's'}, {"BundleLogoPath", 's'},
                      {"BundleDisplayDuration", 'i'}, {"Group", 'i'}}},
      {"BundleItem", 30, {{"bundleID", 'i'}, {"BoxId", 'i'}, {"BoxIdMax", 'i'}, {"Coins", 'i'}, {"Ball", 'i'},
                          {"Icon", 's'}}},
      {"Achievement", 8, {{"GroupId", 'i'}, {"TextId", 'i'}, {"Requirements", 'i'}, {"Rewards", 'i'}, {"GCid", 's'},
                          {"GoogleID", 's'}, {"Icon", 's'}}},
      {"Course", 2, {{"Name", 's'}, {"Hole1", 'i'}, {"Hole2", 'i'}, {"Hole3", 'i'}, {"BundleId", 'i'}}},
      {"Settings", 2, {{"Value", 'f'}}},
      {"Divisions", 1, {{"Name", 'i'}, {"DivisionOrder", 'i'}, {"PromotionCoefficient", 'f'}, {"Icon", 's'}}},
      {"GiftHub", 1, {{"Priority", 'i'}, {"Live", 'i'}}},
      {"telephoneCodes", 5, {{"CountryCode", 's'}, {"Phone", 's'}}},
      {"LayoutMods", 10, {{"ObjectTypeID", 'i'}, {"TournamentType", 'i'}, {"PosXY", 'l'}, {"scale", 'f'},
                          {"Filepath", 's'}}},
  };
  return tables;
}

// Rounds of every table until the text reaches the size; ids run 1, 2, ... per table.
std::string BenchMainFile(size_t target) {
  // The seed is fixed and the standard defines the generator's sequence, so every run builds the
  // same text and timings of different runs can be compared.
  std::mt19937 rng(4242);
  const auto& tables = BenchTables();
  // Rounds go through all tables in turn, but each table has to end up as one array, so its rows
  // gather in a body of their own until the end.
  std::vector<std::string> bodies(tables.size());
  std::vector<int> ids(tables.size(), 0);
  size_t size = 0;
  // The size is checked only between rounds, so the last round runs to its end and the text ends
  // somewhat over the target. A target of 0 leaves every array empty.
  while (size < target) {
    for (size_t t = 0; t < tables.size(); ++t) {
      for (int r = 0; r < tables[t].rowsPerRound; ++r) {
        // The first row of a body takes no comma before it, which keeps the array valid JSON. The
        // id is raised before use, so the first row of each table gets id 1.
        std::string row = std::string(bodies[t].empty() ? "\n    " : ",\n    ") + "{\"id\": " + std::to_string(++ids[t]);
        for (const BenchColumn& c : tables[t].columns) {
          row += ", \"" + std::string(c.name) + "\": ";
          // One number is drawn per column whatever its kind, so changing a column's kind leaves
          // the values of the others as they were. The generator gives 32-bit values, so the cast
          // loses nothing.
          unsigned v = static_cast<unsigned>(rng());
          // There is no default: a kind without a case here would write a key with no value and
          // break the whole text.
          switch (c.kind) {
            case 'i': row += std::to_string(v % 5000); break;
            case 'c': row += std::to_string(v % 4); break;
            // Steps of 1/64 (0.015625) need at most the six decimals that to_string prints, so the
            // text holds the exact value: 99999 gives 1562.484375, the largest.
            case 'f': row += std::to_string((v % 100000) / 64.0); break;
            // At most 997 different texts per column, none with a character that JSON would need
            // escaped. In the Icon column a remainder of 12 gives files/Icon/item_12.png.
            case 's': row += "\"files/" + std::string(c.name) + "/item_" + std::to_string(v % 997) + ".png\""; break;
            // The sum stays within 100000 to 899999, so there are six digits after the FF and
            // eight in all: 4242 gives FF104242.
            case 'h': row += "\"FF" + std::to_string(100000 + v % 800000) + "\""; break;
            // A list is one quoted text of two numbers with a comma between, such as 17,5, not a
            // JSON array.
            case 'l': row += "\"" + std::to_string(v % 90) + "," + std::to_string(v % 70) + "\""; break;
          }
        }
        row += "}";
        // Counts the rows alone; the keys and brackets added at the end come on top of the target.
        size += row.size();
        bodies[t] += row;
      }
    }
  }
  std::string s = "{";
  for (size_t t = 0; t < tables.size(); ++t)
    s += std::string(t ? ",\n" : "\n") + "  \"" + tables[t].key + "\": [" + bodies[t] + "\n  ]";
  return s + "\n}\n";
}

// Keeps the sandbox folders together with the text written into them, so that the parse benchmarks
// read from memory the same bytes that the whole load reads from disk.
struct BenchFiles {
  testkit::SandboxFolders folders;
  std::string mainFile;
};

// Set up on the first call, so any one benchmark can be run alone through a filter and the later
// ones share the same files.
BenchFiles& Files() {
  static std::unique_ptr<BenchFiles> files = [] {
    testkit::InitEngineServices(256u << 20);
    tvStr_CreateHeap();
    auto f = std::make_unique<BenchFiles>();
    f->mainFile = BenchMainFile(2u << 20);
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before any load opens it. Binary mode keeps each line break one byte, so the file's length
    // equals mainFile.size().
    std::ofstream(f->folders.documents / "mainFile.txt", std::ios::binary) << f->mainFile;
    std::ofstream(f->folders.documents / "language.txt") << R"({"T":[{"id":1,"Name":"one"}]})";
    return f;
  }();
  return *files;
}

void LoadTablesWhole(benchmark::State& state) {
  // Called ahead of the loop, so building and writing the text is not timed.
  const BenchFiles& f = Files();
  for (auto _ : state) LoadGameDataTables();
  // Iterations times the text's length gives a rate in bytes per second, worked out alike in both
  // parse benchmarks, so the three rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.mainFile.size()));
  state.counters["bytes"] = static_cast<double>(f.mainFile.size());
}
BENCHMARK(LoadTablesWhole)->Unit(benchmark::kMicrosecond);

void LoadTablesStoreParse(benchmark::State& state) {
  const BenchFiles& f = Files();
  // As the load uses the store: a fresh parse into a closed slot, closed again after.
  for (auto _ : state) {
    if (!tvDoc_LoadText(0, f.mainFile.c_str())) state.SkipWithError("parse failed");
    // Using the node count keeps the compiler from dropping the parse's result as unread.
    benchmark::DoNotOptimize(tvDoc_NodeCount(0));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.mainFile.size()));
}
BENCHMARK(LoadTablesStoreParse)->Unit(benchmark::kMicrosecond);

// The loaders alone, over the parsed document.
void LoadTablesLoadersOnly(benchmark::State& state) {
  const BenchFiles& f = Files();
  // Parsed once outside the timing and left open in slot 0 for all iterations. After a failed
  // parse the skip makes the loop run zero times, so the loaders are not run.
  if (!tvDoc_LoadText(0, f.mainFile.c_str())) state.SkipWithError("parse failed");
  for (auto _ : state) LoadMainFileTables();
  tvDoc_Close(0);
}
BENCHMARK(LoadTablesLoadersOnly)->Unit(benchmark::kMicrosecond);

void LoadTablesSimdDom(benchmark::State& state) {
  const BenchFiles& f = Files();
  // One parser serves every iteration, so its buffers are allocated by the first parse and reused
  // after it.
  simdjson::dom::parser parser;
  // simdjson may read past the end of its input and needs spare bytes there; this padded copy is
  // made once, before the timing.
  simdjson::padded_string padded(f.mainFile);
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.mainFile.size()));
}
BENCHMARK(LoadTablesSimdDom)->Unit(benchmark::kMicrosecond);

}  // namespace
