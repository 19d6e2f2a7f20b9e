#pragma once
#include <cstdint>
#include <string>

// Purchase validation (892), coin requests (893) and the social inbox badges (894, 895).

constexpr int32_t kPurchaseValidationId = 892;
constexpr int32_t kCoinRequestRepliesId = 893;
constexpr int32_t kRequestBadgesId = 894;
constexpr int32_t kCountWaitingRequestsId = 895;
constexpr int32_t kMaxPendingValidations = 16;
constexpr int32_t kMaxPendingCoinRequests = 100;

// The state block of 892, word for word.
struct PurchaseValidationState {
  int32_t pendingCount;                          // 0
  int32_t pendingIds[kMaxPendingValidations];    // 1-16
  int32_t paymentRows[kMaxPendingValidations];   // 17-32: the Payments row of each, -1 none
};
static_assert(sizeof(PurchaseValidationState) == 33 * 4);

// Coin request call kinds.
enum : int32_t { kCoinGetReceived = 1, kCoinAcceptAndReply = 2, kCoinSend = 3, kCoinGetSent = 4 };

// The state block of 893, word for word; the coin request screens read words 201-206.
struct CoinRequestState {
  int32_t pendingCount;                           // 0
  int32_t pendingIds[kMaxPendingCoinRequests];    // 1-100
  int32_t kinds[kMaxPendingCoinRequests];         // 101-200
  int32_t refreshWanted;                          // 201: both lists to be asked again
  int32_t coinChangeLow, coinChangeHigh;          // 202-203: the last coin change (64-bit)
  int32_t screenRefresh[3];                       // 204-206: set when the last call finished
};
static_assert(sizeof(CoinRequestState) == 207 * 4);

// The state block of 894, word for word.
struct RequestBadgeState {
  int32_t eventPending;  // 0: set by the login flow; the inbox event is still to be sent
  int32_t askableFriends, waitingItems, otherItems;
};
static_assert(sizeof(RequestBadgeState) == 4 * 4);

// Follows a User/ValidateTransaction call with the index of its Payments row (-1 none);
// false with a log line when 16 calls wait (the caller then does not send).
bool AddPurchaseValidationCall(int32_t id, int32_t paymentsRow);
// False with a log line when 16 validations wait: the sender checks it before it sends.
bool PurchaseValidationHasRoom();
void PollPurchaseValidationReply();
// Follows a coin request call of kind 1 GetReceived, 2 AcceptAndReply, 3 Send, 4 GetSent;
// false with a log line when 100 calls wait.
bool AddCoinRequestCall(int32_t id, int32_t kind);
// False with a log line when fewer than calls places are free: senders check it first.
bool CoinRequestCallsHaveRoom(int32_t calls);
// Follows an AcceptAndReply call for the received request requestId: a good reply marks
// that request answered (RequestStatus 2); a failed call leaves it as it was.
bool AddCoinAcceptCall(int32_t id, int64_t requestId);
// True while an AcceptAndReply call for the request waits for its reply.
bool CoinAcceptPending(int64_t requestId);
void PollCoinRequestReplies();
int32_t CountWaitingRequests();
void UpdateRequestBadges();
// The last coin change a coin request reply carried (new total minus the stored one).
int64_t CoinRequestCoinChange();

// 1540, the purchase state, run every update pass by the front end (1114): while a payment
// waits (word 0 = 9) it sends a completed transaction's receipt for validation (result 2,
// or 4 when there is no receipt or the call is refused, with the failure alert then) and
// tells the player of a cancel (result 1, the alert and a hold of 900 frames).
void UpdateStorePurchase();
// The "Data" members of User/ValidateTransaction; every text escaped, null texts empty.
std::string StorePurchase_ValidationData(int32_t bundleId, const char* currency, const char* country, const char* idfa,
                                         const char* idfv, const char* receipt, int32_t difficulty);

struct HandlerDecl;
const HandlerDecl* Purchase_Decls(int32_t* count);

// Buys one card of an offered club; the call becomes the user data poller's pending call.
// The call id, 0 when nothing was sent.
int32_t SendPurchaseClubCard(int32_t clubId);
// Buys a StoreItem row (coins for gems) the same way.
int32_t SendPurchaseStoreItem(int32_t storeItemId);
