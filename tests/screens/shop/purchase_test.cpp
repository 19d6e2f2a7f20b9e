// The purchase road in the menu-screen rig: a payment started as the screens start it, the
// host's store answering, and what the purchase state sends, shows and leaves behind; the
// rewarded video's offer, its cap report and the video state without a ready source.
#include "screenrig/screenrig.h"

#include "HOST/alerts.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/store.h"
#include "IPH/IOSClasses/AppStore.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "net/backend/rewardedvideo.h"
#include "screens/shop/videostate.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
using Call = screenrig::Call;
using host::Store::Transaction;
using host::Store::TransactionState;

// Payments rows: a gem pack, a bundle's row, and three that name no product.
enum Row : int32_t { kGems = 0, kBundle = 1, kEmpty = 2, kUndefined = 3, kNull = 4 };
// Differs from the bundle's row number, 1, so a body that sent the row instead of the bundle id
// would show up as "BundleID":"1".
constexpr int32_t kBundleId = 7;
constexpr const char* kGemsProduct = "com.x.gems";
constexpr const char* kBundleProduct = "com.x.bundle";

// The fixture swaps the global text and payment tables for small known ones and opens a fake
// store. A test then starts a purchase, delivers a transaction, runs a frame so the purchase state
// can react, and reads that state's words, the recorded host calls, the alert and the backend
// calls.
class Purchase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is a global shared with other tests, so the old one is kept for TearDown to put
    // back.
    saved = tvLocalizedTexts;
    // Ids that are not filled in below stay null, so a text shown under another id would not match
    // what the tests expect.
    texts.assign(300, nullptr);
    texts[265] = "OK";
    texts[266] = "Purchase failed";
    texts[267] = "The payment did not go through";
    texts[268] = "Store";
    texts[269] = "A purchase is already under way";
    texts[270] = "The store is not ready";
    texts[271] = "Payments are off";
    // Only the pointer and length are handed over, so texts must not grow or be reassigned after
    // this line while the table is in use.
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    const char* products[] = {kGemsProduct, kBundleProduct, "", "undefined", "NULL"};
    tvPayments.payments.rows.assign(std::size(products), PaymentRow{});
    // The count is held apart from the rows and has to be set with them.
    tvPayments.payments.count = static_cast<int32_t>(std::size(products));
    // Each row's id equals its index, which is why the Row values serve as both.
    for (int32_t i = 0; i < tvPayments.payments.count; ++i) {
      PaymentRow& r = tvPayments.payments.rows[static_cast<size_t>(i)];
      r.id = i;
      tvStr_Assign(&r.productId, products[i]);
    }
    // The other rows keep the default bundle id.
    tvPayments.payments.rows[kBundle].bundleId = kBundleId;
    // Values that differ from each other, so a swap of the two in the validation body is noticed.
    host::Settings_Set("identity.advertising_id", "AD-1");
    host::Settings_Set("identity.vendor_id", "VD-1");
    // A fatal failure here leaves SetUp and skips the test body, but googletest still runs
    // TearDown, so the globals are restored either way.
    ASSERT_TRUE(rig.Start());
    OpenStore("EUR", "DE");
    // Comes last, so the calls made while opening the store are not counted as a test's own.
    host::ClearRecordedCalls();
  }
  // Undoes what SetUp and the tests leave in globals, which outlive the fixture object.
  void TearDown() override {
    host::Alerts_Dismiss(false);
    AppStore::ResetShared();
    host::Store::Reset();
    tvPayment_Reset();
    tvGlobalValue_Clear();
    tvGameData.settings.rows.clear();
    tvGameData.settings.count = 0;
    tvSettings.debugFlag = 0;
    // The strings array dies with the fixture; without this the global table would point at freed
    // memory.
    tvLocalizedTexts = saved;
  }
  // A fresh store whose products request answers with these codes.
  static void OpenStore(const std::string& currency, const std::string& country) {
    // Both the app's store object and the host's are dropped, so a test can call this again midway
    // to change the codes without old products remaining.
    AppStore::ResetShared();
    host::Store::Reset();
    Plat_StoreAddProduct(nullptr, kGemsProduct);
    Plat_StoreAddProduct(nullptr, kBundleProduct);
    Plat_StoreRequestProducts(nullptr);
    std::vector<host::Store::Product> answer;
    // Both products carry the same codes, so a test's result does not depend on which one it buys.
    for (const char* id : {kGemsProduct, kBundleProduct})
      answer.push_back({id, "1,99 €", 1.99, "Gems", "A pile", currency, country, "de_DE"});
    host::Store::AnswerProducts(answer);
  }
  // The receipt's bytes are taken as they are, and an empty string gives a transaction without a
  // receipt. Buying "com.x.gems" gives the transaction id "t-com.x.gems".
  static Transaction Bought(const std::string& product, const std::string& receipt) {
    return {TransactionState::Purchased, product, "", "t-" + product, {receipt.begin(), receipt.end()}};
  }
  // Starts from Bought with no receipt, so product and transaction id keep the same form and only
  // state and error code change.
  static Transaction Cancelled(const std::string& product) {
    Transaction t = Bought(product, "");
    t.state = TransactionState::Failed;
    t.errorCode = 2;
    return t;
  }
  static int32_t P(int32_t word) { return Rig::Word(kPurchaseStateId, word); }
  // Matches from the first character and keeps the order of the calls: "Store.addPayment" finds
  // "Store.addPayment(com.x.gems)".
  static std::vector<std::string> Recorded(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : host::RecordedCalls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // Title and message in one string; empty when no alert is showing, so one comparison covers both
  // whether and what.
  static std::string AlertText() {
    const host::AlertSpec a = host::Alerts_Current();
    return host::Alerts_Showing() ? a.title + " / " + a.message : "";
  }
  // A switch waits for the panels on the way to close (half a second each).
  bool Until(int32_t state) {
    // Looks before each frame, so an already active state costs none, and gives up after 90
    // frames, three times the half second of one panel's close at 60 frames a second.
    for (int32_t f = 0; f < 90 && !Rig::Active(state); ++f) rig.Frame();
    return Rig::Active(state);
  }
  std::vector<Call> Validations() const { return rig.CallsOf("User/ValidateTransaction"); }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

// "first" in base64, as the store's receipt queue gives it.
constexpr const char* kFirstReceipt = "Zmlyc3Q=";

// Every case is a whole purchase on the same rig, possible because the state is back at 0 once the
// call is sent. The id fields are always in the body; without the ads consent they are empty, not
// left out.
TEST_F(Purchase, TheValidationBodyCarriesTheAdvertisingIdsOnlyWithTheAdsConsent) {
  struct Case {
    const char* name;
    int32_t consent;  // the client data's "GAdA"
    const char* ids;
  } cases[] = {
      {"terms only", 1, "\"idfa\":\"\",\"idfv\":\"\""},
      {"nothing accepted", 0, "\"idfa\":\"\",\"idfv\":\"\""},
      {"ads consent", 3, "\"idfa\":\"AD-1\",\"idfv\":\"VD-1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvClientData.GAdA = c.consent;
    // Calls of the case before would otherwise break the count of one.
    rig.ClearCalls();
    // The last argument comes back in the body as "Difficulty":2; the middle one, 0, asks for no
    // return.
    StartStorePurchase(kBundle, 0, 2);
    ASSERT_EQ(P(purchase::kState), kPurchaseWaitingState);
    host::Store::DeliverTransactions({Bought(kBundleProduct, "first")});
    rig.Frame();
    const std::vector<Call> sent = Validations();
    ASSERT_EQ(sent.size(), 1u);
    // The whole text is compared, so field order matters too. The 7 comes from the payment row,
    // EUR and DE from the store's product answer.
    EXPECT_EQ(sent[0].data, std::string("\"BundleID\":\"7\",\"CurrencyCode\":\"EUR\",\"countryCode\":\"DE\",") + c.ids +
                                ",\"Token\":\"" + kFirstReceipt + "\",\"Platform\":\"Apple\",\"Difficulty\":2");
    // The call is out but unanswered: 2 here, where the end-to-end test reaches 3 after the peer's
    // reply. The store is already free again.
    EXPECT_EQ(P(purchase::kResult), 2);
    EXPECT_EQ(P(purchase::kState), 0);
    // The poller follows the call with its Payments row.
    const auto* poller = reinterpret_cast<const PurchaseValidationState*>(
        tvHandler_StateAtLeast(kPurchaseValidationId, sizeof(PurchaseValidationState) / 4));
    ASSERT_NE(poller, nullptr);
    // Must hold before the next line, which would index -1 with nothing pending. The newest
    // validation is the last one.
    ASSERT_GT(poller->pendingCount, 0);
    EXPECT_EQ(poller->paymentRows[poller->pendingCount - 1], kBundle);
  }
}

// Up to eight characters pass and nine fall back to the default, as do empty codes and ones with
// control characters. Quotes and backslashes are kept but escaped, so E"R is sent as E\"R.
TEST_F(Purchase, StoreCodesAreShortPrintableTextsOrTheDefaults) {
  struct Case {
    const char* name;
    std::string currency, country;
    const char* sentCurrency;
    const char* sentCountry;
  } cases[] = {
      {"none given", "", "", "USD", "US"},
      {"eight characters", "ABCDEFGH", "GB", "ABCDEFGH", "GB"},
      {"nine characters", "ABCDEFGHI", "ABCDEFGHI", "USD", "US"},
      {"a control character", "EU\nR", std::string("D\x01", 2), "USD", "US"},
      {"a quote, escaped", "E\"R", "D\\", "E\\\"R", "D\\\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The codes arrive with the product answer, so each case needs the store opened anew.
    OpenStore(c.currency, c.country);
    rig.ClearCalls();
    StartStorePurchase(kGems, 0, 0);
    host::Store::DeliverTransactions({Bought(kGemsProduct, "first")});
    rig.Frame();
    const std::vector<Call> sent = Validations();
    ASSERT_EQ(sent.size(), 1u);
    // The closing quotes are part of the search, so a code that was merely cut short or ran longer
    // would not match.
    EXPECT_NE(sent[0].data.find(std::string("\"CurrencyCode\":\"") + c.sentCurrency + "\",\"countryCode\":\"" +
                                c.sentCountry + "\""),
              std::string::npos)
        << sent[0].data;
    // The body reads back as one JSON object.
    simdjson::dom::parser parser;
    simdjson::dom::element body;
    // The rig records the body without its outer braces, so they are put back. The parser returns
    // an error code, and zero means success.
    ASSERT_FALSE(parser.parse("{" + sent[0].data + "}").get(body)) << sent[0].data;
  }
}

// The cancel does not end the purchase at once: the state keeps waiting while 900 counts down.
// After 600 frames a completion is still accepted, moves the result from 1 to 2 and ends the hold
// early.
TEST_F(Purchase, ACancelAlertsHoldsAndACompletionWithinItIsStillValidated) {
  StartStorePurchase(kGems, 0, 0);
  host::Store::DeliverTransactions({Cancelled(kGemsProduct)});
  rig.Frame();
  EXPECT_EQ(AlertText(), "Purchase failed / The payment did not go through");
  EXPECT_EQ(P(purchase::kResult), 1);
  EXPECT_EQ(P(purchase::kCountdown), 900);
  host::Alerts_Dismiss(false);
  // Fifteen seconds are 900 frames: at ten the player pays after all.
  rig.Frames(600);
  EXPECT_EQ(P(purchase::kState), kPurchaseWaitingState);
  EXPECT_FALSE(host::Alerts_Showing());  // told once
  host::Store::DeliverTransactions({Bought(kGemsProduct, "first")});
  rig.Frame();
  EXPECT_EQ(Validations().size(), 1u);
  EXPECT_EQ(P(purchase::kResult), 2);
  EXPECT_EQ(P(purchase::kState), 0);
}

TEST_F(Purchase, ACancelHoldsTheStoreForNineHundredFrames) {
  StartStorePurchase(kGems, 0, 0);
  host::Store::DeliverTransactions({Cancelled(kGemsProduct)});
  rig.Frame();
  host::Alerts_Dismiss(false);
  // The frame that handled the cancel left the countdown at 900. After 899 more the state still
  // waits, and the next one frees it; the result stays 1.
  rig.Frames(899);
  EXPECT_EQ(P(purchase::kState), kPurchaseWaitingState);
  rig.Frame();
  EXPECT_EQ(P(purchase::kState), 0);
  EXPECT_EQ(P(purchase::kResult), 1);
  EXPECT_TRUE(Validations().empty());
  host::ClearRecordedCalls();
  // With the hold over, a new purchase reaches the store again.
  StartStorePurchase(kGems, 0, 0);
  EXPECT_EQ(Recorded("Store.addPayment"), std::vector<std::string>{"Store.addPayment(com.x.gems)"});
}

TEST_F(Purchase, OnlyARealProductStartsAndOneAtATime) {
  struct Case {
    const char* name;
    int32_t row;
    bool debug;
    bool starts;
  } cases[] = {
      {"the first row", kGems, false, true},
      {"a bundle's row", kBundle, false, true},
      {"empty id", kEmpty, false, false},
      {"\"undefined\"", kUndefined, false, false},
      {"\"null\" in capitals", kNull, false, false},
      {"a row past the table", 9, false, false},
      {"the engine's debug mode", kGems, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that started leaves the state waiting, and the next would then be refused for that
    // reason instead of its own.
    Rig::SetWord(kPurchaseStateId, purchase::kState, 0);
    tvSettings.debugFlag = c.debug ? 1.0f : 0.0f;
    host::ClearRecordedCalls();
    StartStorePurchase(c.row, 0, 0);
    // Checked on both sides: a refused row neither reaches the store nor leaves the state waiting.
    EXPECT_EQ(Recorded("Store.addPayment").size(), c.starts ? 1u : 0u);
    EXPECT_EQ(P(purchase::kState), c.starts ? kPurchaseWaitingState : 0);
  }
  // The last case left debug mode on, which would stop the purchase below from starting.
  tvSettings.debugFlag = 0;
  // A second tap while the first waits is refused with its alert and never reaches the store.
  Rig::SetWord(kPurchaseStateId, purchase::kState, 0);
  StartStorePurchase(kGems, 0, 0);
  // Drops the first tap's payment, so the check for none covers the second tap alone.
  host::ClearRecordedCalls();
  StartStorePurchase(kGems, 0, 0);
  EXPECT_EQ(AlertText(), "Store / A purchase is already under way");
  EXPECT_TRUE(Recorded("Store.addPayment").empty());
}

TEST_F(Purchase, WithoutAReceiptNothingIsValidatedAndTheTransactionStays) {
  testkit::LogCapture log;
  StartStorePurchase(kGems, 0, 0);
  host::Store::DeliverTransactions({Bought(kGemsProduct, "")});
  rig.Frame();
  EXPECT_TRUE(Validations().empty());
  EXPECT_EQ(P(purchase::kResult), 4);
  EXPECT_EQ(P(purchase::kState), 0);
  EXPECT_TRUE(log.Contains("completed without a receipt"));
  // StoreKit hands an unfinished transaction back later, so leaving it open keeps a paid purchase
  // from being lost.
  EXPECT_TRUE(Recorded("Store.finishTransaction").empty());
  EXPECT_TRUE(rig.CallsOf("User/ValidateTransaction").empty());
}

// Both refusals come before anything is sent. The 7000-byte receipt grows to 9336 characters in
// base64; the other case has a short receipt but no free place to follow its call.
TEST_F(Purchase, ARefusedValidationFailsWithTheAlertAndTheTransactionStays) {
  struct Case {
    const char* name;
    std::string receipt;
    int32_t waiting;  // validations already followed
  } cases[] = {
      {"a receipt too long for the call", std::string(7000, 'r'), 0},
      {"sixteen validations waiting", "first", kMaxPendingValidations},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* poller = reinterpret_cast<PurchaseValidationState*>(
        tvHandler_StateAtLeast(kPurchaseValidationId, sizeof(PurchaseValidationState) / 4));
    ASSERT_NE(poller, nullptr);
    *poller = {};
    // Fills the list with made-up call ids; the first case adds none.
    for (int32_t i = 0; i < c.waiting; ++i) ASSERT_TRUE(AddPurchaseValidationCall(900000 + i, kGems));
    rig.ClearCalls();
    host::ClearRecordedCalls();
    // An alert left from the case before has the same text and would pass for this one's.
    host::Alerts_Dismiss(false);
    StartStorePurchase(kGems, 0, 0);
    host::Store::DeliverTransactions({Bought(kGemsProduct, c.receipt)});
    rig.Frame();
    EXPECT_TRUE(Validations().empty());
    EXPECT_EQ(P(purchase::kResult), 4);
    EXPECT_EQ(P(purchase::kState), 0);
    EXPECT_EQ(AlertText(), "Purchase failed / The payment did not go through");
    EXPECT_TRUE(Recorded("Store.finishTransaction").empty());
    *poller = {};
  }
}

// The second argument, 70, travels through the purchase into word 10 of state 1809, and state 1810
// then opens. That switch takes several frames, hence the wait.
TEST_F(Purchase, AReturnParameterHandsTheBoxToTheOpening) {
  StartStorePurchase(kBundle, 70, 0);
  host::Store::DeliverTransactions({Bought(kBundleProduct, "first")});
  rig.Frame();
  EXPECT_EQ(P(purchase::kResult), 2);
  EXPECT_EQ(Rig::Word(1809, 10), 70);
  EXPECT_TRUE(Until(1810));
}

TEST_F(Purchase, TheStoreCountryIsStoredOnceARun) {
  EXPECT_EQ(CheckStoreReady(0), 0);
  EXPECT_EQ(Rig::Stored("CountryCode"), "DE");
  // A value no store would give: if it survives the next check, the country was not written a
  // second time.
  Plat_SetStoredString("CountryCode", "elsewhere");
  EXPECT_EQ(CheckStoreReady(0), 0);
  EXPECT_EQ(Rig::Stored("CountryCode"), "elsewhere");
  // A code that is no code is kept as the default, as it is sent.
  tvPurchaseFlow.countryStored = 0;
  OpenStore("EUR", "D\nE");
  EXPECT_EQ(CheckStoreReady(0), 0);
  EXPECT_EQ(Rig::Stored("CountryCode"), "US");
}

// The text is the store's own, "1,99 €", not one built from the number 1.99. A row with an empty
// product id, a negative row and a store without answered products each give null.
TEST_F(Purchase, ThePriceIsTheStoresOnceItHasAnswered) {
  const char* price = FetchProductPrice(kGems);
  ASSERT_NE(price, nullptr);
  EXPECT_STREQ(price, "1,99 €");
  EXPECT_EQ(FetchProductPrice(kEmpty), nullptr);
  EXPECT_EQ(FetchProductPrice(-1), nullptr);
  AppStore::ResetShared();
  EXPECT_EQ(FetchProductPrice(kGems), nullptr);  // no products answered yet
}

// ---- Rewarded video ----

class Video : public Purchase {
 protected:
  // Rows 72 and 73 must exist before Weights writes to them, so the table is made 80 long. The
  // base TearDown empties it.
  void SetUp() override {
    Purchase::SetUp();
    tvGameData.settings.rows.assign(80, SettingsRow{});
    tvGameData.settings.count = 80;
  }
  static void Weights(float first, float second) {
    tvGameData.settings.rows[72].value = first;
    tvGameData.settings.rows[73].value = second;
  }
};

// With a cap of 10, 3 videos report nothing, and neither do 10 without the report flag. With the
// flag, 10 or 12 give one event, though the check runs twice: the first check uses the flag up.
TEST_F(Video, TheCapIsReportedOnceAfterAShownVideo) {
  tvGlobalValue_Set(58, 1);
  Weights(1, 0);
  rig.ClearCalls();
  struct Case {
    const char* name;
    int32_t watched, reportFlag;
    size_t events;  // 229 events after two checks
  } cases[] = {
      {"under the cap", 3, 1, 0},
      {"at the cap, no video shown since", 10, 0, 0},
      {"at the cap after a video", 10, 1, 1},
      {"past the cap after a video", 12, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.ClearCalls();
    Rig::SetWord(kCanShowRewardedVideoId, videocount::kWatchedToday, c.watched);
    Rig::SetWord(kCanShowRewardedVideoId, videocount::kCapReport, c.reportFlag);
    EXPECT_EQ(CanShowRewardedVideo(), 0);  // the rig's ad source has nothing ready
    EXPECT_EQ(CanShowRewardedVideo(), 0);
    const std::vector<std::string> events = rig.Events(229);
    ASSERT_EQ(events.size(), c.events);
    if (c.events) {
      // The event carries the cap, not the count, so 12 watched still reads 10.
      EXPECT_EQ(events[0], "{\"maxVideoCap\":10}");
    }
  }
}

// A day is 86400 seconds, so 86401 ago is just too old and the 4 in the reply becomes 0.
TEST_F(Video, TheUserReplysCountIsTodaysOnly) {
  // The count of a reply: an old collection counts none.
  struct Case {
    const char* name;
    int64_t ago;
    int32_t count;
  } cases[] = {{"today", 100, 4}, {"a day and a second ago", 86401, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = "{\"User\":{\"VideoReward\":{\"Count\":4,\"CollectedAt\":" +
                              std::to_string(Rig::Now() - c.ago) + "}}}";
    ASSERT_GT(tvDoc_LoadText(0, reply.c_str()), 0);
    // Reads from the loaded document, so it has to run before the document is closed.
    ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    tvDoc_Close(0);
    EXPECT_EQ(Rig::Word(kCanShowRewardedVideoId, videocount::kWatchedToday), c.count);
  }
}

TEST_F(Video, WithoutAReadySourceTheStateTellsThePlayerAndSendsNothing) {
  tvGlobalValue_Set(58, 1);
  // Only the second source weighed: on this platform it is never ready, so no video is offered.
  Weights(0, 5);
  EXPECT_EQ(CanShowRewardedVideo(), 0);
  rig.ClearCalls();
  // Set up before the panel is requested, since the dropped message box is logged on the way in.
  testkit::LogCapture log;
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kVideoStateId);
  ASSERT_TRUE(Until(kVideoStateId));
  EXPECT_EQ(Rig::Word(kVideoStateId, videostate::kState), videostate::kNoVideo);
  EXPECT_EQ(Rig::Word(kVideoStateId, videostate::kOpen), 1);
  // The rig's pop-up layer has no message box: its request of 1785 is seen being dropped.
  EXPECT_TRUE(log.Contains("state 1732: no state 1785"));
  // The tap on the button is still reported, although no video follows and no impression is
  // registered.
  EXPECT_EQ(rig.Events(139), std::vector<std::string>{"{\"triggerTypeCode\":1,\"triggerTypeDescription\":\"MainMenuButton\"}"});
  EXPECT_TRUE(rig.Events(96).empty());
  EXPECT_TRUE(rig.CallsOf("User/RegisterVideoAdImpression").empty());
  // Leaving clears the video-open flag.
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, videostate::kHome);
  ASSERT_TRUE(Until(videostate::kHome));
  EXPECT_EQ(Rig::Word(kVideoStateId, videostate::kOpen), 0);
}

}  // namespace
