/*
 * Checks a User/Rename call, refuses the taken name and otherwise edits the user's JSON text in
 * place. RenameAnswer validates the data with simdjson; RenameUser then finds the name by plain
 * text search, so the rest of the user's JSON stays byte for byte as it was.
 */
#include "replies_rename.h"
#include "replies_shots.h"

#include "backendpeer.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace backendpeer {
namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The size check must come first: std::equal with three iterators reads as many characters from
  // b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The end of the JSON string whose body starts at from: the index of its closing quote.
size_t StringEnd(const std::string& json, size_t from) {
  for (size_t i = from; i < json.size(); ++i) {
    // Skips the escaped character, so the quote in \" does not end the string.
    if (json[i] == '\\') ++i;
    else if (json[i] == '"') return i;
  }
  return std::string::npos;
}

// Replaces the text of "UserData":{"Name":"..." in the user's JSON.
void RenameUser(std::string* user, const std::string& name) {
  // Matches only when Name is the first member of UserData with no whitespace in between;
  // otherwise the user stays unchanged.
  static const std::string kHead = "\"UserData\":{\"Name\":\"";
  const size_t at = user->find(kHead);
  if (at == std::string::npos) return;
  const size_t from = at + kHead.size() - 1;  // the opening quote
  const size_t end = StringEnd(*user, from + 1);
  if (end == std::string::npos) return;
  // Both quotes go too, because JsonQuoted brings its own.
  user->replace(from, end + 1 - from, JsonQuoted(name));
}
}  // namespace

std::string RenameAnswer(const Call& call, std::string* user, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object data;
  std::string_view name;
  int64_t checkOnly = -1;
  size_t members = 0;
  const bool parsed = !parser.parse(call.data).get(data);
  if (parsed) members = data.size();
  if (!parsed || members != 2 || data["Name"].get(name) || data["CheckOnly"].get(checkOnly) ||
      (checkOnly != 0 && checkOnly != 1)) {
    *code = 400;
    *message = "Rename: expected Name and CheckOnly 0 or 1";
    return "";
  }
  const std::string wanted(name);
  // Tested for checks and real renames alike; the refusal is a normal reply and sets no code.
  if (SameIgnoringCase(wanted, kTakenRenameName))
    return std::string("{\"Response\":[") + JsonQuoted(kTakenRenameFragment) + "]}";
  if (checkOnly == 0 && user) RenameUser(user, wanted);
  return RenameJson("true");
}
}  // namespace backendpeer
