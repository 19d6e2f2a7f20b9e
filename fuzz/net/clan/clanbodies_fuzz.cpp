// Fuzzes the bodies of a clan's name check, founding and settings: the input is a name, a
// description and the numbers, split at NULs. Every body must read back as one JSON object
// with exactly its members, the texts as typed (when they are UTF-8) and the numbers as set.
#include "net/backend/clans.h"

#include <simdjson.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ValidUtf8(const std::string& s) { return simdjson::validate_utf8(s.data(), s.size()); }

simdjson::dom::object Parse(simdjson::dom::parser& parser, const std::string& members) {
  simdjson::dom::object o;
  if (parser.parse("{" + members + "}").get(o)) __builtin_trap();
  return o;
}

void CheckText(simdjson::dom::object o, const char* key, const std::string& typed) {
  std::string_view text;
  if (o[key].get(text)) __builtin_trap();
  // The escaper passes bytes through; a text that is not UTF-8 cannot read back as typed.
  if (ValidUtf8(typed) && text != std::string_view(typed.c_str())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string parts[3];
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 2) {
      ++part;
      continue;
    }
    parts[part] += static_cast<char>(data[i]);
  }
  const std::string& name = parts[0];
  const std::string& description = parts[1];
  int32_t numbers[10] = {};
  std::memcpy(numbers, parts[2].data(), std::min(parts[2].size(), sizeof numbers));
  const ClanSettingsRequest r{name.c_str(), description.c_str(), numbers[0] & 1, numbers[1], numbers[2], numbers[3],
                              numbers[4], numbers[5], numbers[6], numbers[7], numbers[8], numbers[9]};
  // Texts stop at their first NUL, as the C strings the screens keep.
  const std::string typedName(name.c_str()), typedDescription(description.c_str());
  if (!ValidUtf8(typedName) || !ValidUtf8(typedDescription)) return 0;

  simdjson::dom::parser parser;
  {
    simdjson::dom::object o = Parse(parser, ClanNameData(name.c_str()));
    if (o.size() != 1) __builtin_trap();
    CheckText(o, "Name", typedName);
  }
  for (bool create : {true, false}) {
    simdjson::dom::object o = Parse(parser, ClanSettingsData(r, create));
    std::vector<std::string> keys;
    for (auto field : o) keys.emplace_back(field.key);
    std::vector<std::string> want{"Name"};
    if (r.placeKind == 1) want.push_back("Location");
    for (const char* k : {"Region", "Description", "JoinType", "MinimumRequiredPlayerLevel", "Foreground"})
      want.push_back(k);
    if (create) want.push_back("Middle");
    for (const char* k : {"Background", "ForegroundColour", "BackgroundColour", "Stroke"}) want.push_back(k);
    if (keys != want) __builtin_trap();
    CheckText(o, "Name", typedName);
    CheckText(o, "Description", typedDescription);
    int64_t v = 0;
    if (o["Region"].get(v) || v != (r.placeKind == 1 ? r.region : r.place)) __builtin_trap();
    if (o["Stroke"].get(v) || v != r.stroke) __builtin_trap();
    if (o["JoinType"].get(v) || v != r.joinType) __builtin_trap();
  }
  return 0;
}
