/*
 * Gives two players their own name and session from one user JSON. ServeRealtimeUsers copies the
 * peer's user twice, patches each copy and hands both to the login and User/Get handlers through
 * one shared RealtimeUsers. The peer's user JSON has to be set before the call, since later
 * changes do not reach the copies.
 */
#include "replies_realtime.h"

#include <memory>
#include <mutex>

#include "backendpeer.h"
#include "datawriter/datawriter.h"
#include <simdjson.h>

namespace backendpeer {
namespace {
// Kept alive by the shared_ptr in both handlers. The mutex guards nextNew, which logins change.
struct RealtimeUsers {
  std::mutex mutex;
  std::string json[2];
  int nextNew = 0;
};

// The user of an identity: 0, 1 or -1.
int RealtimeUserOf(const std::string& identity) {
  for (int i = 0; i < 2; ++i)
    if (identity == kRealtimeUserIds[i]) return i;
  return -1;
}

// The fixture JSON with the user's name and session (the first of each key replaced).
std::string RealtimeUserJson(std::string json, int user) {
  const auto replace = [&json](const std::string& key, const std::string& value) {
    const std::string head = "\"" + key + "\":";
    const size_t at = json.find(head);
    // Leaves the JSON as it is when the key is missing or its value is not a string.
    if (at == std::string::npos || at + head.size() >= json.size() || json[at + head.size()] != '"') return;
    const size_t end = json.find('"', at + head.size() + 1);
    if (end == std::string::npos) return;
    json.replace(at + head.size(), end + 1 - (at + head.size()), JsonQuoted(value));
  };
  replace("Name", kRealtimeUserNames[user]);
  replace("SessionId", std::string("realtime-session-") + std::to_string(user + 1));
  return json;
}
}  // namespace

void ServeRealtimeUsers(Peer& peer) {
  peer.SetGlobalData(datawriter::RealtimeGlobals());
  auto users = std::make_shared<RealtimeUsers>();
  for (int i = 0; i < 2; ++i) users->json[i] = RealtimeUserJson(peer.UserJson(), i);
  peer.SetAnswerFn("User/Login", [users](const Call& call) {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    std::string_view given;
    std::string identity;
    // simdjson's get returns an error code, so ! means success. An absent CognitoId leaves
    // identity empty, which matches no user and counts as new.
    if (!parser.parse(call.data).get(data) && !data["User"]["CognitoId"].get(given)) identity = std::string(given);
    std::lock_guard<std::mutex> lock(users->mutex);
    int user = RealtimeUserOf(identity);
    const bool isNew = user < 0;
    if (isNew) {
      user = users->nextNew;
      // Flips 0, 1, 0, so a third new device gets user 0 again.
      users->nextNew = 1 - users->nextNew;
    }
    return "{\"CognitoId\":" + JsonQuoted(kRealtimeUserIds[user]) + ",\"IsNew\":\"" + (isNew ? "true" : "false") +
           "\",\"User\":" + users->json[user] + "}";
  });
  peer.SetAnswerFn("User/Get", [users](const Call& call) {
    const int user = RealtimeUserOf(call.userId);
    std::lock_guard<std::mutex> lock(users->mutex);
    // An unknown caller gets user 0.
    return "{\"User\":" + users->json[user < 0 ? 0 : user] + ",\"IsNew\":\"false\"}";
  });
}
}  // namespace backendpeer
