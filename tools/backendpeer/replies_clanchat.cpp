/*
 * Holds what the chat answers say in one mutex-guarded store and renders it to JSON when a call
 * arrives, so a setter run while the peer serves shows in the next answer. ServeClanChat creates
 * the store, fills in the activities and installs handlers that share its ownership with the
 * caller. ReturningClanMember stands apart: it edits a user's JSON as text and touches no store.
 */
#include "replies_clanchat.h"

#include "replies.h"
#include "replies_claninbox.h"
#include "replies_clans.h"

namespace backendpeer {

void ClanChatStore::SetEligible(bool eligible) {
  std::lock_guard<std::mutex> lock(mutex_);
  eligible_ = eligible;
}
void ClanChatStore::SetChatSuspendedUntil(int64_t time) {
  std::lock_guard<std::mutex> lock(mutex_);
  suspendedUntil_ = time;
}
void ClanChatStore::SetBannedFromChat(bool banned) {
  std::lock_guard<std::mutex> lock(mutex_);
  banned_ = banned;
}
void ClanChatStore::SetActivities(std::vector<MemberActivity> activities) {
  std::lock_guard<std::mutex> lock(mutex_);
  activities_ = std::move(activities);
}

std::string ClanChatStore::EligibilityJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::string("{\"Result\":") + (eligible_ ? "true" : "false") + "}";
}

// User ids go through JsonQuoted, numbers are written bare, and an empty list still gives a valid
// "ActivityStatuses":[].
std::string ClanChatStore::ActivityJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out = "{\"ActivityStatuses\":[";
  for (size_t i = 0; i < activities_.size(); ++i) {
    const MemberActivity& a = activities_[i];
    out += std::string(i ? "," : "") + "{\"UserId\":" + JsonQuoted(a.userId) + ",\"Timestamp\":" + std::to_string(a.timestamp) +
           ",\"Status\":" + std::to_string(a.status) + "}";
  }
  return out + "]}";
}

// Builds a new fixture profile for the calling user and lays the two chat values over it. The lock
// is held through the rendering, so both values come from one state of the store.
std::string ClanChatStore::ProfileJson(const Call& call) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FixtureClanProfile(call).ChatSuspendedUntil(suspendedUntil_).BannedFromChat(banned_).Json();
}

// Works by inserting text, without parsing: user must start with its opening brace, and the
// inserted member ends in a comma, so another member has to follow it both there and in
// "UserData".
std::string ReturningClanMember(std::string user) {
  const ClanFacts clan = FixtureClan();
  const std::string member =
      "\"Clan\":{\"id\":" + JsonQuoted(clan.id) + ",\"n\":" + JsonQuoted(clan.name) + ",\"r\":2,\"jt\":1,\"p\":1500},";
  const std::string data = "\"UserData\":{";
  if (const size_t at = user.find(data); at != std::string::npos) user.insert(at + data.size(), member);
  user.insert(1, member);
  // Client data travels as a JSON text inside a string.
  const std::string clientData = "\"ClientData\":\"{";
  // The inserted quotes carry backslashes because they sit inside a JSON string: "{}" becomes
  // "{\"sCD\":1}", and a filled object gets the member in front, followed by a comma.
  if (const size_t at = user.find(clientData); at != std::string::npos) {
    const bool empty = user.compare(at + clientData.size(), 1, "}") == 0;
    user.insert(at + clientData.size(), empty ? "\\\"sCD\\\":1" : "\\\"sCD\\\":1,");
  } else if (const size_t end = user.rfind('}'); end != std::string::npos) {
    // Without client data the member is added before the last brace, which closes the whole user
    // object.
    user.insert(end, ",\"ClientData\":\"{\\\"sCD\\\":1}\"");
  }
  return user;
}

// With now = 10000 the timestamps are 9940 (a minute ago) and 2800 (two hours ago).
std::vector<MemberActivity> FixtureActivities(int64_t now) {
  return {{"member-2", now - 60, 1}, {"member-3", now - 7200, 2}};
}

// The activity times are fixed from now at this point and do not move on while the peer runs.
std::shared_ptr<ClanChatStore> ServeClanChat(Peer& peer, int64_t now) {
  auto store = std::make_shared<ClanChatStore>();
  store->SetActivities(FixtureActivities(now));
  peer.SetAnswerFn("Clan/IsUserEligibleForChat", [store](const Call&) { return store->EligibilityJson(); });
  peer.SetAnswerFn("Clan/GetMemberActivityStatus", [store](const Call&) { return store->ActivityJson(); });
  peer.SetAnswerFn("Clan/GetProfile", [store](const Call& call) { return store->ProfileJson(call); });
  peer.SetFailingAnswerFn("Clan/ReportChat", ReportChatAnswer);
  return store;
}

}  // namespace backendpeer
