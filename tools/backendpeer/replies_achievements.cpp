/*
 * Gives the peer's user a set of achievements and lets a ready one be collected for gems.
 * ServeAchievements gathers the user text, gem total, reward table and held achievements into one
 * shared Fixture, which the collect handler then changes. Fixture::Json builds each reply from the
 * unchanged base text plus the current gems and achievements, so successive collects add up.
 */
#include "replies_achievements.h"

#include "backendpeer.h"

#include <simdjson.h>

#include <map>
#include <memory>
#include <string>

namespace backendpeer {
namespace {

struct Held {
  int64_t qty = 0, status = 0, collectedAt = 0;
};

struct Fixture {
  std::string user;  // the user without its wallet's gem total and achievements
  int64_t gems = 0;
  std::map<int64_t, Held> held;
  std::map<int64_t, int64_t> rewards;  // by achievement id

  std::string Json() const {
    std::string list = "[";
    for (const auto& [id, h] : held) {
      if (list.size() > 1) list += ",";
      list += "{\"Id\":" + std::to_string(id) + ",\"Qty\":" + std::to_string(h.qty) +
              ",\"Status\":" + std::to_string(h.status) + ",\"CollectedAt\":" + std::to_string(h.collectedAt) + "}";
    }
    // Edits the text directly. Everything between the key and the next closing brace is replaced,
    // so this relies on compact JSON with Total as the first member of Gems: with gems at 60,
    // "Gems":{"Total":50} becomes "Gems":{"Total":60}. Without the key the total is left out of
    // the reply.
    std::string out = user;
    const std::string key = "\"Gems\":{\"Total\":";
    if (size_t at = out.find(key); at != std::string::npos) {
      const size_t end = out.find('}', at);
      out = out.substr(0, at + key.size()) + std::to_string(gems) + out.substr(end);
    }
    // Drops the user's last closing brace to append one more member. The leading comma needs a
    // user that already has a member.
    return out.substr(0, out.rfind('}')) + ",\"Achievements\":" + list + "]}";
  }
};

}  // namespace

void ServeAchievements(Peer& peer, bool failing) {
  auto fixture = std::make_shared<Fixture>();
  fixture->user = peer.UserJson();
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  int64_t total = 0;
  if (!parser.parse(fixture->user).get(doc) && !doc["Wallet"]["Gems"]["Total"].get(total)) fixture->gems = total;
  simdjson::dom::array rows;
  const std::string tables = peer.MainData({"Achievement"});
  // A simdjson element points into its parser's memory, and parsing again with the same parser
  // invalidates it, so each document gets its own.
  simdjson::dom::parser tableParser;
  if (!tableParser.parse(tables).get(doc) && !doc["Achievement"].get(rows))
    for (simdjson::dom::element r : rows) {
      int64_t id = 0, gems = 0;
      // A row without an integer id or Rewards is skipped, and its achievement then cannot be
      // collected.
      if (!r["id"].get(id) && !r["Rewards"].get(gems)) fixture->rewards[id] = gems;
    }
  simdjson::dom::parser heldParser;
  simdjson::dom::array list;
  if (!heldParser.parse(std::string(kFixtureAchievements)).get(list))
    for (simdjson::dom::element a : list) {
      int64_t id = 0;
      Held h;
      if (!a["Id"].get(id) && !a["Qty"].get(h.qty) && !a["Status"].get(h.status) && !a["CollectedAt"].get(h.collectedAt))
        fixture->held[id] = h;
    }
  peer.SetUserJson(fixture->Json());
  peer.SetFailingAnswerFn("User/CollectAchievement", [fixture, failing](const Call& call, int* code, std::string* message) {
    if (failing) {
      *code = 500;
      *message = "Achievement service unavailable";
      // The lambda's return type is deduced, so every return must be a std::string; a plain ""
      // would not compile beside the others.
      return std::string();
    }
    simdjson::dom::parser p;
    simdjson::dom::object data;
    int64_t id = 0;
    // Exactly {"Id":N}.
    if (p.parse(call.data).get(data) || data.size() != 1 || data["Id"].get(id)) {
      *code = 400;
      *message = "Bad achievement data";
      return std::string();
    }
    auto held = fixture->held.find(id);
    if (held == fixture->held.end() || held->second.status != 2 || !fixture->rewards.count(id)) {
      *code = 400;
      *message = "Achievement not ready";
      return std::string();
    }
    // Leaving status 2 makes a second collect of the same achievement fail the check above, so its
    // gems are added once.
    held->second.status = 3;
    held->second.collectedAt = 1700000000;
    fixture->gems += fixture->rewards[id];
    return "{\"User\":" + fixture->Json() + "}";
  });
}

}  // namespace backendpeer
