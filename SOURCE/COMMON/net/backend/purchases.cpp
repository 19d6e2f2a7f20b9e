// Purchase validation, coin requests and inbox badges.
#include "net/backend/purchases.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/coinrequests.h"
#include "game/data/globalvalues.h"
#include "game/data/inboxcounts.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/rewardedvideo.h"
#include "net/backend/wallet.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// ---- Purchase validation ----

constexpr int32_t kWalletCallWord = 0, kWalletNotificationWord = 103;
// The shop flow's step after a validation, good or failed.
constexpr int32_t kFlowStepAfterValidation = 10;
// An owned bundle bought up to its limit.
constexpr int32_t kBundleBoughtOut = 10;
constexpr int32_t kPriceTiers[] = {1, 2, 3, 4, 5, 6, 7, 10, 15, 20, 35, 50, 60};

// The returned view points into the state block, so adding or removing through it changes the
// block itself. Column 0 holds the Payments row of each call.
PendingCalls ValidationCalls(PurchaseValidationState& s) {
  return {&s.pendingCount, s.pendingIds, kMaxPendingValidations, {s.paymentRows, nullptr, nullptr}, "purchase validation"};
}

// Only the tiers in the list have a token: 15 sends "attribution.price_tier_15_token", while 8
// sends nothing.
void TrackPriceTier(int32_t tier) {
  for (int32_t t : kPriceTiers)
    if (t == tier) {
      char key[64];
      snprintf(key, sizeof key, "attribution.price_tier_%d_token", tier);
      TrackAttributionToken(key);
      return;
    }
}

const PaymentRow* PaymentsRowAt(int32_t row) {
  // A negative row is the normal "no row" and stays silent. A row past the table, or one the table
  // can't give, is logged and then treated the same way, so callers need only test for null.
  if (row < 0) return nullptr;
  if (row >= tvPayments.payments.count || !tvPayments.payments.Get(row)) {
    tvLog_Printf("error - validated purchase names Payments row %d of %d, taken as none", row, tvPayments.payments.count);
    return nullptr;
  }
  return tvPayments.payments.Get(row);
}

// Runs the wallet reader at once on this call. A call the wallet reader was still waiting
// for goes back into its word afterwards, so that its reply is read in its turn.
void ApplyWalletNow(int32_t id) {
  // The wallet reader takes its call from these two words, so whatever they hold is saved before
  // the words are borrowed. If the reader was already waiting for this very call, there is nothing
  // to put back.
  int32_t waiting = tvBackend_GetStateWord(kWalletReplyId, kWalletCallWord);
  int32_t waitingKind = tvBackend_GetStateWord(kWalletReplyId, kWalletNotificationWord);
  if (waiting == id) waiting = 0;
  tvBackend_SetStateWord(kWalletReplyId, kWalletCallWord, id);
  tvBackend_SetStateWord(kWalletReplyId, kWalletNotificationWord, 0);
  ApplyUserWalletReply();
  // The word is cleared if the reader left the id there, because the caller releases this call
  // soon after and the reader must not go on polling it.
  if (tvBackend_GetStateWord(kWalletReplyId, kWalletCallWord) == id) tvBackend_SetStateWord(kWalletReplyId, kWalletCallWord, 0);
  if (waiting != 0) {
    tvBackend_SetStateWord(kWalletReplyId, kWalletCallWord, waiting);
    tvBackend_SetStateWord(kWalletReplyId, kWalletNotificationWord, waitingKind);
  }
}

void MarkBundleBoughtOut(const PaymentRow& p) {
  int32_t b = p.bundleId;
  if (b == 0) return;  // a plain currency pack
  // The bundle id indexes both the user's levels and the bundle table, so it must lie below the
  // smaller of the row count and 256. With 40 rows the ids 1 to 39 pass; with 300 rows, 1 to 255.
  int32_t rows = tvGameTable_BundleRows() < 256 ? tvGameTable_BundleRows() : 256;
  if (b < 1 || b >= rows) {
    tvLog_Printf("error - validated purchase names bundle %d outside 1..%d, bundle step skipped", b, rows - 1);
    return;
  }
  int32_t level = tvUser.multibuyLevels[b];
  const BundleRow* bundle = tvPayments.bundles.Get(b);
  int32_t top = bundle ? bundle->multipurchase : 0;
  // Of a bundle that can be bought 3 times, levels 1 and 2 stop here and the offer stays up. Level
  // 3 goes on to the marking, and so does level 0.
  if (level != 0 && level < top) return;
  ClientData& c = tvClientData;
  for (int32_t i = 0; i < c.activeBundleCount && i < kMaxActiveBundles; ++i)
    if (c.ActiveBundles[i].bundleId == b) {
      // The new state is saved before the promoted offer is hidden. Only the first active entry
      // with this bundle id is changed; if none has it, nothing is saved or hidden.
      c.ActiveBundles[i].state = kBundleBoughtOut;
      SaveClientData();
      Plat_StoreHidePromotedOffer(nullptr, tvStr_Text(&p.productId));
      return;
    }
}

// Moves a running shop flow past its wait for the validation, whatever the result. With no flow
// running the step words are left untouched.
void EndShopFlow() {
  if (!tvPurchaseFlow.running) return;
  tvPurchaseFlow.step = kFlowStepAfterValidation;
  tvPurchaseFlow.subStep = 0;
}

// Called while the call slot is still held, because the wallet reader run below reads the reply
// from it. The result word becomes 3 here and 4 in ValidationFailed.
void ValidationSucceeded(int32_t id, int32_t row) {
  tvBackend_SetStateWord(kPurchaseStateId, kPurchaseResultWord, 3);
  // isPayer guards the first-payment steps, so later purchases skip them; it is set once they have
  // been sent.
  if (!tvUser.isPayer) {
    Plat_SetHelpPropertyInt("FirstPayment", GetServerTime());
    TrackAttributionToken("attribution.first_purchase_token");
    tvUser.isPayer = 1;
  }
  ApplyWalletNow(id);
  tvPurchaseFlow.purchaseDone = 1;
  const PaymentRow* p = PaymentsRowAt(row);
  if (p) {
    MarkBundleBoughtOut(*p);
    if (tvStr_Length(&p->productId) > 0) Plat_StoreTransactionValidated(nullptr, tvStr_Text(&p->productId));
  }
  // A validation can finish when no shop flow is up. The player then gets an alert, since there is
  // no flow to carry the news.
  if (tvPurchaseFlow.running)
    EndShopFlow();
  else
    Plat_ShowAlert(tvGameText(290), tvGameText(263), tvGameText(265), nullptr);
  Plat_SetHelpPropertyInt("LastPurchased", GetServerTime());
  // Currency packs carry their coins or gems: only rows with neither send the tier event.
  if (p && p->coins == 0 && p->gems == 0) TrackPriceTier(p->currencyPriceTier);
}

void ValidationFailed() {
  tvBackend_SetStateWord(kPurchaseStateId, kPurchaseResultWord, 4);
  EndShopFlow();
  LowerRequestFailureCount();
}

// ---- Coin requests ----

PendingCalls CoinCalls(CoinRequestState& s) {
  return {&s.pendingCount, s.pendingIds, kMaxPendingCoinRequests, {s.kinds, nullptr, nullptr}, "coin request"};
}

// The front end's sub-state word in which the inbox screens are up: pop-ups wait there.
constexpr int32_t kFrontEndPhaseWord = 2;
constexpr int32_t kInboxSubState = 2;
int32_t FrontEndSubState() { return tvBackend_GetStateWord(kFrontEndStateId, kFrontEndPhaseWord); }

// Rows are reused from earlier reads, so every field is reset before a new item is read into one.
// Otherwise a child missing from the item could leave the old request's text behind.
void EmptyRow(CoinRequestRow* r) {
  tvStr_SetEmpty(&r->byUserId);
  tvStr_SetEmpty(&r->forUserId);
  r->amount = r->requestStatus = r->applicationId = r->timestamp = 0;
  r->requestId = 0;
  r->friendIndex = -1;
}

// Reads the "CoinRequests" items into a list: from the start (replace) or after the
// stored rows; only requests with friends are kept.
void ReadRequests(int32_t list, bool received, bool replace) {
  CoinRequestRow*& rows = received ? tvUser.receivedRequests : tvUser.sentRequests;
  int32_t& count = received ? tvUser.receivedRequestCount : tvUser.sentRequestCount;
  int32_t& capacity = received ? tvUser.receivedRequestCapacity : tvUser.sentRequestCapacity;
  int32_t items = tvBackend_CountItems(0, list);
  // When appending, the stored count is held within 0 and the capacity before it is used as an
  // index. With 5 stored rows and 3 items, reading starts at row 5 and room for 8 is asked for.
  int32_t start = replace ? 0 : (count < 0 ? 0 : (count > capacity ? capacity : count));
  int32_t wanted = start + items;
  // If the list can't grow, the function leaves before the count is touched, so the rows already
  // counted stay counted.
  if (!tvBackend_GrowList(&rows, &capacity, &wanted, received ? "received coin requests" : "sent coin requests")) return;
  int32_t n = start;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && n < wanted; item = tvDoc_GetNextSibling(0, item)) {
    CoinRequestRow* r = &rows[n];
    EmptyRow(r);
    tvDoc_ChildTextInto(0, item, "ByUserId", &r->byUserId);
    tvDoc_ChildTextInto(0, item, "ForUserId", &r->forUserId);
    // The friend is the other party: the sender of a received request, the receiver of a sent one.
    r->friendIndex = FindFriendIndex(tvStr_Text(received ? &r->byUserId : &r->forUserId));
    // n is not advanced for a stranger, so the next item overwrites the same row. If one of 3
    // items appended to 5 rows is not from a friend, the count ends at 7.
    if (r->friendIndex < 0) continue;
    r->amount = tvDoc_GetChildInt(0, item, "Amount");
    r->requestId = tvDoc_GetChildInt64(0, item, "Id");
    r->requestStatus = tvDoc_GetChildInt(0, item, "RequestStatus");
    r->applicationId = tvDoc_GetChildInt(0, item, "ApplicationId");
    r->timestamp = static_cast<int32_t>(tvDoc_GetChildNumber(0, item, "Timestamp"));
    ++n;
  }
  // Rows past the count keep their strings for reuse; the user reset frees them.
  count = n;
}

void ApplyCoinRequestReply(CoinRequestState& s, int32_t kind) {
  int32_t user = tvDoc_FindChild(0, 0, "User");
  if (user >= 0) {
    int32_t wallet = tvDoc_FindChild(0, user, "Wallet");
    int32_t coins = wallet >= 0 ? tvDoc_FindChild(0, wallet, "Coins") : -1;
    // The total is looked for first, so a reply without one is not taken as a balance of 0.
    if (coins >= 0 && tvDoc_FindChild(0, coins, "Total") >= 0) {
      int64_t total = tvDoc_GetChildInt64(0, coins, "Total");
      if (total != tvUser.coins) {
        // The change is worked out before ApplyUserData gets the same node, while tvUser.coins is
        // still the earlier total. Unsigned arithmetic keeps the subtraction from overflowing:
        // from 500 to 450 the words become -50 and -1, which together are -50 in 64 bits.
        uint64_t change = static_cast<uint64_t>(total) - static_cast<uint64_t>(tvUser.coins);
        s.coinChangeLow = static_cast<int32_t>(static_cast<uint32_t>(change));
        s.coinChangeHigh = static_cast<int32_t>(static_cast<uint32_t>(change >> 32));
      }
    }
    ApplyUserData(user);
  }
  int32_t list = tvDoc_FindChild(0, 0, "CoinRequests");
  if (list < 0) return;
  if (kind == kCoinSend) tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  int32_t items = tvBackend_CountItems(0, list);
  // The two Get kinds carry a whole list and replace the stored one. The replies to an accept or a
  // send carry only additions, which go after the stored rows.
  switch (kind) {
    case kCoinGetReceived: ReadRequests(list, true, true); break;
    case kCoinAcceptAndReply: ReadRequests(list, true, false); break;
    case kCoinGetSent: ReadRequests(list, false, true); break;
    case kCoinSend:
      // Nothing sent back: the server's list is asked again instead.
      if (items <= 0)
        s.refreshWanted = 1;
      else
        ReadRequests(list, false, false);
      break;
    default: tvLog_Printf("error - coin request call of kind %d", kind); break;
  }
}

// The request each waiting AcceptAndReply call answers, by call id. Kept beside the 893
// block, whose layout is fixed; an entry counts only while its call is in the block's list.
struct AcceptCall {
  int32_t callId;
  int64_t requestId;
};
// There are as many entries as places in the call list, so an accept call that got a place there
// also finds an entry whose call no longer waits.
AcceptCall g_acceptCalls[kMaxPendingCoinRequests];

// The kind is compared as well as the id, so an id listed for another sort of call does not keep
// an old accept entry alive.
bool CallWaits(CoinRequestState& s, int32_t callId) {
  PendingCalls list = CoinCalls(s);
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.ids[i] == callId && list.Column(0, i) == kCoinAcceptAndReply) return true;
  return false;
}

// The request of a finished accept call, forgotten; 0 when the call answered none.
int64_t TakeAcceptedRequest(int32_t callId) {
  for (AcceptCall& a : g_acceptCalls)
    if (a.callId == callId && callId > 0) {
      const int64_t request = a.requestId;
      // The entry is emptied as it is read, so one finished call can mark a request only once and
      // the entry is free for the next accept.
      a = {};
      return request;
    }
  return 0;
}

void MarkAnswered(int64_t requestId) {
  if (!tvUser.receivedRequests || requestId == 0) return;
  const int32_t n = std::clamp(tvUser.receivedRequestCount, 0, tvUser.receivedRequestCapacity);
  // The loop does not stop at the first match, so if the list holds the same request twice, both
  // rows are marked.
  for (int32_t i = 0; i < n; ++i)
    if (tvUser.receivedRequests[i].requestId == requestId) tvUser.receivedRequests[i].requestStatus = 2;
}

// Only a positive id is a call to follow. The caller sees to it that the list has room before this
// is used.
void SendCoinRequestCall(const char* method, int32_t kind) {
  int32_t id = SendServiceCall("CoinRequest", method, 0, 1);
  if (id > 0) AddCoinRequestCall(id, kind);
}

// ---- Waiting requests ----

int32_t GlobalInt(int32_t id) {
  float value = 0;
  tvGlobalValue_Find(id, &value);
  return static_cast<int32_t>(value);
}

// Counts the received requests with status 1, leaving out those from a friend who has another
// request answered (status 2) within the last window seconds. At time 1000 with a window of 300,
// an answered row stamped 800 hides that friend's open ones, but one stamped 700 does not, since
// the comparison is strict.
int32_t WaitingRequests(int32_t window) {
  const UserAccount& u = tvUser;
  if (!u.receivedRequests) return 0;
  int32_t n = u.receivedRequestCount < 0 ? 0 : (u.receivedRequestCount > u.receivedRequestCapacity ? u.receivedRequestCapacity : u.receivedRequestCount);
  int64_t since = int64_t{GetServerTime()} - window;
  int32_t waiting = 0;
  for (int32_t i = 0; i < n; ++i) {
    const CoinRequestRow& r = u.receivedRequests[i];
    if (r.requestStatus != 1) continue;
    bool answered = false;
    // Every open row is compared with the whole list, because the answered request may stand
    // before or after it.
    for (int32_t j = 0; j < n && !answered; ++j) {
      const CoinRequestRow& o = u.receivedRequests[j];
      answered = j != i && o.friendIndex == r.friendIndex && o.requestStatus == 2 && o.timestamp > since;
    }
    if (!answered) ++waiting;
  }
  return waiting;
}

void ShowObject(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }

}  // namespace

bool AddPurchaseValidationCall(int32_t id, int32_t paymentsRow) {
  PurchaseValidationState* s = PollerState<PurchaseValidationState>(kPurchaseValidationId);
  if (!s) {
    tvLog_Printf("error - no purchase validation list, call %d not followed", id);
    return false;
  }
  if (id <= 0) return false;
  PendingCalls list = ValidationCalls(*s);
  return list.Add(id, paymentsRow);
}

bool PurchaseValidationHasRoom() {
  // With no state block the answer is also no, since a call sent then could not be followed.
  PurchaseValidationState* s = PollerState<PurchaseValidationState>(kPurchaseValidationId);
  if (s && !ValidationCalls(*s).Full()) return true;
  tvLog_Printf("error - %d purchase validations wait, no other is sent", kMaxPendingValidations);
  return false;
}

void PollPurchaseValidationReply() {
  HandlerScope scope(kPurchaseValidationId);
  PurchaseValidationState* s = PollerState<PurchaseValidationState>(kPurchaseValidationId);
  if (!s) return;
  PendingCalls list = ValidationCalls(*s);
  // i moves on only past a call that is still running. Removing a finished one shifts the next
  // into its place, so the same index must be looked at again.
  for (int32_t i = 0; i < list.Count();) {
    int32_t id = list.ids[i];
    int32_t status = TakeReply(id);
    if (status == 0) {
      ++i;
      continue;
    }
    // The row is read before the handling and the removal, as RemoveAt closes the gap in the
    // columns too.
    int32_t row = list.Column(0, i);
    // The wallet reader loads the reply itself; the parse above only vouched for it.
    if (status == 200) {
      tvDoc_Close(0);
      ValidationSucceeded(id, row);
    } else {
      // Every finished status but 200 ends here, including a 200 whose text could not be parsed,
      // which TakeReply turns into kReplyUnreadable.
      ValidationFailed();
    }
    // The slot is released only after the handling, since the wallet reader needs the reply until
    // then. The local copy of the id is what gets zeroed; the list entry goes with RemoveAt.
    ReleasePolled(&id);
    list.RemoveAt(i);
  }
}

bool AddCoinRequestCall(int32_t id, int32_t kind) {
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  if (!s) {
    tvLog_Printf("error - no coin request list, call %d not followed", id);
    return false;
  }
  if (id <= 0) return false;
  PendingCalls list = CoinCalls(*s);
  return list.Add(id, kind);
}

bool AddCoinAcceptCall(int32_t id, int64_t requestId) {
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  // The call must be in the list before it is matched to its request, because an entry counts only
  // while CallWaits finds its call there.
  if (!s || !AddCoinRequestCall(id, kCoinAcceptAndReply)) return false;
  for (AcceptCall& a : g_acceptCalls)
    if (a.callId == id || a.callId <= 0 || !CallWaits(*s, a.callId)) {
      a = {id, requestId};
      return true;
    }
  tvLog_Printf("error - accept call %d not matched to its request", id);
  return true;
}

bool CoinAcceptPending(int64_t requestId) {
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  if (!s || requestId == 0) return false;
  for (const AcceptCall& a : g_acceptCalls)
    if (a.requestId == requestId && a.callId > 0 && CallWaits(*s, a.callId)) return true;
  return false;
}

bool CoinRequestCallsHaveRoom(int32_t calls) {
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  if (s && CoinCalls(*s).Count() + calls <= kMaxPendingCoinRequests) return true;
  tvLog_Printf("error - %d coin request calls wait, %d more not sent", s ? CoinCalls(*s).Count() : 0, calls);
  return false;
}

int64_t CoinRequestCoinChange() {
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  if (!s) return 0;
  // The low half goes through uint32_t so that its sign is not spread over the high half. A change
  // of 3000000000 is stored as low -1294967296 and high 0, and would otherwise come back negative.
  return static_cast<int64_t>((uint64_t{static_cast<uint32_t>(s->coinChangeHigh)} << 32) |
                              static_cast<uint32_t>(s->coinChangeLow));
}

void PollCoinRequestReplies() {
  HandlerScope scope(kCoinRequestRepliesId);
  CoinRequestState* s = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  if (!s) return;
  PendingCalls list = CoinCalls(*s);
  bool finished = false;
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    finished = true;
    int32_t kind = list.Column(0, i);
    // The entry is taken for failed calls too, which frees it; the request is marked only in the
    // branch for status 200.
    const int64_t accepted = kind == kCoinAcceptAndReply ? TakeAcceptedRequest(list.ids[i]) : 0;
    if (status == 200) {
      ApplyCoinRequestReply(*s, kind);
      // Marking follows the reading of the reply, because the reply can add rows and move the
      // list.
      MarkAnswered(accepted);
      return;
    }
    // A send or an accept the server refused (or answered unreadably) leaves the lists
    // unsure; a call that never reached it does not.
    if ((kind == kCoinAcceptAndReply || kind == kCoinSend) && (status > 0 || status == kReplyUnreadable))
      s->refreshWanted = 1;
  });
  // The two calls go out only while at most 97 are waiting. Otherwise the flag stays set and a
  // later pass tries again.
  if (s->refreshWanted && list.Count() <= kMaxPendingCoinRequests - 3) {
    s->refreshWanted = 0;
    SendCoinRequestCall("GetSent", kCoinGetSent);
    SendCoinRequestCall("GetReceived", kCoinGetReceived);
  }
  // The screens are told once, when the last waiting call has finished. Refresh calls just added
  // above count as waiting, so the news is then held until their replies are in.
  if (!finished || list.Count() != 0) return;
  if (FrontEndSubState() == kInboxSubState) tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  for (int32_t& flag : s->screenRefresh) flag = 1;
  UpdateRequestBadges();
}

// Global value 33 is the window in seconds within which an answered request hides the same
// friend's open ones.
int32_t CountWaitingRequests() {
  HandlerScope scope(kCountWaitingRequestsId);
  return WaitingRequests(GlobalInt(33));
}

void UpdateRequestBadges() {
  HandlerScope scope(kRequestBadgesId);
  RequestBadgeState* s = PollerState<RequestBadgeState>(kRequestBadgesId);
  if (!s) return;
  int32_t waiting = CountWaitingRequests();
  CoinRequestState* coins = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  // The event waits until no coin request call is pending, so that it reports the count after the
  // replies. Clearing the flag first makes it go out once for each time it is set.
  if (s->eventPending && (!coins || CoinCalls(*coins).Count() == 0)) {
    s->eventPending = 0;
    char data[96];
    snprintf(data, sizeof data, "{\"waitingRequests\":%i,\"fbFriends\":%i}", waiting, tvUser.friendCount);
    SendAnalyticsEvent(261, "desc", data);
  }
  // With global value 57 at 3 the badges are switched off: the total is written as 0 and the three
  // objects are hidden, without any counting.
  if (GlobalInt(57) == 3) {
    SetObjectTextInt(27891, 0);
    for (int32_t id : {8548, 8552, 27888}) ShowObject(id, false);
    return;
  }
  s->askableFriends = s->waitingItems = s->otherItems = 0;
  // With Facebook inactive and the login flow word 0, only the inbox count feeds the badge.
  // Otherwise requests, social rewards and friends who can be asked are counted, and otherItems
  // stays 0.
  if (!Plat_IsFacebookActive(nullptr) && tvSettings.loginFlowWord == 0) {
    s->otherItems = tvInboxCounts.count;
  } else {
    s->waitingItems = waiting + tvUser.receivedSocialRewardCount;
    int32_t since = static_cast<int32_t>(int64_t{GetServerTime()} - GlobalInt(37));
    for (int32_t f = 0; f < tvUser.friendCount && f < tvUser.friendCapacity; ++f) s->askableFriends += CanAskFriendForCoins(f, since);
  }
  int32_t sum = s->askableFriends + s->waitingItems + s->otherItems;
  SetObjectTextInt(8555, s->askableFriends);
  SetObjectTextInt(8551, s->waitingItems);
  SetObjectTextInt(27891, sum);
  // The total's badge is hidden while the inbox itself is up or something there blocks it, even
  // when the sum is not 0. The two badges below depend on their own counts alone.
  ShowObject(27888, sum != 0 && FrontEndSubState() != kInboxSubState && tvInboxCounts.blocking == 0);
  ShowObject(8548, s->waitingItems != 0);
  ShowObject(8552, s->askableFriends != 0);
}

namespace {
void RunPurchaseValidation(int32_t, const void*) { PollPurchaseValidationReply(); }
void RunCoinRequests(int32_t, const void*) { PollCoinRequestReplies(); }
void RunRequestBadges(int32_t, const void*) { UpdateRequestBadges(); }
void RunCountWaiting(int32_t, const void*) { CountWaitingRequests(); }

// The last field of each row is the size of the state block in bytes, 0 for a handler that keeps
// none. A null function marks a block that is only stored here and run elsewhere.
const HandlerDecl kPurchaseDecls[] = {
    {kPurchaseValidationId, RunPurchaseValidation, nullptr, sizeof(PurchaseValidationState)},
    {kCoinRequestRepliesId, RunCoinRequests, nullptr, sizeof(CoinRequestState)},
    {kRequestBadgesId, RunRequestBadges, nullptr, sizeof(RequestBadgeState)},
    {kCountWaitingRequestsId, RunCountWaiting, nullptr, 0},
    // Blocks only: the front end runs the purchase state, the screens ask the video count.
    {kPurchaseStateId, nullptr, nullptr, purchase::kWords * 4},
    {kCanShowRewardedVideoId, nullptr, nullptr, videocount::kWords * 4},
};
}  // namespace

const HandlerDecl* Purchase_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kPurchaseDecls));
  return kPurchaseDecls;
}

int32_t SendPurchaseClubCard(int32_t clubId) {
  if (!SetCallData("\"Id\":%i", clubId)) return 0;
  const int32_t id = SendServiceCall("User", "PurchaseClubCard", 1, 1);
  // The user poller's id is replaced only when a call really started, so a refused send leaves a
  // call already pending there in place. Negative results are returned as 0.
  if (id > 0) tvUserPoll.callId = id;
  return id > 0 ? id : 0;
}

// Shares the user poller's single call id with SendPurchaseClubCard, so a second purchase sent
// before the first is answered takes the first one's place there.
int32_t SendPurchaseStoreItem(int32_t storeItemId) {
  if (!SetCallData("\"Id\":%i", storeItemId)) return 0;
  const int32_t id = SendServiceCall("User", "PurchaseStoreItem", 1, 1);
  if (id > 0) tvUserPoll.callId = id;
  return id > 0 ? id : 0;
}
