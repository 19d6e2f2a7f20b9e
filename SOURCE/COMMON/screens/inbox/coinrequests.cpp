// Coin requests between friends: the accept, accept-all and send operations that the
// gifting screen and the gift hub share.
#include "screens/inbox/coinrequests.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/coinrequests.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace coinrequests {
namespace {

// Arguments in order: recipient count, true or false as bare text, trigger code, trigger
// description. Only the number of recipients is reported; the id lists stay empty.
constexpr const char* kGiftEventFormat =
    "{\"requestTypeCode\":2,\"requestTypeDescription\":\"LoopableCoinRequest\",\"fbRecipientCount\":%i,"
    "\"appRecipientCount\":0,\"fbRecipientUserIdList\":[],\"appRecipientUserIdList\":[],\"acceptAndSend\":%s,"
    "\"triggerTypeCode\":%i,\"triggerTypeDescription\":\"%s\"}";

// The count is cut to the array's capacity and is 0 without an array, so an index below Received()
// can be read. Friends() does the same for the friend list.
int32_t Received() { return tvUser.receivedRequests ? std::clamp(tvUser.receivedRequestCount, 0, tvUser.receivedRequestCapacity) : 0; }
int32_t Friends() { return tvUser.friends ? std::clamp(tvUser.friendCount, 0, tvUser.friendCapacity) : 0; }

// A friend who plays and whose user id is long enough to be one.
const char* FriendUserId(int32_t f) {
  // Any index may be passed, as one out of range gives null. So does an id of three characters or
  // fewer: \"abc\" is refused and \"abcd\" passes. The result points into the user data and is not
  // a copy.
  if (f < 0 || f >= Friends()) return nullptr;
  const char* id = tvUser.friends[f].id;
  return id && strlen(id) > 3 ? id : nullptr;
}

void SendGiftEvent(int32_t recipients, bool acceptAndSend, int32_t code, const char* description) {
  char data[512];
  snprintf(data, sizeof data, kGiftEventFormat, recipients, acceptAndSend ? "true" : "false", code, description);
  SendAnalyticsEvent(kGiftEvent, "desc", data);
}

// One CoinRequest/Send of an escaped id list, followed as kind 3; the call id or 0.
int32_t SendCoins(const std::string& ids, int32_t code, const char* description) {
  // Room is checked before sending, since a call that went out without a free entry could not be
  // followed to its reply.
  if (!CoinRequestCallsHaveRoom(1)) return 0;
  // The format supplies only the outermost quotes. The ids must come from JoinFriendIds, which
  // escapes them and puts the quotes and commas between them.
  if (!SetCallData("\"ForUserIds\":[\"%s\"],\"TriggerTypeCode\":%i,\"TriggerTypeDescription\":\"%s\"", ids.c_str(), code,
                   description))
    return 0;
  const int32_t call = SendServiceCall("CoinRequest", "Send", 1, 1);
  if (call <= 0) return 0;
  AddCoinRequestCall(call, kCoinSend);
  return call;
}

// User/AcceptSocialReward for an escaped id list; its reply is the user data poller's.
bool AcceptSocialRewards(const std::string& ids) {
  if (!SetCallData("\"Ids\":[\"%s\"]", ids.c_str())) return false;
  const int32_t call = SendServiceCall("User", "AcceptSocialReward", 1, 1);
  if (call <= 0) return false;
  // This call takes no entry among the coin request calls, so it needs no check for room.
  tvUserPoll.callId = call;
  return true;
}

void RemoveSocialReward(int32_t friendIndex) {
  if (!tvUser.receivedSocialRewards) return;
  const int32_t n = std::clamp(tvUser.receivedSocialRewardCount, 0, tvUser.receivedSocialRewardCapacity);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i)
    if (tvUser.receivedSocialRewards[i] != friendIndex) tvUser.receivedSocialRewards[kept++] = tvUser.receivedSocialRewards[i];
  tvUser.receivedSocialRewardCount = kept;
}

void RunAcceptAndReply(int32_t id, const void*) {
  HandlerScope scope(id);
  // Called by id: the row and the mode in words 0 and 1, the result in word 2.
  if (int32_t* w = tvHandler_StateAtLeast(id, 3)) w[2] = AcceptAndReply(w[0], w[1]) ? 1 : 0;
}

}  // namespace

int32_t CoinTriggerCode(bool send, int32_t mode, const char** description) {
  struct Code {
    int32_t code;
    const char* text;
  };
  static constexpr Code kForced[] = {{24, "ForcedInbox"}, {25, "MFSFlow"}, {26, "FBNag"}};
  const int32_t reason = stateblock::Word(kGiftingScreen, kOpenReasonWord);
  Code c{};
  // The reason the screen was opened for outranks send and mode: with reason 2 every caller gets
  // 25 and \"MFSFlow\". Any value outside 1 to 3 falls through to the choice below.
  if (reason >= 1 && reason <= 3) {
    c = kForced[reason - 1];
  } else if (send) {
    c = mode == kTriggerReply ? Code{16, "GiftingScreenSignupBonus"} : Code{4, "GiftingScreenSend"};
  } else {
    switch (mode) {
      case kTriggerReply: c = {9, "Reply"}; break;
      case kTriggerReplyAll: c = {10, "ReplyAll"}; break;
      case kTriggerEnter: c = {1, "MainMenuButton"}; break;
      default: c = {3, "GiftingScreenInbox"}; break;
    }
  }
  // The text is a string literal, so the pointer stays valid after the return. Callers that need
  // only the code can pass null.
  if (description) *description = c.text;
  return c.code;
}

bool CoinRequestCooling(int32_t row, int32_t* until) {
  if (row < 0 || row >= Received()) return false;
  const CoinRequestRow& r = tvUser.receivedRequests[row];
  const int32_t window = static_cast<int32_t>(stateblock::Global(kCoolingGlobal));
  // Computed in 64 bits so the subtraction cannot overflow. With a window of 100 at time 1000, a
  // request stamped 950 still cools until 1050, while one stamped exactly 900 no longer does.
  const int64_t since = int64_t{GetServerTime()} - window;
  for (int32_t j = 0; j < Received(); ++j) {
    const CoinRequestRow& o = tvUser.receivedRequests[j];
    // The row itself is skipped: what blocks it is another request from the same friend with
    // status 2 inside the window.
    if (j != row && o.friendIndex == r.friendIndex && o.requestStatus == 2 && o.timestamp > since) {
      if (until) *until = static_cast<int32_t>(std::clamp<int64_t>(int64_t{o.timestamp} + window, INT32_MIN, INT32_MAX));
      return true;
    }
  }
  return false;
}

bool CoinRequestAcceptable(int32_t row) {
  if (row < 0 || row >= Received()) return false;
  const CoinRequestRow& r = tvUser.receivedRequests[row];
  // Status 1 alone is not enough, because it stays until the reply arrives; the pending check
  // covers the time in between.
  return r.requestStatus == 1 && !CoinRequestCooling(row) && !CoinAcceptPending(r.requestId);
}

bool AcceptAndReply(int32_t row, int32_t mode) {
  if (row < 0 || row >= Received()) {
    tvLog_Printf("coin requests: no received request %d to accept", row);
    return false;
  }
  const CoinRequestRow& r = tvUser.receivedRequests[row];
  // Only a pending accept and missing room are checked here. Status and cooling are left to the
  // caller, as AcceptAllCoinRequests does through CoinRequestAcceptable.
  if (CoinAcceptPending(r.requestId) || !CoinRequestCallsHaveRoom(1)) return false;
  const char* description = "";
  const int32_t code = CoinTriggerCode(false, mode == 2 ? kTriggerReplyAll : kTriggerReply, &description);
  if (!SetCallData("\"Id\":%" PRId64 ",\"TriggerTypeCode\":%i,\"TriggerTypeDescription\":\"%s\"", r.requestId, code,
                   description))
    return false;
  const int32_t call = SendServiceCall("CoinRequest", "AcceptAndReply", 1, 1);
  if (call <= 0) return false;
  // The request reads answered once the reply says so (the poller marks it).
  AddCoinAcceptCall(call, r.requestId);
  tvCoinNotify_Add(r.friendIndex);
  // While this is set, SendCoinsToFriends leaves the list of friends to notify alone, so the
  // friend added here is not overwritten.
  tvCoinNotify.pending = 1;
  return true;
}

std::string JoinFriendIds(const int32_t* friendIndexes, int32_t count, int32_t maxChars, int32_t* listed) {
  std::string out;
  int32_t n = 0;
  for (int32_t i = 0; friendIndexes && i < count; ++i) {
    const char* id = FriendUserId(friendIndexes[i]);
    if (!id) continue;
    const std::string escaped = tvBackend_JsonEscaped(id);
    // Each id after the first costs three more characters for the quote, comma and quote between
    // them: two ids of 4 characters take 4 + 3 + 4 = 11. The escaped length counts, not the raw
    // one.
    const size_t grown = out.size() + (n ? 3 : 0) + escaped.size();
    if (grown > static_cast<size_t>(maxChars)) {
      tvLog_Printf("coin requests: the id list stops at %d ids (%d characters at most)", n, maxChars);
      // Stops at the first id that does not fit instead of trying shorter ones after it, so the
      // list covers the front of the input; the count in listed tells the caller how many got in.
      break;
    }
    out += (n ? "\",\"" : "") + escaped;
    ++n;
  }
  if (listed) *listed = n;
  return out;
}

int32_t AcceptAllCoinRequests() {
  int32_t calls = 0;
  for (int32_t row = 0; row < Received(); ++row)
    if (CoinRequestAcceptable(row) && AcceptAndReply(row, 2)) ++calls;
  const int32_t rewards =
      tvUser.receivedSocialRewards ? std::clamp(tvUser.receivedSocialRewardCount, 0, tvUser.receivedSocialRewardCapacity) : 0;
  if (rewards == 0) return calls;
  int32_t listed = 0;
  // A copy, so the ids are built from a list that does not depend on the user data reset below.
  const std::vector<int32_t> friends(tvUser.receivedSocialRewards, tvUser.receivedSocialRewards + rewards);
  const std::string ids = JoinFriendIds(friends.data(), rewards, kMaxAcceptListChars, &listed);
  // Emptied before the calls go out, so running this again at once does not accept the same
  // rewards twice.
  tvUser.receivedSocialRewardCount = 0;
  // Friends without a usable id leave the list empty, and no call is made for an empty list.
  if (listed == 0) return calls;
  if (AcceptSocialRewards(ids)) ++calls;
  const char* description = "";
  // Accepting and sending coins back are two calls with the same ids. Unless an open reason
  // overrides it, the send reports code 16 here and the event below 10, hence the two lookups.
  int32_t code = CoinTriggerCode(true, kTriggerReply, &description);
  if (SendCoins(ids, code, description)) ++calls;
  code = CoinTriggerCode(false, kTriggerReplyAll, &description);
  SendGiftEvent(listed, true, code, description);
  return calls;
}

int32_t AcceptSocialRewardOf(int32_t friendIndex) {
  int32_t listed = 0;
  const std::string ids = JoinFriendIds(&friendIndex, 1, kMaxAcceptListChars, &listed);
  if (listed == 0) {
    tvLog_Printf("coin requests: friend %d has no user id to accept a reward of", friendIndex);
    return 0;
  }
  // Done only once the friend is known to have a usable id; otherwise the entry stays in the list.
  RemoveSocialReward(friendIndex);
  int32_t calls = AcceptSocialRewards(ids) ? 1 : 0;
  const char* description = "";
  const int32_t code = CoinTriggerCode(true, kTriggerReply, &description);
  // Tried whether or not the accept went out, so the result is 0, 1 or 2 calls.
  if (SendCoins(ids, code, description)) ++calls;
  return calls;
}

int32_t SendCoinsToFriends(const int32_t* friendIndexes, int32_t count) {
  const char* description = "";
  const int32_t code = CoinTriggerCode(true, kTriggerPrompt, &description);
  std::vector<int32_t> selected, group;
  for (int32_t i = 0; friendIndexes && i < count; ++i) {
    // Unusable friends are dropped before grouping, so they take no place in a group and do not
    // count in the event.
    if (!FriendUserId(friendIndexes[i])) {
      tvLog_Printf("coin requests: friend %d is not one to send coins to", friendIndexes[i]);
      continue;
    }
    selected.push_back(friendIndexes[i]);
  }
  if (selected.empty()) return 0;
  int32_t sends = 0;
  // Cuts the selection into groups, the last one taking the rest: with 50 per send, 120 friends
  // would go out as 50, 50 and 20.
  for (size_t first = 0; first < selected.size(); first += kFriendsPerSend) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(kFriendsPerSend, selected.size() - first));
    const std::string ids = JoinFriendIds(selected.data() + first, n, kCallDataBytes, nullptr);
    // A group that cannot be sent is skipped and the next ones are still tried; the result counts
    // only the groups that went out.
    if (!SendCoins(ids, code, description)) continue;
    ++sends;
    // Each group goes out in a batch of its own.
    CloseCallBatch();
    stateblock::RequestPopup(kSentPopup);
  }
  SendGiftEvent(static_cast<int32_t>(selected.size()), false, code, description);
  SendCoinRequestCall("GetReceived", kCoinGetReceived);
  // The list is replaced by this selection only when no accept is waiting to use it.
  if (!tvCoinNotify.pending) {
    tvCoinNotify.count = 0;
    for (int32_t f : selected) tvCoinNotify_Add(f);
  }
  return sends;
}

bool SendCoinRequestCall(const char* method, int32_t kind) {
  if (!CoinRequestCallsHaveRoom(1)) return false;  // which logs the refusal
  const int32_t call = SendServiceCall("CoinRequest", method, 0, 1);
  // True means both sent and entered for following; a call that was sent but could not be entered
  // gives false.
  return call > 0 && AddCoinRequestCall(call, kind);
}

}  // namespace coinrequests

void CoinRequests_Decls(std::vector<HandlerDecl>& out) {
  // Three words of 4 bytes: the row, the mode and the result that RunAcceptAndReply reads and
  // writes.
  out.push_back({coinrequests::kAcceptAndReplyId, coinrequests::RunAcceptAndReply, nullptr, 3 * 4});
}
