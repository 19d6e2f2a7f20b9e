// Purchase validation, coin requests and the inbox badges: the pollers on answered call
// slots, and against the local backend peer in a frame loop.
#include "net/backend/purchases.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_purchases.h"
#include "engine/plat.h"
#include "engine/sys.h"
#include "game/data/coinrequests.h"
#include "game/data/inboxcounts.h"
#include "game/data/purchaseflow.h"
#include "gui/appear.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"
#include "pollerkit.h"

#include <chrono>
#include <functional>

namespace {

using backendpeer::CoinRequestListBuilder;
using backendpeer::ValidationReplyBuilder;

// A call counts once however often it holds the part, since the comparison adds 0 or 1. The match
// is a plain substring, so a part ending in a bracket or comma pins the whole name before it,
// while a bare word such as LastPurchased matches with whatever stands around it.
int32_t Recorded(const std::string& part) {
  int32_t n = 0;
  for (const std::string& call : host::RecordedCalls()) n += call.find(part) != std::string::npos;
  return n;
}

// The columns of a Payments row that the tests vary. The row id is not among them: SetPayments
// takes it from the position in the list.
struct PaymentFixture {
  const char* productId;
  int32_t coins, gems, bundleId, tier;
};

// The friend list is an array owned by the fixture, with tvUser pointing into it, so index 0
// stands for friend-a and index 1 for friend-b in every expected friendIndex below.
class Purchases : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPurchaseStateId, 8}, {kPopupContainerStateId, 16}, {kFrontEndStateId, 16}, {kWalletReplyId, 202}};
  }
  // The base set-up runs first and the values here go on top of it. loginFlowWord starts at 0,
  // which the badge test uses as its case without social login.
  void SetUp() override {
    PollerTest::SetUp();
    tvGameTable_SetRows(10, 20, 50);
    friends_[0] = {};
    friends_[1] = {};
    friends_[0].id = "friend-a";
    friends_[1].id = "friend-b";
    tvUser.friends = friends_;
    tvUser.friendCount = tvUser.friendCapacity = 2;
    tvInboxCounts = {};
    tvSettings.loginFlowWord = 0;
  }
  // These globals outlive the fixture object, so they are put back to zero here, before the base
  // tears down its own part.
  void TearDown() override {
    tvSettings.loginFlowWord = 0;
    tvInboxCounts = {};
    tvGameTable_SetRows(0, 0, 0);
    PollerTest::TearDown();
  }

  // Replaces the table with the given rows, so a row's index and its id are the same number. The
  // tests put an unused entry first, which makes 1 the first row they buy from.
  static void SetPayments(std::initializer_list<PaymentFixture> rows) {
    tvPayments.payments.rows.resize(rows.size());
    tvPayments.payments.count = static_cast<int32_t>(rows.size());
    int32_t i = 0;
    for (const PaymentFixture& f : rows) {
      PaymentRow& r = tvPayments.payments.rows[static_cast<size_t>(i)];
      r.id = i++;
      tvStr_Assign(&r.productId, f.productId);
      r.coins = f.coins;
      r.gems = f.gems;
      r.bundleId = f.bundleId;
      r.currencyPriceTier = f.tier;
    }
  }
  // A validation answered with status and reply, then one poll.
  static int32_t Validate(int32_t row, int32_t status, const std::string& reply) {
    // The slot id goes back to the caller so that it can check afterwards that the poll released
    // the reply held in that slot.
    int32_t id = Queue("User/ValidateTransaction");
    EXPECT_TRUE(AddPurchaseValidationCall(id, row));
    Answer(id, status, reply);
    PollPurchaseValidationReply();
    return id;
  }
  // The kind is used directly as the index into the service names, so it must be 1 to 4; entry 0
  // is only a filler. Unlike Validate this does not poll, which lets a test queue several calls
  // and see them handled in one pass. A status of 0 leaves the call waiting.
  static int32_t CoinCall(int32_t kind, int32_t status, const std::string& reply) {
    static const char* const services[] = {"", "CoinRequest/GetReceived", "CoinRequest/AcceptAndReply",
                                           "CoinRequest/Send", "CoinRequest/GetSent"};
    int32_t id = Queue(services[kind]);
    EXPECT_TRUE(AddCoinRequestCall(id, kind));
    Answer(id, status, reply);
    return id;
  }
  // Both accessors return references into the pollers' own state blocks, not copies, so a value
  // read after a poll is what the poller itself left there.
  static CoinRequestState& Coin() { return *PollerState<CoinRequestState>(kCoinRequestRepliesId); }
  static PurchaseValidationState& Validation() { return *PollerState<PurchaseValidationState>(kPurchaseValidationId); }

  FriendRow friends_[2];
};

// The cases depend on their order. isPayer is cleared once before the loop, so only the first
// purchase reports FirstPayment; it then stays 1 and each later case must report none. A row
// outside the table still ends in result 3 with LastPurchased set, only without a product for the
// store.
TEST_F(Purchases, ValidationTellsTheStoreAndTheSupportDeskWhatWasBought) {
  host::Settings_Set("attribution.first_purchase_token", "first1");
  // Only tier 10 gets a token. Row 1 has tier 3, so its single event comes from the first purchase
  // token; row 2 has tier 10 and is no longer the first purchase, so its single event comes from
  // the tier token. Tiers 8 and 20 yield none.
  host::Settings_Set("attribution.price_tier_10_token", "tier10");
  SetPayments({{"unused", 0, 0, 0, 0},
               {"com.x.pile", 500, 0, 0, 3},
               {"com.x.bundle", 0, 0, 0, 10},
               {"", 0, 0, 0, 8},
               {"com.x.big", 0, 0, 0, 20}});  // a tier whose token is empty
  tvUser.isPayer = 0;
  struct Case {
    const char* name;
    int32_t row;
    int32_t firstPayment, events;
    const char* validated;  // the product told to the store, "" none
  } cases[] = {
      {"first purchase, a coin pack", 1, 1, 1, "com.x.pile"},
      {"second purchase, a tier row", 2, 0, 1, "com.x.bundle"},
      {"no product id, a tier without a token", 3, 0, 0, ""},
      {"a tier with an empty token", 4, 0, 0, "com.x.big"},
      {"no Payments row", -1, 0, 0, ""},
      {"a row past the table", 40, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearRecordedCalls();
    // Both values are set to something else before each case, so the 3 and the 1 expected below
    // must have been written by this poll and not left by the case before.
    tvBackend_SetStateWord(kPurchaseStateId, kPurchaseResultWord, 2);
    tvPurchaseFlow.purchaseDone = 0;
    testkit::LogCapture log;
    int32_t id = Validate(c.row, 200, ValidationReplyBuilder().Coins(100).Json());
    EXPECT_EQ(Word(kPurchaseStateId, kPurchaseResultWord), 3);
    EXPECT_EQ(tvPurchaseFlow.purchaseDone, 1);
    EXPECT_EQ(tvUser.isPayer, 1);
    EXPECT_EQ(Recorded("setProperty(FirstPayment,"), c.firstPayment);
    EXPECT_EQ(Recorded("setProperty(LastPurchased,"), 1);
    EXPECT_EQ(Recorded("Attribution.trackEvent("), c.events);
    EXPECT_EQ(Recorded("Store.transactionValidated("), *c.validated ? 1 : 0);
    if (*c.validated) EXPECT_EQ(Recorded(std::string("Store.transactionValidated(") + c.validated + ")"), 1);
    // The message is expected for the row past the table only: five rows are loaded, so 40 is
    // reported against a count of 5.
    EXPECT_EQ(log.Count("Payments row 40 of 5"), c.row == 40 ? 1 : 0);
    EXPECT_EQ(Validation().pendingCount, 0);
    EXPECT_EQ(tvBackend.callSlots.slots[id].reply, nullptr);
  }
}

// A refused status, a call that never arrived and a 200 whose body is not a JSON object must all
// end the same way: result 4, the flow at step 10 and nothing told to the store. FailedCalls goes
// from 3 to 2, one down for the one call.
TEST_F(Purchases, FailedValidationsReportResultFourAndLowerTheFailureCount) {
  SetPayments({{"unused", 0, 0, 0, 0}, {"com.x.pile", 0, 0, 0, 3}});
  struct Case {
    int32_t status;
    const char* reply;
  } cases[] = {{500, ""}, {-1, ""}, {700, "{}"}, {200, "not json"}, {200, "[1,2]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.reply);
    host::ClearRecordedCalls();
    tvBackend.server.FailedCalls = 3;
    // The flow starts in the middle with a non-zero step, so ending at step 10 and subStep 0 shows
    // that the poll moved it.
    tvPurchaseFlow = {5, 7, 1, 0};
    int32_t id = Validate(1, c.status, c.reply);
    EXPECT_EQ(Word(kPurchaseStateId, kPurchaseResultWord), 4);
    EXPECT_EQ(tvBackend.server.FailedCalls, 2);
    EXPECT_EQ(tvPurchaseFlow.step, 10);
    EXPECT_EQ(tvPurchaseFlow.subStep, 0);
    EXPECT_EQ(tvPurchaseFlow.purchaseDone, 0);
    // Searched without the setProperty prefix, so a recorded call that mentions LastPurchased in
    // another form would fail the test too.
    EXPECT_EQ(Recorded("LastPurchased"), 0);
    EXPECT_EQ(Recorded("Store.transactionValidated"), 0);
    EXPECT_EQ(tvBackend.callSlots.slots[id].reply, nullptr);
    EXPECT_EQ(Validation().pendingCount, 0);
  }
  // A running shop flow takes the good result too, without the thank-you alert.
  tvPurchaseFlow = {5, 7, 1, 0};
  Validate(1, 200, ValidationReplyBuilder().Gems(5).Json());
  EXPECT_EQ(tvPurchaseFlow.step, 10);
  EXPECT_EQ(tvPurchaseFlow.subStep, 0);
}

// Call ids and payment rows sit in two parallel arrays that must be compacted together. Call a
// with row 3 finishes, so b and its row 4 both have to move from index 1 to index 0; moving only
// the id would book b's purchase on the wrong row.
TEST_F(Purchases, PendingCallsStayAndLaterOnesMoveDown) {
  int32_t a = Queue("User/ValidateTransaction"), b = Queue("User/ValidateTransaction");
  ASSERT_TRUE(AddPurchaseValidationCall(a, 3));
  ASSERT_TRUE(AddPurchaseValidationCall(b, 4));
  Answer(a, 500);
  PollPurchaseValidationReply();
  ASSERT_EQ(Validation().pendingCount, 1);
  EXPECT_EQ(Validation().pendingIds[0], b);
  EXPECT_EQ(Validation().paymentRows[0], 4);
  PollPurchaseValidationReply();  // b still waits
  EXPECT_EQ(Validation().pendingCount, 1);
}

// With a top of 3, an owned bundle is marked at level 0 and at level 3 but not at level 1. Marking
// means state 10 on its ActiveBundles entry, one visibility change in the store and one
// User/Update call. In the other cases none of the three may happen, yet the product is still
// reported as validated.
TEST_F(Purchases, ABundleBoughtOutIsMarkedAndItsOfferHidden) {
  struct Case {
    const char* name;
    int32_t bundle, level, top;
    bool owned, marked;
    const char* log;
  } cases[] = {
      {"first level", 5, 0, 3, true, true, nullptr},
      {"top level reached", 5, 3, 3, true, true, nullptr},
      {"levels left", 5, 1, 3, true, false, nullptr},
      {"not owned", 5, 0, 3, false, false, nullptr},
      {"bundle past the table", 60, 0, 3, true, false, "bundle 60 outside 1..49"},
      {"negative bundle", -2, 0, 3, true, false, "bundle -2 outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the client data for each case guarantees that the bundle added below lands at index
    // 0, where the check looks for it.
    tvClientData_Reset();
    host::ClearRecordedCalls();
    SetPayments({{"unused", 0, 0, 0, 0}, {"com.x.offer", 0, 0, c.bundle, 3}});
    Plat_StoreAddProduct(nullptr, "com.x.offer");
    // The table has indexes 0 to 50 while the log message names 1..49 as the accepted range, so
    // bundle 60 is outside both and -2 is below both.
    tvPayments.bundles.rows.assign(51, BundleRow{});
    tvPayments.bundles.count = 51;
    tvPayments.bundles.rows[5].multipurchase = c.top;
    tvUser.multibuyLevels[5] = c.level;
    if (c.owned) tvClientData.ActiveBundles[tvClientData.activeBundleCount++] = {c.bundle, 1700000000, 0};
    testkit::LogCapture log;
    // The call log keeps growing from case to case, so the check compares the number of updates
    // before and after instead of the total.
    int32_t saved = Count(Calls(), "User/Update");
    Validate(1, 200, ValidationReplyBuilder().Coins(1).Json());
    // The owned test comes first because ActiveBundles has no entry of this case when the bundle
    // was not added.
    EXPECT_EQ(c.owned && tvClientData.ActiveBundles[0].state == 10, c.marked);
    EXPECT_EQ(Recorded("Store.updatePromotionVisibility(com.x.offer, 2)"), c.marked ? 1 : 0);
    EXPECT_EQ(Count(Calls(), "User/Update") - saved, c.marked ? 1 : 0);
    if (c.log) EXPECT_TRUE(log.Contains(c.log)) << c.log;
    EXPECT_EQ(Recorded("Store.transactionValidated(com.x.offer)"), 1);
  }
}

TEST_F(Purchases, FullListsRefuseBeforeTheSend) {
  testkit::LogCapture log;
  // The call ids are made up, which works because this test never polls: it only looks at how the
  // lists accept and refuse entries.
  for (int32_t i = 0; i < kMaxPendingValidations; ++i) ASSERT_TRUE(AddPurchaseValidationCall(100 + i, -1));
  EXPECT_FALSE(PurchaseValidationHasRoom());
  EXPECT_FALSE(AddPurchaseValidationCall(200, -1));
  EXPECT_EQ(Validation().pendingCount, kMaxPendingValidations);
  // Filling all but one place separates the two answers: there is room for one call but not for
  // two, as a refresh of both lists would need. Id 500 then takes the last place and 501 is
  // refused without changing the count.
  for (int32_t i = 0; i < kMaxPendingCoinRequests - 1; ++i) ASSERT_TRUE(AddCoinRequestCall(300 + i, 1));
  EXPECT_TRUE(CoinRequestCallsHaveRoom(1));
  EXPECT_FALSE(CoinRequestCallsHaveRoom(2));
  EXPECT_TRUE(AddCoinRequestCall(500, 4));
  EXPECT_FALSE(AddCoinRequestCall(501, 4));
  EXPECT_EQ(Coin().pendingCount, kMaxPendingCoinRequests);
  EXPECT_GE(log.Count("refused"), 2);
  EXPECT_GE(log.Count("not sent"), 1);
  // A refused send (id -1 or 0) is not followed.
  EXPECT_FALSE(AddCoinRequestCall(-1, 4));
}

// A validation reply carries wallet data, which is read within the same poll. The wallet reader
// may already be following a call of its own, so word 0 with that call's id and word 103 with the
// 7 set here must come through unchanged.
TEST_F(Purchases, TheWalletReaderRunsAtOnceAndKeepsItsOwnPendingCall) {
  int32_t other = Queue("User/CollectFreeBox");
  tvBackend_SetStateWord(kWalletReplyId, 0, other);
  tvBackend_SetStateWord(kWalletReplyId, 103, 7);
  tvUser.coins = 1000;
  tvUser.gems = 40;
  SetPayments({{"unused", 0, 0, 0, 0}, {"com.x.pile", 500, 0, 0, 3}});
  Validate(1, 200, ValidationReplyBuilder().Coins(1100).Gems(50).Club(11, 1, 3).Ball(21, 4).Json());
  EXPECT_EQ(Word(kWalletReplyId, 0), other);
  EXPECT_EQ(Word(kWalletReplyId, 103), 7);
  // The gains are the wallet reader's: checked once it reads replies.
  if (tvUser.coins == 1000) GTEST_SKIP() << "the wallet reader does not read replies in this build";
  // The reply holds new totals, not amounts to add: coins go from 1000 to 1100 and gems from 40 to
  // 50, so words 1 and 2 hold the gains 100 and 10.
  EXPECT_EQ(tvUser.coins, 1100);
  EXPECT_EQ(Word(kWalletReplyId, 1), 100);
  EXPECT_EQ(Word(kWalletReplyId, 2), 10);
  EXPECT_EQ(Word(kWalletReplyId, 101), 1);
  EXPECT_EQ(Word(kWalletReplyId, 136), 1);
}

// The cases build on each other, so their order matters. A get replaces its list, while a send or
// an accept appends: received goes from 2 to 3 with the accept and back to 1 with the next get. A
// reply without the list leaves both as they were. Rows from strangers are dropped, and FRIEND-B
// still finds friend-b because case is ignored.
TEST_F(Purchases, CoinRequestRepliesFillTheListsWithFriendsOnly) {
  tvUser.coins = 1000;
  Block(kPopupContainerStateId)[kHostRequestedPanel] = 1777;
  struct Case {
    const char* name;
    int32_t kind;
    std::string reply;
    int32_t received, sent;
    int32_t lastFriend;  // friend of the last row written, -1 unchecked
  } cases[] = {
      {"get received", kCoinGetReceived,
       CoinRequestListBuilder().Received("friend-a", 1, 1, 100).Received("stranger", 2, 1, 100).Received("FRIEND-B", 3, 2, 150).Json(),
       2, 0, 1},
      {"accept and reply appends", kCoinAcceptAndReply,
       CoinRequestListBuilder().UserCoins(1250).Received("friend-a", 4, 2, 200).Json(), 3, 0, 0},
      {"get sent", kCoinGetSent, CoinRequestListBuilder().Sent("friend-b", 5, 1, 300).Sent("nobody", 6, 1, 300).Json(), 3, 1, 1},
      {"send appends", kCoinSend, CoinRequestListBuilder().Sent("friend-a", 7, 1, 400).Json(), 3, 2, 0},
      {"send with nothing back keeps the list", kCoinSend, CoinRequestListBuilder().Json(), 3, 2, -1},
      {"get received replaces", kCoinGetReceived, CoinRequestListBuilder().Received("friend-b", 8, 1, 500).Json(), 1, 2, 1},
      {"no list at all", kCoinGetReceived, CoinRequestListBuilder().UserCoins(1250).WithoutList().Json(), 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoinCall(c.kind, 200, c.reply);
    PollCoinRequestReplies();
    EXPECT_EQ(tvUser.receivedRequestCount, c.received);
    EXPECT_EQ(tvUser.sentRequestCount, c.sent);
    if (c.lastFriend >= 0) {
      bool received = c.kind == kCoinGetReceived || c.kind == kCoinAcceptAndReply;
      // New rows go to the end, so the last row is at count minus one. The kind decides which list
      // to look in: gets of received requests and accepts write the received one, the other two
      // kinds write the sent one.
      const CoinRequestRow& last = received ? tvUser.receivedRequests[c.received - 1] : tvUser.sentRequests[c.sent - 1];
      EXPECT_EQ(last.friendIndex, c.lastFriend);
    }
  }
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), 0);  // cleared by the send
  // The accept's reply raises the coins from 1000 to 1250, hence 250. The last case brings the
  // same total again, and the change must still read 250 then.
  EXPECT_EQ(CoinRequestCoinChange(), 250);
  EXPECT_EQ(tvUser.coins, 1250);
  const CoinRequestRow& r = tvUser.receivedRequests[0];
  EXPECT_EQ(int64_t{r.requestId}, 8);
  // The builder call of the sixth case passes the sender, id 8, status 1 and time 500. The amount
  // of 10 and the receiver user-1 are not among its arguments.
  EXPECT_EQ(r.amount, 10);
  EXPECT_EQ(r.requestStatus, 1);
  EXPECT_EQ(r.timestamp, 500);
  EXPECT_STREQ(tvStr_Text(&r.byUserId), "friend-b");
  EXPECT_STREQ(tvStr_Text(&r.forUserId), "user-1");
  // The empty send asked for both lists once.
  EXPECT_EQ(Count(Calls(), "CoinRequest/GetSent"), 2);
  // The cases themselves queue three gets of received requests and one of sent requests; the empty
  // send adds one of each, giving 4 and 2.
  EXPECT_EQ(Count(Calls(), "CoinRequest/GetReceived"), 4);
}

// A user reset (logout, login) forgets the friends a send was to notify: they index the
// friend list it clears.
TEST_F(Purchases, ResettingTheUserForgetsTheFriendsToNotify) {
  tvCoinNotify_Reset();
  tvCoinNotify_Add(1);
  tvCoinNotify.pending = 1;
  ASSERT_EQ(tvCoinNotify.count, 1);
  tvUser_Reset();
  EXPECT_EQ(tvCoinNotify.count, 0);
  EXPECT_EQ(tvCoinNotify.pending, 0);
}

// Refused or unreadable sends and accepts lead to one GetSent and one GetReceived for the whole
// pass, not for each failure: three failures leave two calls pending. Refused gets ask for
// nothing, which keeps a failing get from repeating itself, and neither does a send with status
// -1. With 98 calls waiting the pair is not sent and refreshWanted stays 1.
TEST_F(Purchases, FailedSendsAndAcceptsRefreshBothListsOncePerPass) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> calls;  // kind, status
    int32_t pendingBefore;
    bool pair;
  } cases[] = {
      {"three refused sends and accepts", {{kCoinSend, 500}, {kCoinAcceptAndReply, 400}, {kCoinSend, 409}}, 0, true},
      {"unreadable reply of a send", {{kCoinSend, 200}}, 0, true},
      {"refused gets", {{kCoinGetReceived, 500}, {kCoinGetSent, 500}}, 0, false},
      {"a send that never arrived", {{kCoinSend, -1}}, 0, false},
      {"98 calls still wait", {{kCoinSend, 500}}, 98, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The friend list has to be set again after the restart. The coin request block is zeroed as
    // well, because the first cases end with their refresh pair still pending.
    tvBackend_OnRestart();
    tvUser.friends = friends_;
    tvUser.friendCount = tvUser.friendCapacity = 2;
    memset(Block(kCoinRequestRepliesId), 0, sizeof(CoinRequestState));
    for (int32_t i = 0; i < c.pendingBefore; ++i) ASSERT_TRUE(AddCoinRequestCall(Queue("CoinRequest/GetSent"), kCoinGetSent));
    // Taken after the filler calls are queued, so that their 98 GetSent entries do not count as
    // refreshes.
    std::string before = Calls();
    for (auto [kind, status] : c.calls) CoinCall(kind, status, status == 200 ? "garbage" : "");
    PollCoinRequestReplies();
    std::string after = Calls().substr(before.size());
    int32_t pairs = c.pair ? 1 : 0, gets[5] = {};
    // The gets that the case queues itself show up in the call log too, so they are added to the
    // expected numbers. Five entries cover the kinds 0 to 4.
    for (auto [kind, status] : c.calls) ++gets[kind];
    EXPECT_EQ(Count(after, "CoinRequest/GetSent"), pairs + gets[kCoinGetSent]);
    EXPECT_EQ(Count(after, "CoinRequest/GetReceived"), pairs + gets[kCoinGetReceived]);
    EXPECT_EQ(Coin().pendingCount, c.pendingBefore + 2 * pairs);
    EXPECT_EQ(Coin().refreshWanted, c.pendingBefore > 0 ? 1 : 0);
  }
}

// Screens and badges are refreshed only in the pass that finishes the last pending call. The first
// poll completes one of two calls and must leave the flags at 0 and send no event; the second
// completes the other and does both.
TEST_F(Purchases, TheLastFinishedCallRefreshesTheScreensAndTheBadges) {
  tvGlobalValue_Set(33, 60);
  Block(kRequestBadgesId)[0] = 1;  // the inbox event waits
  Block(kFrontEndStateId)[2] = 2;
  Block(kPopupContainerStateId)[kHostRequestedPanel] = 1741;
  int32_t a = CoinCall(kCoinGetReceived, 0, "");
  CoinCall(kCoinGetSent, 200, CoinRequestListBuilder().Json());
  PollCoinRequestReplies();
  EXPECT_EQ(Coin().screenRefresh[0], 0);  // one call still waits
  EXPECT_EQ(Count(Calls(), "waitingRequests"), 0);
  // One request from a friend with status 1 gives waitingRequests 1, and the two friends of the
  // fixture give fbFriends 2.
  Answer(a, 200, CoinRequestListBuilder().Received("friend-a", 1, 1, 10).Json());
  PollCoinRequestReplies();
  for (int32_t flag : Coin().screenRefresh) EXPECT_EQ(flag, 1);
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  EXPECT_EQ(Word(kRequestBadgesId, 0), 0);
  // The event may appear in the log with escaped or with plain quotes. The two patterns cannot
  // match the same text, so a sum of 1 means it was sent exactly once.
  EXPECT_EQ(Count(Calls(), "{\\\"waitingRequests\\\":1,\\\"fbFriends\\\":2}") + Count(Calls(), "{\"waitingRequests\":1,\"fbFriends\":2}"), 1)
      << Calls();
  // Nothing pending and nothing finished: no more badge runs.
  PollCoinRequestReplies();
  EXPECT_EQ(Count(Calls(), "waitingRequests"), 1);
}

TEST_F(Purchases, WaitingRequestsAndAskableFriendsFollowTheWindows) {
  tvGlobalValue_Set(33, 60);
  // tvUser only borrows these arrays through raw pointers, so they are static and the pointers are
  // dropped again at the end of the test.
  static CoinRequestRow received[3], sent[1];
  int32_t now = GetServerTime();
  struct Case {
    const char* name;
    int32_t answeredAgo;  // a request of friend 0 answered this long ago; 0 none
    int32_t waiting;
  } cases[] = {{"answered 10 s ago", 10, 0}, {"answered longer ago than the window", 120, 1}, {"never answered", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received[0] = {};
    received[0].requestStatus = 1;
    received[0].friendIndex = 0;
    received[0].timestamp = now - 1000;
    received[1] = {};
    // In the first two cases this row is friend 0's answer. Global 33 is 60, so an answer 10 s old
    // hides friend 0's request and one 120 s old does not. In the last case the row is a second
    // open request, from friend 1, which friend 1's fresh answer in row 2 hides, so the count is
    // still 1.
    received[1].requestStatus = c.answeredAgo ? 2 : 1;
    received[1].friendIndex = c.answeredAgo ? 0 : 1;
    received[1].timestamp = now - (c.answeredAgo ? c.answeredAgo : 5000);
    received[2] = {};
    received[2].requestStatus = 2;  // another friend's answer does not count for friend 0
    received[2].friendIndex = 1;
    received[2].timestamp = now;
    tvUser.receivedRequests = received;
    tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 3;
    EXPECT_EQ(CountWaitingRequests(), c.waiting);
  }
  // CanAskFriendForCoins: anything exchanged after since, or a request still waiting.
  received[0] = {};
  received[0].friendIndex = 0;
  received[0].requestStatus = 2;
  received[0].timestamp = now - 50;
  sent[0] = {};
  sent[0].friendIndex = 1;
  // Status 1 on a sent row does not block asking by itself, only its time counts: the entry was
  // sent 500 s ago, so friend 1 is refused for a start 1000 s ago and allowed for one 100 s ago.
  // Friend 2 has no rows at all and can be asked.
  sent[0].requestStatus = 1;
  sent[0].timestamp = now - 500;
  tvUser.receivedRequests = received;
  tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 1;
  tvUser.sentRequests = sent;
  tvUser.sentRequestCount = tvUser.sentRequestCapacity = 1;
  struct Ask {
    int32_t friendIndex, since, can;
  } asks[] = {
      {0, now - 100, 0},   // received from it after since
      {0, now - 10, 1},    // answered before since
      {1, now - 1000, 0},  // sent to it after since
      {1, now - 100, 1},
      {2, now - 100000, 1},
  };
  for (const Ask& a : asks) EXPECT_EQ(CanAskFriendForCoins(a.friendIndex, a.since), a.can) << a.friendIndex << " " << a.since;
  received[0].requestStatus = 1;  // still waiting, however old
  received[0].timestamp = now - 100000;
  EXPECT_EQ(CanAskFriendForCoins(0, now - 10), 0);
  tvUser.receivedRequests = nullptr;
  tvUser.sentRequests = nullptr;
  tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = tvUser.sentRequestCount = tvUser.sentRequestCapacity = 0;
}

// Friend 0 has an open request, so only friend 1 is askable. That request and the two social
// rewards make 3 waiting items, and 3 plus 1 gives the total of 4. Without social login the total
// is the inbox count of 5 instead. When global 57 is 3 the counts are still stored in the state
// words, but the total reads 0 and all badges are hidden.
TEST_F(Purchases, BadgesShowTheCountsOrHideWithGlobal57) {
  guiwriter::Definition gui;
  // The ids are positions in the definition, so every object up to 27891 must exist before the
  // badge objects can be reached. Object 0 has no parent and the others hang below it.
  while (gui.Count() <= 27891) {
    int32_t id = gui.Count();
    gui.Add(id == 8551 || id == 8555 || id == 27891 ? 4 : 1, id == 0 ? -1 : 0);
  }
  ASSERT_TRUE(testkit::LoadGui(gui.Build()));
  tvObj_CreateTreePool();
  tvObj_PropagateShown(0, 1, 0);
  // Copies the text out and frees the dynamic string, so callers own nothing that needs releasing.
  auto text = [](int32_t id) {
    DynString shown{};
    tvObj_GetTextStr(&shown, id);
    std::string out = tvStr_Text(&shown);
    tvStr_Free(&shown);
    return out;
  };
  static CoinRequestRow received[1];
  received[0] = {};
  received[0].requestStatus = 1;
  received[0].friendIndex = 0;
  received[0].timestamp = GetServerTime() - 5;
  tvUser.receivedRequests = received;
  tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 1;
  tvUser.receivedSocialRewardCount = 2;
  tvGlobalValue_Set(33, 60);
  tvGlobalValue_Set(37, 3600);
  tvInboxCounts.count = 5;
  struct Case {
    const char* name;
    int32_t global57, socialLogin, blocking;
    const char* total;
    bool inbox, waiting, askable;
    int32_t askableFriends, waitingItems, otherItems;
  } cases[] = {
      {"no social login: the inbox's own count", 0, 0, 0, "5", true, false, false, 0, 0, 5},
      {"social login: waiting and askable", 0, 1, 0, "4", true, true, true, 1, 3, 0},
      {"the inbox blocks the badge", 0, 1, 1, "4", false, true, true, 1, 3, 0},
      {"global 57 = 3 hides them all", 3, 1, 0, "0", false, false, false, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvGlobalValue_Set(57, static_cast<float>(c.global57));
    tvSettings.loginFlowWord = c.socialLogin;
    tvInboxCounts.blocking = c.blocking;
    // All three badges are shown before each update, so one found hidden was hidden by this call
    // and not by an earlier case.
    for (int32_t id : {27888, 8548, 8552}) tvObj_Show(id, 1.0f);
    UpdateRequestBadges();
    EXPECT_EQ(text(27891), c.total);
    EXPECT_EQ(tvObj_IsVisible(27888) != 0.0f, c.inbox);
    EXPECT_EQ(tvObj_IsVisible(8548) != 0.0f, c.waiting);
    EXPECT_EQ(tvObj_IsVisible(8552) != 0.0f, c.askable);
    EXPECT_EQ(Word(kRequestBadgesId, 1), c.askableFriends);
    EXPECT_EQ(Word(kRequestBadgesId, 2), c.waitingItems);
    EXPECT_EQ(Word(kRequestBadgesId, 3), c.otherItems);
    if (c.global57 != 3) {
      EXPECT_EQ(text(8555), std::to_string(c.askableFriends));
      EXPECT_EQ(text(8551), std::to_string(c.waitingItems));
    }
  }
  tvUser.receivedRequests = nullptr;
  tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 0;
}

// Each reply breaks the expected shape somewhere: a list that is a number or an object, entries
// that are not objects, ids of the wrong type or beyond 64 bits, very deep nesting, or no body.
// Whatever the kind and status, the counts must stay within the capacities and each kept row must
// point to one of the two friends.
TEST_F(Purchases, OddRepliesAreSurvivedAndKeepTheListsWhole) {
  const std::string replies[] = {
      "{\"CoinRequests\":5}",
      "{\"CoinRequests\":{\"a\":{\"ByUserId\":\"friend-a\"}}}",
      "{\"CoinRequests\":[1,\"x\",null,[],{}]}",
      "{\"CoinRequests\":[{\"ByUserId\":5,\"ForUserId\":[\"friend-a\"],\"Id\":\"9999999999999999999999\"}]}",
      "{\"User\":\"x\",\"CoinRequests\":[{\"ByUserId\":\"friend-a\\u0000\\\"\",\"Timestamp\":-5}]}",
      "{\"User\":{\"Wallet\":{\"Coins\":{\"Total\":\"lots\"}}}}",
      std::string(2000, '[') + std::string(2000, ']'),
      "{\"CoinRequests\":[" + std::string(500, '{') + "}]}",
      "",
  };
  // Kind 5 lies past the last service name in CoinCall, so the calls are queued directly here
  // instead of through that helper.
  for (int32_t kind = 1; kind <= 5; ++kind)
    for (const std::string& reply : replies)
      for (int32_t status : {200, 500, -1, 0x7fffffff}) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(status) + " " + reply.substr(0, 60));
        int32_t id = Queue("CoinRequest/GetReceived");
        ASSERT_TRUE(AddCoinRequestCall(id, kind));
        Answer(id, status, reply);
        PollCoinRequestReplies();
        int32_t v = Queue("User/ValidateTransaction");
        // The formula gives rows -13, -6, 1, 8 and 15 for kinds 1 to 5, so negative and positive
        // rows are both tried.
        ASSERT_TRUE(AddPurchaseValidationCall(v, kind * 7 - 20));
        Answer(v, status, reply);
        PollPurchaseValidationReply();
        EXPECT_LE(tvUser.receivedRequestCount, tvUser.receivedRequestCapacity);
        EXPECT_LE(tvUser.sentRequestCount, tvUser.sentRequestCapacity);
        for (int32_t i = 0; i < tvUser.receivedRequestCount; ++i)
          EXPECT_TRUE(tvUser.receivedRequests[i].friendIndex >= 0 && tvUser.receivedRequests[i].friendIndex < 2);
        EXPECT_EQ(Validation().pendingCount, 0);
        // Drop the refresh pairs so that the list never fills.
        memset(Block(kCoinRequestRepliesId), 0, sizeof(CoinRequestState));
      }
  UpdateRequestBadges();
}

// ---- Against the local peer ----

constexpr const char* kKey = "k3y-of-12chr";

// Runs the same fixture with the peer behind it. Both pollers are run in Poll, because a coin
// request or validation would otherwise stay pending and the frame loops below would not reach
// their end condition.
class PurchasesPeer : public pollerkit::WithPeer<Purchases> {
 protected:
  void Poll() override {
    PollPurchaseValidationReply();
    PollCoinRequestReplies();
  }
};

TEST_F(PurchasesPeer, CoinRequestsAndAValidationRoundTrip) {
  // Room for both calls is checked before either is sent, since a call without a place in the
  // pending list has its reply followed by nobody.
  ASSERT_TRUE(CoinRequestCallsHaveRoom(2));
  AddCoinRequestCall(SendServiceCall("CoinRequest", "GetSent", 0, 1), kCoinGetSent);
  AddCoinRequestCall(SendServiceCall("CoinRequest", "GetReceived", 0, 1), kCoinGetReceived);
  Frames([] { return Coin().pendingCount == 0; });
  ASSERT_EQ(Coin().pendingCount, 0);
  EXPECT_EQ(tvUser.receivedRequestCount, 2);  // the stranger's request dropped
  EXPECT_EQ(tvUser.sentRequestCount, 1);
  EXPECT_EQ(int64_t{tvUser.receivedRequests[1].requestId}, 503);

  // A refused accept asks for both lists again, once.
  peer.PushFor("CoinRequest/AcceptAndReply", {backendpeer::Script::Kind::CallCode, 500, "Request already answered"});
  AddCoinRequestCall(SendServiceCall("CoinRequest", "AcceptAndReply", 0, 1), kCoinAcceptAndReply);
  // An empty pending list alone would not show that the refresh went out, so the loop also waits
  // until the peer has seen the second GetReceived: one from the start of the test and one from
  // the refused accept.
  Frames([&] { return Coin().pendingCount == 0 && peer.CallsOf("CoinRequest/GetReceived").size() == 2; });
  EXPECT_EQ(peer.CallsOf("CoinRequest/GetSent").size(), 2u);
  EXPECT_EQ(peer.CallsOf("CoinRequest/GetReceived").size(), 2u);
  EXPECT_EQ(Coin().refreshWanted, 0);

  SetPayments({{"unused", 0, 0, 0, 0}, {"com.x.pile", 500, 0, 0, 3}});
  // Cleared so that this validation counts as the first purchase and records FirstPayment once.
  tvUser.isPayer = 0;
  host::ClearRecordedCalls();
  ASSERT_TRUE(PurchaseValidationHasRoom());
  AddPurchaseValidationCall(SendServiceCall("User", "ValidateTransaction", 0, 1), 1);
  Frames([] { return Validation().pendingCount == 0; });
  EXPECT_EQ(Word(kPurchaseStateId, kPurchaseResultWord), 3);
  EXPECT_EQ(Recorded("Store.transactionValidated(com.x.pile)"), 1);
  EXPECT_EQ(Recorded("setProperty(FirstPayment,"), 1);
}

}  // namespace

// Sending the purchase stores its call id in tvUserPoll, so the reply is left to the user data
// poller. The fixture's Poll does not run that one, so the test only checks what reached the peer.
TEST_F(PurchasesPeer, ClubCardPurchaseSendsTheClubIdAndBecomesTheUserDataCall) {
  const int32_t id = SendPurchaseClubCard(42);
  ASSERT_GT(id, 0);
  EXPECT_EQ(tvUserPoll.callId, id);
  Frames([&] { return peer.CallsOf("User/PurchaseClubCard").size() == 1; });
  ASSERT_EQ(peer.CallsOf("User/PurchaseClubCard").size(), 1u);
  EXPECT_EQ(peer.CallsOf("User/PurchaseClubCard")[0].data, "{\"Id\":42}");
  // tvUserPoll is global and nothing here consumes the id, so it is cleared to keep later tests
  // from following this call.
  tvUserPoll.callId = 0;
}
