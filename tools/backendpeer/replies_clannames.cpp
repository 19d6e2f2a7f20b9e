/*
 * Checks a proposed clan name against two fixture names without regard to case and refuses a match
 * or a malformed call with 400.
 */
#include "replies_clannames.h"

#include "backendpeer.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace backendpeer {
namespace {
// The size test comes first because std::equal takes no end for b and would read past a shorter
// one. "TAKEN" matches "Taken".
bool ClanNameIs(std::string_view a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string ClanNameAnswer(const Call& call, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object data;
  std::string_view name;
  // An empty "Name" passes here and is accepted below.
  if (parser.parse(call.data).get(data) || data["Name"].get(name)) {
    *code = 400;
    *message = "ValidateName: expected Name";
    return "";
  }
  if (ClanNameIs(name, kTakenClanName) || ClanNameIs(name, kProfaneClanName)) {
    *code = 400;
    *message = ClanNameIs(name, kTakenClanName) ? kTakenClanNameError : kProfaneClanNameError;
    return "";
  }
  return "{\"Response\":\"OK\"}";
}
}  // namespace backendpeer
