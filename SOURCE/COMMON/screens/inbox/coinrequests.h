#pragma once
#include <cstdint>
#include <string>

// Coin requests between friends: accepting received requests and social rewards, sending
// coins to friends, and the trigger codes the calls and events carry. The gifting screen
// and the gift hub both use these; the open reason is word 10 of the gifting screen 1352
// (0 the menu, 1 the forced inbox, 2 the MFS flow, 3 the social-network nag).
namespace coinrequests {

constexpr int32_t kGiftingScreen = 1352, kOpenReasonWord = 10;
constexpr int32_t kAcceptAndReplyId = 1358;
constexpr int32_t kFriendsPerSend = 15;
constexpr int32_t kMaxAcceptListChars = 4032;  // the escaped id list of one social reward accept
constexpr int32_t kSentPopup = 1870;
constexpr int32_t kGiftEvent = 72;
// Globals: the window in which an answered request cools a friend's others, and the send
// cool-down the friend picker uses.
constexpr int32_t kCoolingGlobal = 33, kSendCooldownGlobal = 37;

// Modes of CoinTriggerCode for open reason 0.
enum TriggerMode : int32_t {
  kTriggerPrompt = 0,  // a connect prompt (received side 3, send side 4); a send is 4 too
  kTriggerReply = 1,   // one accept, 9; on the send side the sign-up bonus, 16
  kTriggerReplyAll = 2,  // accept all, 10
  kTriggerEnter = 3,   // the screen entered, 1
};

// The trigger code and its description by the open reason: 24, 25 or 26 for reasons 1-3
// whatever the action, else by side and mode (above).
int32_t CoinTriggerCode(bool send, int32_t mode, const char** description);

// The received requests: pending (RequestStatus 1) and whether one is cooling down (another
// request from the same friend was answered within global 33 seconds), and the time it
// cools until.
bool CoinRequestCooling(int32_t row, int32_t* until = nullptr);
// Pending, not cooling, and no accept of it waits: accept all takes it.
bool CoinRequestAcceptable(int32_t row);

// Answers received row `row` (mode 1 a single accept, 2 part of accept all): AcceptAndReply
// with its Id, followed by the poller, which marks it answered on a good reply; the friend
// joins the notify list. False (nothing sent) for a bad row, a row whose accept already
// waits, or a full call queue.
bool AcceptAndReply(int32_t row, int32_t mode);

// Accepts every acceptable received request, then the social rewards (User/AcceptSocialReward
// and coins back with one Send); the reward list is emptied and event 72 is sent when an id
// was listed. The number of calls sent.
int32_t AcceptAllCoinRequests();

// Accepts one friend's social reward (the received list's kind-1 row) and sends coins
// back; the friend leaves the reward list. The number of calls sent.
int32_t AcceptSocialRewardOf(int32_t friendIndex);

// Sends coins to the given friends (indexes into the friend table; others skipped), 15 to a
// call, each call in a batch of its own, then event 72 and GetReceived. The number of Send
// calls.
int32_t SendCoinsToFriends(const int32_t* friendIndexes, int32_t count);

// The friends' user ids escaped and joined by "\",\"", stopping before an id that would
// take the text past maxChars; *listed is the number of ids taken.
std::string JoinFriendIds(const int32_t* friendIndexes, int32_t count, int32_t maxChars, int32_t* listed);

// Sends a CoinRequest call of the coin-request queue's kind (GetSent, GetReceived) when the
// queue has room for it; false when refused or not sent.
bool SendCoinRequestCall(const char* method, int32_t kind);

}  // namespace coinrequests

using coinrequests::AcceptAllCoinRequests;
using coinrequests::CoinTriggerCode;
using coinrequests::SendCoinsToFriends;
