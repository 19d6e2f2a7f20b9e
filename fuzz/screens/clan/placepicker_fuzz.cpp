// Fuzzes the place picker's list build: region and location tables and a filter text from
// the input; every entry must name a filled row of its own table, regions before
// locations, any place only first.
// Input: the filter text up to the first newline, then a document whose "ClanRegions" and
// "ClanLocations" tables are loaded as the clan tables.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "gui/gametext.h"
#include "screens/clan/picker.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string> g_texts;
std::vector<const char*> g_textPtrs;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  g_texts.assign(10000, "");
  for (const auto& [id, text] : datawriter::ClanTexts()) g_texts[static_cast<size_t>(id)] = text;
  for (const std::string& t : g_texts) g_textPtrs.push_back(t.c_str());
  tvLocalizedTexts = {g_textPtrs.data(), static_cast<int32_t>(g_textPtrs.size())};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t line = input.find('\n');
  const std::string filter = input.substr(0, std::min<size_t>(line, 255));
  const std::string doc = line == std::string::npos ? std::string() : input.substr(line + 1);
  tvClanTables_Reset();
  if (tvDoc_LoadText(0, doc.c_str()) == 1) {
    LoadClanTables();
    tvDoc_Close(0);
  }
  const auto regions = ClanRegionRows();
  const auto locations = ClanLocationRows();
  std::vector<clanpicker::Entry> entries;
  for (bool anyPlace : {false, true}) {
    const int32_t regionCount = clanpicker::BuildEntries(filter.c_str(), anyPlace, entries);
    if (regionCount < 0 || regionCount > static_cast<int32_t>(entries.size())) __builtin_trap();
    for (size_t i = 0; i < entries.size(); ++i) {
      const clanpicker::Entry e = entries[i];
      const auto at = static_cast<size_t>(e.id);
      const bool inRegions = i >= (anyPlace ? 1u : 0u) && i < static_cast<size_t>(regionCount) + (anyPlace ? 1 : 0);
      if (e.kind == clanpicker::kAnyPlace) {
        if (!anyPlace || i != 0 || e.id != 0) __builtin_trap();
      } else if (e.kind == clanpicker::kRegion) {
        if (!inRegions || e.id < 1 || at >= regions.size() || regions[at].textId <= 0) __builtin_trap();
      } else if (e.kind == clanpicker::kLocation) {
        if (inRegions || e.id < 1 || at >= locations.size() || locations[at].textId <= 0) __builtin_trap();
      } else {
        __builtin_trap();
      }
    }
  }
  return 0;
}
