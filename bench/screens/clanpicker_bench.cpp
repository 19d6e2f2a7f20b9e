// The place picker's list build over 250 locations (sorted by localized name, filtered)
// against the standard library's sort of the same names; the build should stay within
// twice the sort.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "gui/gametext.h"
#include "screens/clan/picker.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

namespace {
// Text ids follow one another from the base: regions 1 to 6 take 1001 to 1006, and locations 1 to
// 250 take 1007 to 1256.
constexpr int32_t kLocations = 250, kRegions = 6, kTextBase = 1000;

std::vector<std::string> g_texts;
// These point into the strings of g_texts, which must not be resized or reassigned while the
// pointers are in use.
std::vector<const char*> g_textPtrs;

// Names in a scrambled order and mixed case, so that the sort has work.
std::string PlaceName(int32_t i) {
  // Unsigned multiplication wraps, which scatters neighbouring numbers. For i = 1, h % 26 is 3 and
  // (h >> 3) % 26 is 10, so the name starts "Dk". The number at the end keeps names distinct even
  // where the letters agree.
  const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  std::string name;
  for (int k = 0; k < 8; ++k) name += static_cast<char>((k == 0 ? 'A' : 'a') + (h >> (k * 3)) % 26);
  return name + " " + std::to_string(i);
}

bool Setup() {
  static bool done = false;
  if (done) return true;
  testkit::InitEngineServices();
  datawriter::Table regions{"ClanRegions", {}}, locations{"ClanLocations", {}};
  // The extra one makes the highest id, 1256, a valid index into 1257 texts. Ids without a place
  // stay empty.
  g_texts.assign(kTextBase + kRegions + kLocations + 1, "");
  for (int32_t r = 1; r <= kRegions; ++r) {
    g_texts[static_cast<size_t>(kTextBase + r)] = PlaceName(1000 + r);
    regions.rows.push_back(datawriter::MakeRow(r, {{"TextId", datawriter::Int(kTextBase + r)},
                                                   {"Flag", datawriter::Text("flag_region")}}));
  }
  for (int32_t l = 1; l <= kLocations; ++l) {
    const int32_t text = kTextBase + kRegions + l;
    g_texts[static_cast<size_t>(text)] = PlaceName(l);
    locations.rows.push_back(datawriter::MakeRow(
        l, {{"TextId", datawriter::Int(text)}, {"Region", datawriter::Int(1 + l % kRegions)},
            {"Enabled", datawriter::Int(1)}, {"Flag", datawriter::Text("flag_place")},
            {"Abbreviation", datawriter::Text(l % 3 ? "AB" : "")}}));
  }
  // Pointers are taken only after the last name is assigned, since an assignment can move a
  // string's characters.
  for (const std::string& t : g_texts) g_textPtrs.push_back(t.c_str());
  tvLocalizedTexts = {g_textPtrs.data(), static_cast<int32_t>(g_textPtrs.size())};
  const std::string file = datawriter::Write({regions, locations});
  if (!tvDoc_LoadText(0, file.c_str())) return false;
  LoadClanTables();
  tvDoc_Close(0);
  done = static_cast<int32_t>(ClanLocationRows().size()) > kLocations;
  return done;
}

void BM_PickerBuild(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the tables did not load");
    return;
  }
  std::vector<clanpicker::Entry> out;
  for (auto _ : state) {
    clanpicker::BuildEntries("", true, out);
    benchmark::DoNotOptimize(out.data());
  }
  // One entry beyond the 6 regions and 250 locations is expected, 257 in all. The vector is
  // reused, so this also shows that passes do not pile up.
  if (out.size() != static_cast<size_t>(1 + kRegions + kLocations)) state.SkipWithError("not every place listed");
}
BENCHMARK(BM_PickerBuild);

// The same keys (region and location names with their ids) sorted the same way.
void BM_StdSortOfTheKeys(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the tables did not load");
    return;
  }
  std::vector<std::pair<const char*, int32_t>> keys;
  for (auto _ : state) {
    // Clearing keeps the capacity, so only the first pass pays for growing the vector; refilling
    // it is timed with the sort.
    keys.clear();
    for (int32_t r = 1; r <= kRegions; ++r) keys.emplace_back(g_textPtrs[static_cast<size_t>(kTextBase + r)], r);
    for (int32_t l = 1; l <= kLocations; ++l)
      keys.emplace_back(g_textPtrs[static_cast<size_t>(kTextBase + kRegions + l)], l);
    const auto byName = [](const auto& a, const auto& b) { return strcasecmp(a.first, b.first) < 0; };
    // Regions and locations are sorted as separate ranges, which keeps the six regions in front
    // whatever their names.
    std::sort(keys.begin(), keys.begin() + kRegions, byName);
    std::sort(keys.begin() + kRegions, keys.end(), byName);
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_StdSortOfTheKeys);
}  // namespace
