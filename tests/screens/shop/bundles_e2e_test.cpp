// End to end: the shop fixture's player logs in against the local backend peer, which
// serves the shop fixture's tables, and reaches the menus with its active bundles (the
// starter bundle and the course pack). With the starter's product answered by the host's
// store, a buy from the store's bundle panel and one from the bundle offer pop-up each
// reach the store as a payment of the bundle's product and leave the purchase state
// waiting for it; what follows (the receipt's validation) is the purchase flow's.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "HOST/recorder.h"
#include "HOST/store.h"
#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/shop/bundles.h"
#include "screens/shop/store.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

namespace shop = datawriter::shopfix;
constexpr int32_t kStarter = static_cast<int32_t>(shop::kStarterBundle);

class BundlesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
    ASSERT_GE(FindActiveBundleEntry(kStarter), 0) << "the login brought the fixture's active bundles";
    // The store answers the starter's product, as it does once the game has asked.
    Plat_StoreAddProduct(nullptr, shop::kStarterProduct);
    Plat_StoreRequestProducts(nullptr);
    host::Store::Product p;
    p.identifier = shop::kStarterProduct;
    p.price = "$4.99";
    p.priceValue = 4.99;
    p.currencyCode = "USD";
    p.countryCode = "US";
    host::Store::AnswerProducts({p});
    host::ClearRecordedCalls();
  }
  static std::vector<std::string> Payments() {
    std::vector<std::string> out;
    for (const std::string& c : host::RecordedCalls())
      if (c.rfind("Store.addPayment", 0) == 0) out.push_back(c);
    return out;
  }
  static int32_t PurchaseWord(int32_t word) { return tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords)[word]; }
  // The starter's chest item gives the box the purchase opens.
  static int32_t StarterBox() {
    int32_t items[4] = {};
    return OrderBundleItems(kStarter, items) > 0 ? PickBundleItemBox(tvPayments.bundleItems.Get(items[0])) : 0;
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(BundlesE2e, TheBundlePanelsBuyButtonReachesTheStore) {
  // The store's passes over its bundle section, the first as its enter.
  const int32_t phase = HandlerPhase;
  HandlerPhase = kPhaseEnter;
  UpdateStoreBundlePanel(0.0f);
  HandlerPhase = phase;
  const int32_t* panel = tvHandler_StateAtLeast(kStoreBundlePanelId, bundlepanel::kWords);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel[bundlepanel::kCount], 2);
  // The course pack was shown last: newest first.
  EXPECT_EQ(panel[bundlepanel::kList], static_cast<int32_t>(shop::kPackBundle));
  EXPECT_EQ(panel[bundlepanel::kList + 1], kStarter);
  rig.Frame();
  UpdateStoreBundlePanel(0.0f);
  const int32_t page = bundlepanel::kPageBase + bundlepanel::kPageStride;  // position 1
  EXPECT_EQ(tvHandler_StateAtLeast(page, bundlepanel::page::kWords)[bundlepanel::page::kPosition], 1);
  EXPECT_TRUE(Payments().empty()) << "nothing before the tap";

  int32_t* buy = tvHandler_StateAtLeast(page + 110, kButtonStateWords);
  ASSERT_NE(buy, nullptr);
  buy[kBtnClicked] = 1;
  UpdateStoreBundlePanel(0.0f);
  buy[kBtnClicked] = 0;
  EXPECT_EQ(Payments(), (std::vector<std::string>{std::string("Store.addPayment(") + shop::kStarterProduct + ")"}));
  EXPECT_EQ(PurchaseWord(purchase::kState), kPurchaseWaitingState);
  EXPECT_EQ(PurchaseWord(purchase::kRow), static_cast<int32_t>(shop::kStarterPayment));
  EXPECT_GE(PurchaseWord(purchase::kReturn), static_cast<int32_t>(shop::kCoinBox)) << "the chest item's box";
  EXPECT_LE(PurchaseWord(purchase::kReturn), static_cast<int32_t>(shop::kBothBox));
  EXPECT_EQ(PurchaseWord(purchase::kReturn), StarterBox());
}

TEST_F(BundlesE2e, TheOfferPopupsBuyButtonReachesTheStore) {
  tvHandler_StateAtLeast(kBundleOfferId, bundleoffer::kWords)[bundleoffer::kBundle] = kStarter;
  coldstart::Rig::OpenPopup(kBundleOfferId);
  ASSERT_TRUE(rig.RunUntil([] { return tvState_Record(kPopupContainerStateId)->current == kBundleOfferId ||
                                       tvState_Record(kBundleOfferId)->active != 0; },
                           shope2e::kBudgetMs));
  rig.Frame();
  ASSERT_TRUE(rig.Click(bundleoffer::kBuy));
  rig.Frame();
  EXPECT_EQ(Payments(), (std::vector<std::string>{std::string("Store.addPayment(") + shop::kStarterProduct + ")"}));
  EXPECT_EQ(PurchaseWord(purchase::kState), kPurchaseWaitingState);
  EXPECT_EQ(PurchaseWord(purchase::kReturn), StarterBox());
  EXPECT_EQ(tvHandler_StateAtLeast(kBundleOfferId, bundleoffer::kWords)[bundleoffer::kPurchaseStarted], 1);
}

// A page holds a content word per content row: an offer of seven contents shows six with a
// log line, and a refill writes the same six and clears its flag without touching the parts.
TEST_F(BundlesE2e, APageOfSixContentsKeepsItsIndicesAndRefillFlagThroughARefill) {
  // Three more coin items for the starter, which has four.
  for (int32_t k = 0; k < 3; ++k) {
    BundleItemRow item{};
    item.bundleId = kStarter;
    item.coins = 100 * (k + 1);
    tvPayments.bundleItems.rows.push_back(item);
    tvPayments.bundleItems.count = static_cast<int32_t>(tvPayments.bundleItems.rows.size());
  }
  int32_t ordered[8] = {};
  ASSERT_EQ(OrderBundleItems(kStarter, ordered), 7);
  const int32_t phase = HandlerPhase;
  HandlerPhase = kPhaseEnter;
  UpdateStoreBundlePanel(0.0f);
  HandlerPhase = phase;
  rig.Frame();
  UpdateStoreBundlePanel(0.0f);
  namespace page = bundlepanel::page;
  const int32_t base = bundlepanel::kPageBase + bundlepanel::kPageStride;  // position 1: the starter
  int32_t* p = tvHandler_StateAtLeast(base, page::kWords);
  ASSERT_NE(p, nullptr) << "the table's 25-word record";
  ASSERT_EQ(p[page::kPosition], 1);
  EXPECT_TRUE(log.Contains("more than 6 contents"));
  const std::vector<int32_t> six(ordered, ordered + 6);
  EXPECT_EQ(std::vector<int32_t>(p + page::kItems, p + page::kItems + 6), six);
  EXPECT_EQ(p[page::kRefresh], 0);
  int32_t shown = 0;
  for (int32_t card = tvObj_GetFirstChild(p[page::kItemsRow]); card > 0; card = tvObj_GetNextSibling(card))
    shown += tvObj_IsVisible(card) != 0.0f ? 1 : 0;
  EXPECT_EQ(shown, 6);
  const std::vector<int32_t> parts(p, p + page::kItems);
  p[page::kRefresh] = 1;
  UpdateStoreBundlePanel(0.0f);
  rig.Frame();
  UpdateStoreBundlePanel(0.0f);
  EXPECT_EQ(p[page::kRefresh], 0) << "refilled";
  EXPECT_EQ(std::vector<int32_t>(p + page::kItems, p + page::kItems + 6), six);
  EXPECT_EQ(std::vector<int32_t>(p, p + page::kItems), parts);
  EXPECT_EQ(p[page::kItemsRow], base + 16) << "the reset's part ids";
  EXPECT_EQ(p[page::kBuy], base + 110);
}

}  // namespace
