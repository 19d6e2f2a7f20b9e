#pragma once
#include <cstdint>
#include <string>

// RichNotification/Send: the notices that tell players they were overtaken. Each body is
// the members of the call's data object; ids and names are outside text and enter only
// escaped. Sent with keepData 1 and wantReply 0: a failure is never seen by the player.

constexpr int32_t kFriendsOvertakenText = 955;  // "%s" the user's name

// "main": a league or global ranking passed; "tourn": a tournament standing passed, with
// "NotificationId":4 in the final stage's form.
std::string RankingNoticeBody(const char* recipientId, int32_t text);
std::string TournamentNoticeBody(const char* recipientId, int32_t text, bool finalStage);
// A friend passed: text 955 formatted (checked) with the user's name as its argument.
std::string FriendsNoticeBody(const char* recipientId, const char* userName);

// Writes the body into the call data and sends it; the call id, or -1 when the body does
// not fit or the call is refused.
int32_t SendRichNotification(const std::string& body);
