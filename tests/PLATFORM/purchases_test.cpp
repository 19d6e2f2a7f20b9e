// The in-app purchase bridge against the scripted store.
#include "platformfixture.h"

#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/store.h"
#include "IPH/IOSClasses/AppStore.h"
#include "engine/plat.h"
#include "testkit/logcapture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platformtest {
namespace {

using host::Store::Product;
using host::Store::Transaction;
using host::Store::TransactionState;

class PlatformPurchases : public PlatformTest {
 protected:
  // A missing file gives an empty string, so an empty result does not tell an absent file from an
  // empty one.
  std::string OwnedFile() {
    std::ifstream in(documents + "/newsIssuesSave", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before the next store call reads it.
  void WriteOwned(const std::string& text) {
    std::ofstream(documents + "/newsIssuesSave", std::ios::binary) << text;
  }
  // The currency stays JPY even where the price text is in dollars, so the checks for JPY show
  // that the code is taken from the product's own field and not from the price text.
  static Product Gems(const std::string& id, const std::string& price, double value) {
    return {id, price, value, "Gems " + id, "A pile", "JPY", "JP", "ja_JP"};
  }
  // The product id goes in the second field and the third stays empty. The restore test fills them
  // the other way round.
  static Transaction Bought(const std::string& id, std::string receipt) {
    return {TransactionState::Purchased, id, "", "t-" + id, {receipt.begin(), receipt.end()}};
  }
};

TEST_F(PlatformPurchases, OwnedIdsComeFirstAndOnlyWholeLinesCount) {
  // Two ids count here, gems2 and bundle9: the blank line is skipped, and "partial" is dropped
  // because no newline ends it.
  WriteOwned("gems2\n\nbundle9\npartial");
  Plat_StoreInit(nullptr);
  // Adding an id that is already owned returns the existing entry, still marked as owned, so the
  // count below is 3 and not 4.
  void* again = Plat_StoreAddProduct(nullptr, "bundle9");
  Plat_StoreAddProduct(nullptr, "gems1");
  AppStore& store = AppStore::Shared();
  ASSERT_EQ(store.getStoreCount(), 3u);
  EXPECT_EQ(store.productIDArray[0]->ProductID, "gems2");
  EXPECT_EQ(store.productIDArray[1].get(), again);
  EXPECT_TRUE(store.productIDArray[1]->isOwned);
  EXPECT_EQ(store.productIDArray[2]->ProductID, "gems1");
  EXPECT_EQ(store.getStoreID("partial"), nullptr);
  // Registration is exact: another case is another product.
  Plat_StoreAddProduct(nullptr, "GEMS1");
  EXPECT_EQ(store.getStoreCount(), 4u);
}

TEST_F(PlatformPurchases, PricesArriveMatchedInAnyCaseWithTheYenRewrite) {
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreAddProduct(nullptr, "gems2");
  // A registered product without an answer yet has an empty price, while an id that was never
  // registered gives null, as the last check shows. Callers have to handle both.
  EXPECT_STREQ(Plat_StoreGetPrice(nullptr, "gems1"), "");
  Plat_StoreRequestProducts(nullptr);
  EXPECT_EQ(Calls({"Store.productsRequest"}), (std::vector<std::string>{"Store.productsRequest(gems1,gems2)"}));
  testkit::LogCapture log;
  Product second = Gems("gems2", "$0.99", 0.99);
  second.title = std::string(62, 'x') + "\xC3\xA9";  // 64 bytes: one too many
  // The store answers with GEMS1 for the registered gems1, and the price must still be found under
  // gems1. The price starts with the fullwidth yen sign, which the bridge turns into the ordinary
  // sign and a space.
  host::Store::AnswerProducts({Gems("GEMS1", "\xEF\xBF\xA5" "120", 120), second}, {"old_pack"});
  EXPECT_EQ(Plat_StoreHasProductData(nullptr), 2);
  struct Case {
    const char* id;
    const char* price;
  } cases[] = {{"gems1", "\xC2\xA5 120"}, {"gems2", "$0.99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const char* price = Plat_StoreGetPrice(nullptr, c.id);
    ASSERT_NE(price, nullptr);
    EXPECT_STREQ(price, c.price);
  }
  // The rewrite keeps the length: the fullwidth sign takes three bytes, and the ordinary sign
  // takes two plus one for the space, so both texts are 6 bytes with "120".
  EXPECT_EQ(strlen(Plat_StoreGetPrice(nullptr, "gems1")), strlen("\xEF\xBF\xA5" "120"));
  // A cut at 63 bytes would keep half of the two-byte last character, so the whole character goes
  // and 62 bytes remain.
  EXPECT_EQ(std::string(Plat_StoreGetTitle(nullptr, "gems2")), std::string(62, 'x'));
  EXPECT_STREQ(Plat_StoreGetCurrencyCode(nullptr), "JPY");
  EXPECT_STREQ(Plat_StoreGetCountryCode(nullptr), "JP");
  EXPECT_TRUE(log.Contains("INVALID"));
  EXPECT_EQ(Plat_StoreGetPrice(nullptr, "unknown"), nullptr);
}

TEST_F(PlatformPurchases, NoValidProductLeavesNoProductData) {
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreRequestProducts(nullptr);
  host::Store::AnswerProducts({}, {"gems1"});
  EXPECT_EQ(Plat_StoreHasProductData(nullptr), 0);
  testkit::LogCapture log;
  // Without product data the purchase stops before any payment is added. Neither result flag is
  // set, so a game that polls them sees neither success nor failure.
  Plat_StoreBuy(nullptr, "gems1");
  EXPECT_TRUE(log.Contains("no product data recognised"));
  EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 0);
  EXPECT_EQ(Plat_StoreWasPurchaseCancelled(nullptr), 0);
  EXPECT_TRUE(Calls({"Store.addPayment"}).empty());
}

TEST_F(PlatformPurchases, ReceiptsQueueOldestFirstAndOwnedIdsAreSaved) {
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreAddProduct(nullptr, "gems2");
  Plat_StoreRequestProducts(nullptr);
  host::Store::AnswerProducts({Gems("gems1", "$1.99", 1.99), Gems("gems2", "$4.99", 4.99)});
  Plat_StoreSetAnalytics(nullptr, 3);
  Plat_StoreBuy(nullptr, "gems1");
  EXPECT_EQ(Calls({"Store.addPayment"}), (std::vector<std::string>{"Store.addPayment(gems1)"}));
  // One purchase more than the game asked for, with its id in another case. Both are credited: the
  // owned file gets the registered spelling gems2, while the store and the tracking calls keep the
  // delivered GEMS2.
  host::Store::DeliverTransactions({Bought("gems1", "first"), Bought("GEMS2", "second")});
  EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 1);
  // Receipts come out in base64, and each read removes one from the queue, so the third read gives
  // null.
  EXPECT_STREQ(Plat_StoreGetReceipt(nullptr), "Zmlyc3Q=");
  EXPECT_STREQ(Plat_StoreGetReceipt(nullptr), "c2Vjb25k");
  EXPECT_EQ(Plat_StoreGetReceipt(nullptr), nullptr);
  EXPECT_EQ(OwnedFile(), "gems1\ngems2\n");
  // Purchased transactions wait for their validation: each finishes once, by its product in
  // any case, and a product with none waiting finishes nothing.
  EXPECT_TRUE(Calls({"Store.finishTransaction"}).empty());
  Plat_StoreTransactionValidated(nullptr, "gems2");
  Plat_StoreTransactionValidated(nullptr, "gems1");
  Plat_StoreTransactionValidated(nullptr, "gems1");
  EXPECT_EQ(Calls({"Store.finishTransaction"}),
            (std::vector<std::string>{"Store.finishTransaction(GEMS2)", "Store.finishTransaction(gems1)"}));
  // Revenue goes out with its decimal price; the token comes from the settings, unlogged.
  auto campaign = Calls({"CampaignTracking.trackEvent"});
  // The size is asserted first because the lines below index into the list.
  ASSERT_EQ(campaign.size(), 2u);
  EXPECT_EQ(campaign[0], "CampaignTracking.trackEvent(purchase, gems1, currency=JPY, price=1.99, quantity=1)");
  auto attribution = Calls({"Attribution.trackEvent"});
  ASSERT_EQ(attribution.size(), 2u);
  // The revenue is the number from the product answer for gems2, 4.99, and the transaction id is
  // passed on as it was delivered.
  EXPECT_EQ(attribution[1], "Attribution.trackEvent(token=<set>, currency=JPY, revenue=4.99, transactionId=t-GEMS2)");
}

TEST_F(PlatformPurchases, FailuresSetTheCodePlusOneAndUnknownIdsOwnNothing) {
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreRequestProducts(nullptr);
  host::Store::AnswerProducts({Gems("gems1", "$1.99", 1.99)});
  testkit::LogCapture log;
  struct Case {
    int code;
    int cancelled;
    const char* line;
  } cases[] = {{2, 3, "failedTransaction: Payment Cancelled"}, {0, 1, "failedTransaction: default 0"},
               {5, 6, "failedTransaction: Store Product Not Available"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Plat_StoreBuy(nullptr, "gems1");
    Transaction failed{TransactionState::Failed, "gems1"};
    failed.errorCode = c.code;
    host::Store::DeliverTransactions({failed});
    // The added one keeps error code 0 apart from the 0 that stands for no failure: code 0 reads
    // as 1, and code 2 as 3.
    EXPECT_EQ(Plat_StoreWasPurchaseCancelled(nullptr), c.cancelled);
    EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 0);
    EXPECT_TRUE(log.Contains(c.line));
  }
  // A failed transaction finishes at once: nothing is left to validate.
  EXPECT_EQ(Calls({"Store.finishTransaction"}).size(), 3u);
  Plat_StoreSetAnalytics(nullptr, 3);
  Plat_StoreBuy(nullptr, "gems1");
  // Drops the payments and the three finished transactions recorded so far, so the empty lists
  // below speak for the next delivery alone.
  host::ClearRecordedCalls();
  // An id that was never registered still reports a completed purchase, but it is not saved as
  // owned and sends no revenue, even with analytics set.
  host::Store::DeliverTransactions({Bought("never_registered", "r")});
  EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 1);
  EXPECT_TRUE(Calls({"Store.finishTransaction"}).empty());
  EXPECT_TRUE(Calls({"Attribution.", "CampaignTracking."}).empty());
  EXPECT_EQ(OwnedFile(), "");
}

TEST_F(PlatformPurchases, RestoreRewritesTheOwnedFile) {
  WriteOwned("gems1\nold\n");
  Plat_StoreAddProduct(nullptr, "gems2");
  Plat_StoreRestorePurchases(nullptr);
  EXPECT_EQ(Calls({"Store.restore"}), (std::vector<std::string>{"Store.restoreCompletedTransactions()"}));
  EXPECT_EQ(OwnedFile(), "gems1\nold\n");  // untouched until something is restored
  // A restored transaction carries its product in the third field, with the second left empty, so
  // the saved gems2 can have come from there alone.
  Transaction restored{TransactionState::Restored, "", "gems2"};
  restored.receipt = {'r'};
  host::Store::DeliverTransactions({restored});
  // The restored ids replace the list instead of joining it: gems1 and old are both gone.
  EXPECT_EQ(OwnedFile(), "gems2\n");
  EXPECT_EQ(Calls({"Store.finishTransaction"}).size(), 1u);  // restored ones finish at once
  // A restore does not count as a completed purchase, yet its receipt is queued like that of one.
  EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 0);
  EXPECT_STREQ(Plat_StoreGetReceipt(nullptr), "cg==");
}

// A bundle file of the same name grants nothing: owned ids come from Documents only.
TEST_F(PlatformPurchases, AnOwnedFileOutsideDocumentsIsNotRead) {
  char dir[] = "/tmp/platform-bundle-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // The line ends in a newline, so it would count as an owned id if this file were read.
  std::ofstream(std::string(dir) + "/newsIssuesSave") << "free_gems\n";
  host::Paths_SetBundle(dir);
  Plat_StoreInit(nullptr);
  EXPECT_EQ(AppStore::Shared().getStoreCount(), 0u);
  // The fixture's SetUp and TearDown do not call Paths_SetBundle, so the test itself moves the
  // path off the directory before deleting it.
  host::Paths_SetBundle("");
  std::filesystem::remove_all(dir);
}

TEST_F(PlatformPurchases, APromotedPaymentReplacesTheHeldOne) {
  Plat_StoreAddProduct(nullptr, "offer1");
  // False tells the store not to go on with the payment now; the bridge holds it for the game. One
  // payment is held at a time, so offer2 takes the place of offer1, though offer2 was never
  // registered.
  EXPECT_FALSE(host::Store::OfferPromotedPayment("offer1"));
  EXPECT_FALSE(host::Store::OfferPromotedPayment("offer2"));
  char id[64];
  ASSERT_EQ(Plat_StoreGetPromotedPayment(nullptr, id), 1);
  EXPECT_STREQ(id, "offer2");
  // Resuming adds the held payment to the store and empties the slot, so the next query returns 0.
  AppStore::Shared().ResumeStoredPayment();
  EXPECT_EQ(Calls({"Store.addPayment"}), (std::vector<std::string>{"Store.addPayment(offer2)"}));
  EXPECT_EQ(Plat_StoreGetPromotedPayment(nullptr, id), 0);
  host::Store::OfferPromotedPayment(std::string(80, 'p'));
  ASSERT_EQ(Plat_StoreGetPromotedPayment(nullptr, id), 1);
  // The 80-character id is cut to the 64-byte buffer: 63 characters and the terminator.
  EXPECT_EQ(strlen(id), 63u);
  Plat_StoreClearPromotedPayment(nullptr);
  EXPECT_EQ(Plat_StoreGetPromotedPayment(nullptr, id), 0);
  Plat_StoreHidePromotedOffer(nullptr, "offer1");
  // This id was never registered, so it records no call; the list below holds offer1 alone.
  Plat_StoreHidePromotedOffer(nullptr, "unknown");
  EXPECT_EQ(Calls({"Store.updatePromotion"}), (std::vector<std::string>{"Store.updatePromotionVisibility(offer1, 2)"}));
}

}  // namespace
}  // namespace platformtest
