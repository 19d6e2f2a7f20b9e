/*
 * Gives a peer a set of gift friends and the coin request answers that go with them. No request is
 * stored: friend i's waiting request has id 700 + i, so the accept handler works the friend out
 * from the id alone. Call data is searched as plain text, which relies on it being minified, with
 * no space after a colon.
 */
#include "replies_gifting.h"

#include "backendpeer.h"
#include "replies_purchases.h"

#include <cstdio>
#include <string>
#include <vector>

namespace backendpeer {
namespace {

// The string items of an array member ("Name":["a","b"]) of a minified data text.
std::vector<std::string> StringItems(const std::string& data, const std::string& name) {
  std::vector<std::string> out;
  const std::string key = "\"" + name + "\":[";
  size_t at = data.find(key);
  if (at == std::string::npos) return out;
  at += key.size();
  // Takes one quoted item per round and stops at the closing bracket or at anything else that is
  // not a quote. An escape loses its backslash and keeps the next character, so an escaped quote
  // does not end the item.
  while (at < data.size() && data[at] == '"') {
    std::string item;
    for (++at; at < data.size() && data[at] != '"'; ++at) {
      if (data[at] == '\\' && at + 1 < data.size()) ++at;
      item += data[at];
    }
    out.push_back(item);
    ++at;
    if (at < data.size() && data[at] == ',') ++at;
  }
  return out;
}

long long NumberMember(const std::string& data, const std::string& name) {
  // The 3 covers the two quotes and the colon around the name. An absent member gives 0, as does a
  // value that is not a number.
  const size_t at = data.find("\"" + name + "\":");
  return at == std::string::npos ? 0 : std::atoll(data.c_str() + at + name.size() + 3);
}

}  // namespace

std::string GiftFriendId(int i) {
  char id[16];
  snprintf(id, sizeof id, "gift-%02d", i);
  return id;
}

std::string GiftingUserJson(const std::string& user) {
  std::string friends = "\"FacebookFriends\":[";
  for (int i = 1; i <= kGiftFriends; ++i) {
    char name[16];
    snprintf(name, sizeof name, "Friend %02d", i);
    friends += std::string(i > 1 ? "," : "") + "{\"Id\":" + JsonQuoted(GiftFriendId(i)) + ",\"FacebookId\":\"null\",\"Name\":" +
               JsonQuoted(name) + ",\"cn\":\"\"}";
  }
  friends += "],\"SocialReward\":{\"CollectedAt\":0,\"ReceivedRewards\":[" + JsonQuoted(GiftFriendId(30)) + "," +
             JsonQuoted(GiftFriendId(31)) + "]}";
  std::string out = user;
  const size_t start = out.find("\"FacebookFriends\":[");
  // Without a friends list the closing brace is cut off and the members are appended, so user must
  // end in that brace and already hold a member.
  if (start == std::string::npos) return out.substr(0, out.size() - 1) + "," + friends + "}";
  const size_t end = out.find("}]", start);
  return out.replace(start, end + 2 - start, friends);
}

void GiftingAnswers(Peer& peer, int64_t now) {
  CoinRequestListBuilder received;
  for (int i = 1; i <= 3; ++i) received.Received(GiftFriendId(i), 700 + i, 1, now - 3600, 10 * i);
  received.Received(GiftFriendId(4), 704, 1, now - 120, 25).Received(GiftFriendId(4), 804, 2, now - 60, 25);
  peer.SetAnswer("CoinRequest/GetReceived", received.Json());
  peer.SetAnswer("CoinRequest/GetSent", CoinRequestListBuilder().Sent(GiftFriendId(6), 906, 1, now - 60).Json());
  // Ids restart at 1001 on each call, one per recipient in the order given. The time is the one
  // passed at setup, not that of the call.
  peer.SetAnswerFn("CoinRequest/Send", [now](const Call& call) {
    CoinRequestListBuilder sent;
    int64_t id = 1000;
    for (const std::string& to : StringItems(call.data, "ForUserIds")) sent.Sent(to, ++id, 1, now);
    return sent.Json();
  });
  peer.SetAnswerFn("CoinRequest/AcceptAndReply", [now](const Call& call) {
    const long long id = NumberMember(call.data, "Id");
    // Ids 701 to 731 lead back to friends 1 to 31, so 703 is friend 3; any other id, including 0
    // for a missing one, is answered as friend 1.
    const int friendIndex = id > 700 && id <= 700 + kGiftFriends ? static_cast<int>(id - 700) : 1;
    return CoinRequestListBuilder().UserCoins(123456789022).Received(GiftFriendId(friendIndex), id, 2, now).Json();
  });
  peer.SetAnswer("User/AcceptSocialReward", "{\"User\":{\"Wallet\":{\"Coins\":{\"Total\":123456789112}}}}");
  peer.SetAnswer("User/UnlockAchievement", "{}");
}

void FailNextGiftCall(Peer& peer, const std::string& service, int code) {
  Script failure;
  failure.kind = Script::Kind::CallCode;
  failure.code = code;
  failure.message = "refused on cue";
  peer.PushFor(service, failure);
}

}  // namespace backendpeer
