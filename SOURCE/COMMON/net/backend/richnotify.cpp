#include "net/backend/richnotify.h"

#include "engine/str.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"

#include <cstdio>
#include <span>

namespace {
constexpr const char* kRankingSource = "Leaderboard";
constexpr const char* kFriendsSource = "FVFChallenge";

std::string Formatted(const char* format, const std::string& id, int32_t text, const char* target) {
  // The id is escaped; the rest are constants and numbers, so the size is the id's plus room.
  std::string out(id.size() + 256, '\0');
  const int n = std::snprintf(out.data(), out.size(), format, id.c_str(), text, kRankingSource, target, text);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0u);
  return out;
}
}  // namespace

std::string RankingNoticeBody(const char* recipientId, int32_t text) {
  return Formatted("\"RecipientUserIds\":[\"%s\"],\"Body\":\"%i\",\"Extras\":{\"Source\":\"%s\",\"Target\":\"%s\","
                   "\"GiftContext\":false,\"MessageId\":%i}",
                   tvBackend_JsonEscaped(recipientId), text, "main");
}

std::string TournamentNoticeBody(const char* recipientId, int32_t text, bool finalStage) {
  if (!finalStage) return Formatted("\"RecipientUserIds\":[\"%s\"],\"Body\":\"%i\",\"Extras\":{\"Source\":\"%s\","
                                    "\"Target\":\"%s\",\"GiftContext\":false,\"MessageId\":%i}",
                                    tvBackend_JsonEscaped(recipientId), text, "tourn");
  return Formatted("\"RecipientUserIds\":[\"%s\"],\"Body\":\"%i\",\"NotificationId\":4,\"Extras\":{\"Source\":\"%s\","
                   "\"Target\":\"%s\",\"GiftContext\":false,\"MessageId\":%i}",
                   tvBackend_JsonEscaped(recipientId), text, "tourn");
}

std::string FriendsNoticeBody(const char* recipientId, const char* userName) {
  // A game text as a format: the checked formatter takes the name as its one argument, so
  // a name holding "%s" stays as written.
  char body[1024];
  tvStr_Format(std::span<char>(body), tvGameText(kFriendsOvertakenText), userName ? userName : "");
  return "\"RecipientUserIds\":[\"" + tvBackend_JsonEscaped(recipientId) + "\"],\"Body\":\"" +
         tvBackend_JsonEscaped(body) + "\",\"NotificationId\":3,\"Extras\":{\"Source\":\"" + kFriendsSource +
         "\",\"Target\":\"friend_screen\",\"GiftContext\":false}";
}

int32_t SendRichNotification(const std::string& body) {
  // The body is whole and escaped already: it goes in as the one argument of "%s".
  if (!SetCallData("%s", body.c_str())) return -1;
  return SendServiceCall("RichNotification", "Send", 1, 0);
}
