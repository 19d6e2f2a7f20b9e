// Clan/UpdateSettings: the settings editor's body (the members of a place given as a
// location with its region, or a region alone, and nothing else) becomes the fixture clan
// answered back as the full clan object under "Clan"; any other member set is refused
// with 400.
#include "backendpeer.h"
#include "replies.h"
#include "replies_clans.h"

#include <simdjson.h>

#include <iterator>
#include <string>
#include <string_view>

namespace backendpeer {

namespace {
constexpr std::string_view kWithoutPlace[] = {"Name", "Description", "JoinType", "MinimumRequiredPlayerLevel",
                                              "Foreground", "Background", "ForegroundColour", "BackgroundColour",
                                              "Stroke", "Region"};

// The clan the body asks for, false for a body of other members or types.
bool ReadSettings(const std::string& body, ClanFacts* clan) {
  simdjson::dom::parser parser;
  simdjson::dom::object data;
  if (parser.parse(body).get(data)) return false;
  const bool location = data["Location"].error() == simdjson::SUCCESS;
  if (data.size() != std::size(kWithoutPlace) + (location ? 1 : 0)) return false;
  std::string_view name, description;
  int64_t v[10] = {};
  if (data["Name"].get(name) || data["Description"].get(description)) return false;
  for (size_t i = 2; i < std::size(kWithoutPlace); ++i)
    if (data[kWithoutPlace[i]].get(v[i])) return false;
  int64_t where = 0;
  if (location && data["Location"].get(where)) return false;
  clan->name = std::string(name);
  clan->description = std::string(description);
  clan->joinType = static_cast<int>(v[2]);
  clan->minimumRequiredPlayerLevel = static_cast<int>(v[3]);
  clan->fg = static_cast<int>(v[4]);
  clan->bg = static_cast<int>(v[5]);
  clan->fgc = static_cast<int>(v[6]);
  clan->bgc = static_cast<int>(v[7]);
  clan->style = static_cast<int>(v[8]);
  clan->region = static_cast<int>(v[9]);
  clan->level = static_cast<int>(where);  // "l", the location; 0 for a region alone
  return true;
}
}  // namespace

void ClanSettingsAnswers(Peer& peer) {
  peer.SetFailingAnswerFn("Clan/UpdateSettings", [](const Call& call, int* code, std::string* message) {
    ClanFacts clan = FixtureClan();
    if (!ReadSettings(call.data, &clan)) {
      *code = 400;
      *message = "UpdateSettings takes the settings members only";
      return std::string();
    }
    return "{\"Clan\":" + ClanObjectJson(clan) + "}";
  });
}

}  // namespace backendpeer
