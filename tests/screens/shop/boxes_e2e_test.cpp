// End to end: the sample's player, logged in against the local backend peer, opens the
// sample's gem-priced box (3: 30 gems) in the purchase frame from the store's chest list and
// buys it. The purchase goes out as {"Id":3}, hands over to the chest opening with its
// words, and the peer's reply charges gems only. The shop fixture's player buys the chest
// priced in both currencies for its gems alone, and is 20 gems short of the gem chest.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"
#include "screens/account/account.h"

#include "engine/handler.h"
#include "game/data/boxes.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "screens/shop/boxcontents.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
constexpr int32_t kBox = 3, kPrice = 30;
constexpr int32_t kPurchaseRoot = 33099, kWonBoxRoot = 33476;  // the pop-ups' root buttons

class BoxesEndToEnd : public ::testing::Test {
 protected:
  virtual void Serve() {}
  void SetUp() override {
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [this](coldstart::Rig&) { Serve(); }));
  }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  // Frames until the pop-up's root takes input again: its opening adds to word 2.
  void Settle(int32_t root) {
    ASSERT_TRUE(rig.RunUntil([root] { return Word(root, 2) == 0; }, shope2e::kBudgetMs));
    rig.Frame();
  }
  // The chest list's way: the box and the buy flag, then the pop-up layer asked for 1854;
  // the buy button tapped once it has opened.
  void Buy(int32_t box) {
    Word(kBoxPurchaseId, boxpurchase::kBox) = box;
    Word(kBoxPurchaseId, boxpurchase::kBuyFlag) = 1;
    Word(kPopupContainerStateId, kHostRequestedPanel) = kBoxPurchaseId;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kBoxPurchaseId); }, shope2e::kBudgetMs));
    Settle(kPurchaseRoot);
    ASSERT_TRUE(rig.Click(boxpurchase::kBuyButton));
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

class ShopBoxesEndToEnd : public BoxesEndToEnd {
 protected:
  void Serve() override { backendpeer::ServeShopFixture(rig.peer, static_cast<int64_t>(::time(nullptr))); }
};

TEST_F(BoxesEndToEnd, AGemBoxIsBoughtForGemsOnlyAndHandsOverToTheChestOpening) {
  const BoxRow* box = tvBox_Row(kBox);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->priceHard, kPrice);
  const int64_t coins = tvUser.coins, gems = tvUser.gems;
  ASSERT_GE(gems, kPrice);
  // The chest list's way: the box and the buy flag, then the pop-up layer asked for 1854.
  Word(kBoxPurchaseId, boxpurchase::kBox) = kBox;
  Word(kBoxPurchaseId, boxpurchase::kBuyFlag) = 1;
  Word(kPopupContainerStateId, kHostRequestedPanel) = kBoxPurchaseId;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kBoxPurchaseId); }, shope2e::kBudgetMs));
  Settle(kPurchaseRoot);
  Word(1809, 10) = 0;
  // The purchase state's result: -1, the box was not bought through the platform's store.
  int32_t* purchase = tvHandler_StateAtLeast(1540, 4);
  if (purchase) purchase[3] = 0;
  ASSERT_TRUE(rig.Click(boxpurchase::kBuyButton));
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), 1810);
  EXPECT_EQ(Word(1809, 10), kBox);
  ASSERT_NE(purchase, nullptr);
  EXPECT_EQ(purchase[3], -1) << "not bought through the store";
  ASSERT_NE(tvHandler_StateAtLeast(kWalletReplyId, 1)[0], 0) << "the reply is still to come";
  EXPECT_EQ(tvUser.gems, gems) << "nothing is charged before the reply";
  EXPECT_EQ(tvUser.coins, coins);
  ASSERT_TRUE(rig.RunUntil([] { return tvHandler_StateAtLeast(kWalletReplyId, 1)[0] == 0; }, shope2e::kBudgetMs));
  const auto calls = rig.peer.CallsOf("User/PurchaseBox");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{\"Id\":3}");
  // The reply's wallet: gems charged, coins untouched.
  EXPECT_EQ(tvUser.gems, gems - kPrice);
  EXPECT_EQ(tvUser.coins, coins);
}

// The won box in slot 0 opened at once for gems: the pop-up hands over to the opening, and
// the wallet holds what it held until the peer's reply (the fixture user's 345 gems less 45).
TEST_F(BoxesEndToEnd, AWonBoxOpenedNowChangesTheGemsOnlyWithItsReply) {
  tvUser.gems = 100000;  // more than any time left costs
  ASSERT_GT(tvUser.wonBoxes[0].boxId, 0);
  // Unlocking for a second: the open-now button is the one the pop-up reads.
  tvUser.wonBoxes[0].unlockStartedAt = GetServerTime() - 1;
  ASSERT_GT(tvBox_UnlockTimeLeft(tvUser.wonBoxes[0].boxId, tvUser.wonBoxes[0].unlockStartedAt, GetServerTime()), 0);
  Word(kWonBoxPopupId, wonboxpopup::kSlot) = 0;
  Word(kPopupContainerStateId, kHostRequestedPanel) = kWonBoxPopupId;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kWonBoxPopupId); }, shope2e::kBudgetMs));
  Settle(kWonBoxRoot);
  ASSERT_TRUE(rig.Click(wonboxpopup::kCollectButton));
  ASSERT_NE(tvHandler_StateAtLeast(kWalletReplyId, 1)[0], 0) << "the reply is still to come";
  EXPECT_EQ(tvUser.gems, 100000) << "nothing is charged before the reply";
  ASSERT_TRUE(rig.RunUntil([] { return tvHandler_StateAtLeast(kWalletReplyId, 1)[0] == 0; }, shope2e::kBudgetMs));
  ASSERT_EQ(rig.peer.CallsOf("User/InstantCollectWonBox").size(), 1u);
  EXPECT_EQ(tvUser.gems, 300) << "the reply's gems";
}
}  // namespace

namespace {
namespace shop = datawriter::shopfix;

TEST_F(ShopBoxesEndToEnd, AChestPricedInBothCurrenciesIsBoughtForItsGemsAlone) {
  ASSERT_EQ(tvUser.coins, shop::kCoins);
  ASSERT_EQ(tvUser.gems, shop::kGems);
  Buy(static_cast<int32_t>(shop::kBothBox));
  EXPECT_EQ(Word(1809, 10), shop::kBothBox);
  ASSERT_TRUE(rig.RunUntil([] { return tvHandler_StateAtLeast(kWalletReplyId, 1)[0] == 0; }, shope2e::kBudgetMs));
  const auto calls = rig.peer.CallsOf("User/PurchaseBox");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{\"Id\":" + std::to_string(shop::kBothBox) + "}");
  EXPECT_EQ(tvUser.gems, shop::kGems - shop::kBothBoxGems);
  EXPECT_EQ(tvUser.coins, shop::kCoins);  // its 500 coins are not asked for
}

TEST_F(ShopBoxesEndToEnd, TwentyGemsShortOfTheGemChestSendsNothing) {
  Buy(static_cast<int32_t>(shop::kGemBox));
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), shop::kGemBoxGems - shop::kGems);
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), 1);
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_TRUE(rig.peer.CallsOf("User/PurchaseBox").empty());
  EXPECT_EQ(tvUser.gems, shop::kGems);
  EXPECT_EQ(tvUser.coins, shop::kCoins);
}
}  // namespace
