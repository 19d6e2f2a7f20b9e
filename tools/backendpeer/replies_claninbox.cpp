/*
 * Installs the inbox handlers over a shared ClanSearchStore. A handler first pulls the texts it
 * needs out of the body with ReadTexts and refuses with 400 where they do not fit; those that
 * remove a message then refuse with 500 when nothing in the store matched. Sending adds a message
 * and answers with the inbox, while a chat report is checked and leaves the store alone.
 */
#include "replies_claninbox.h"

#include <simdjson.h>

#include <ctime>
#include <string>

namespace backendpeer {
namespace {
constexpr const char* kMalformed = "Bad request";
constexpr const char* kNoMessage = "Message not found";

// Sets the error and returns the empty body, so a handler can refuse in a single return statement.
std::string Refuse(int* code, std::string* message, int status, const char* text) {
  *code = status;
  *message = text;
  return "";
}

// The text members named, each present, a string of 1..maxBytes bytes (0.. with
// allowEmpty); false otherwise.
bool ReadTexts(const std::string& data, std::initializer_list<std::pair<const char*, std::string*>> members,
               size_t maxBytes, bool allowEmpty = false) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (parser.parse(data.empty() ? std::string("{}") : data).get(object)) return false;
  // The outputs are filled one after another, so after a failure the earlier ones may already be
  // set and must not be used. The text is copied because the view dies with the parser. With
  // maxBytes 1024, a text of 1024 bytes passes and one of 1025 fails.
  for (const auto& [name, out] : members) {
    std::string_view v;
    if (object[name].get(v) || (v.empty() && !allowEmpty) || v.size() > maxBytes) return false;
    out->assign(v);
  }
  return true;
}

// A live join request (kind 4) of a requester: removed when found.
bool TakeJoinRequest(ClanSearchStore& store, const std::string& requester) {
  // An expiry of 0 means the request does not run out; otherwise it must lie after now, so a
  // request expiring this very second no longer counts. Expired requests do not match and stay in
  // the store.
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  return store.RemoveMessages([&](const StoredInboxMessage& m) {
           return m.kind == 4 && m.senderId == requester && (m.expiresAt == 0 || m.expiresAt > now);
         }) > 0;
}

}  // namespace

// Empty texts are let through for the display name and the like, which is why the user id gets its
// own check. The reason must be exactly "vulgar", in lower case.
std::string ReportChatAnswer(const Call& call, int* code, std::string* message) {
  std::string text, user, name, reason, language;
  if (!ReadTexts(call.data,
                 {{"ReportedText", &text}, {"ReportedUserId", &user}, {"ReportedUserDisplayName", &name},
                  {"ReportingReason", &reason}, {"Language", &language}},
                 kCustomMessageMaxBytes, true) ||
      user.empty() || reason != "vulgar")
    return Refuse(code, message, 400, kMalformed);
  return std::string("{}");
}

void ServeClanInbox(Peer& peer, std::shared_ptr<ClanSearchStore> store) {
  peer.SetFailingAnswerFn("Clan/SendCustomMessage", [store](const Call& call, int* code, std::string* message) {
    std::string text;
    if (!ReadTexts(call.data, {{"Message", &text}}, kCustomMessageMaxBytes))
      return Refuse(code, message, 400, kMalformed);
    StoredInboxMessage sent;
    // Numbered from the inbox size: with two messages held, the new one is "custom-3".
    sent.id = "custom-" + std::to_string(store->Messages().size() + 1);
    sent.kind = 2;
    // The sender comes from the call and the clan from the store; the body supplies the text
    // alone.
    sent.senderId = call.userId;
    sent.senderName = "Fixture Player";
    sent.clanId = store->UserClan();
    sent.body = text;
    sent.sentAt = static_cast<int64_t>(::time(nullptr));
    store->AddMessage(sent);
    return store->InboxMessages(call, code, message);
  });
  peer.SetFailingAnswerFn("Clan/ApproveJoinRequest", [store](const Call& call, int* code, std::string* message) {
    std::string requester;
    if (!ReadTexts(call.data, {{"RequesterUserId", &requester}}, kClanUserIdMaxBytes))
      return Refuse(code, message, 400, kMalformed);
    // Approving uses the request up, so approving the same player again fails with 500 unless a
    // new request has come in.
    if (!TakeJoinRequest(*store, requester)) return Refuse(code, message, 500, kApproveFailed);
    // Spelled as std::string to match the type Refuse returns; a bare literal would give the
    // lambda two different return types and not compile.
    return std::string("{}");
  });
  peer.SetFailingAnswerFn("Clan/RejectJoinRequest", [store](const Call& call, int* code, std::string* message) {
    std::string requester;
    if (!ReadTexts(call.data, {{"RequesterUserId", &requester}}, kClanUserIdMaxBytes))
      return Refuse(code, message, 400, kMalformed);
    if (!TakeJoinRequest(*store, requester)) return Refuse(code, message, 500, kNoMessage);
    return std::string("{}");
  });
  peer.SetFailingAnswerFn("Clan/DeleteMessage", [store](const Call& call, int* code, std::string* message) {
    std::string id;
    if (!ReadTexts(call.data, {{"MessageId", &id}}, kClanIdMaxBytes)) return Refuse(code, message, 400, kMalformed);
    // Matches by id alone, whatever the message's kind or expiry.
    if (store->RemoveMessages([&](const StoredInboxMessage& m) { return m.id == id; }) == 0)
      return Refuse(code, message, 500, kNoMessage);
    return std::string("{}");
  });
  peer.SetFailingAnswerFn("Clan/ReportChat", ReportChatAnswer);
}

}  // namespace backendpeer
