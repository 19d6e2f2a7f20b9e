// The store's single offers in the purchase frame: a ball pack for coins or gems, a gem
// pack of the platform's store and coins for gems. What each shows, the shortfall it opens
// when the wallet is short (gems tested first for a ball), the call it sends, the coins a
// store item adds at once, and the analytics of the offers shown.
#include "../popupfixture.h"

#include "HOST/settings.h"
#include "HOST/store.h"
#include "IPH/IOSClasses/AppStore.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "net/backend/backend.h"
#include "screens/shop/itempopups.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <string>
#include <vector>

namespace {
using namespace popupfixture;
namespace ip = itempopup;

// Balls: 1 costs 500 coins, 2 costs 20 gems, 3 both 20 gems and 500 coins.
constexpr int32_t kCoinBall = 1, kGemBall = 2, kDearBall = 3;
// Payments: 1 a gem pack with a product, 2 one whose product the store does not know.
constexpr int32_t kPack = 1, kUnknownPack = 2;
// StoreItem 1: 50 gems for 1,500 coins.
constexpr int32_t kItem = 1;
// Each colour carries its text object's own id in the low byte, 227 = 0xE3 and 220 = 0xDC. SetUp
// paints objects 220 and 227 this way, so the colour read back from a price tells which of the two
// it was taken from.
constexpr uint32_t kShortColour = 0xFF000000u | 227, kEnoughColour = 0xFF000000u | 220;

// Fixture for the single-offer pop-ups: small hand-made ball, payment and store item tables, a
// wallet and a fresh store for each test. Row 0 of each table is left blank, because offers are
// numbered from 1.
class ItemPopups : public PopupFixture {
 protected:
  void SetUp() override {
    pfExtraButtons = {ip::kBuyButton};
    pfExtraObjects = {{ip::kImage, kObjImage, 0}};
    PopupFixture::SetUp();
    // The global table will point into the member vector `texts`, so the old table is kept here
    // and TearDown must put it back before the fixture is destroyed. `texts` must not be resized
    // once its data pointer has been handed over.
    saved = tvLocalizedTexts;
    texts.assign(1000, nullptr);
    texts[901] = "Swift ball";
    texts[902] = "Gold ball";
    texts[903] = "Dear ball";
    texts[910] = "Sack of coins";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    for (int32_t text : {220, 227})
      tvObj_SetField<uint32_t>(tvGui_Object(text), objfield::kTextColour, 0xFF000000u | static_cast<uint32_t>(text));

    // Five rows are stored but count is 4, so ball 4 has storage and still lies outside the table.
    // AnOfferOutsideItsTableClosesThePopUp opens ball 4 for this case; keep the two numbers
    // different.
    tvGameData.balls.rows.assign(5, BallRow{});
    tvGameData.balls.count = 4;
    // Indexed by ball id as {gems, coins}: ball 3 reads {20, 500}, so it costs 20 gems and 500
    // coins.
    const int32_t prices[][2] = {{0, 0}, {0, 500}, {20, 0}, {20, 500}};
    for (int32_t id = 1; id <= 3; ++id) {
      BallRow& b = tvGameData.balls.rows[static_cast<size_t>(id)];
      b.textId = 900 + id;
      b.costHardCurrency = prices[id][0];
      b.costSoftCurrency = prices[id][1];
    }
    tvPayments.payments.rows.assign(3, PaymentRow{});
    tvPayments.payments.count = 3;
    for (int32_t id : {kPack, kUnknownPack}) {
      PaymentRow& p = tvPayments.payments.rows[static_cast<size_t>(id)];
      p.id = id;
      p.gems = 1200;
      tvStr_Assign(&p.productId, id == kPack ? "tv.gems.1200" : "tv.gems.unknown");
    }
    tvPayments.storeItems.rows.assign(2, StoreItemRow{});
    tvPayments.storeItems.count = 2;
    // Name text 910, price 50 gems, 1500 coins given.
    tvPayments.storeItems.rows[kItem] = {910, 50, 1500, {}};
    tvUser.coins = 10000;
    tvUser.gems = 100;
    // The tests look for the analytics of the opened offer among the backend calls, so analytics
    // are switched on here and off again in TearDown.
    tvAnalyticsEnabled = 1.0f;
    AppStore::ResetShared();
    host::Store::Reset();
    host::Settings_Set("store.can_make_payments", "1");
  }
  void TearDown() override {
    // The product ids were assigned in SetUp and are freed while the payment rows can still be
    // walked, so this loop has to stay ahead of tvPayment_Reset.
    for (PaymentRow& p : tvPayments.payments.rows) tvStr_Free(&p.productId);
    tvPayment_Reset();
    tvGameData_Reset();
    tvUser.coins = tvUser.gems = 0;
    tvAnalyticsEnabled = 0.0f;
    tvLocalizedTexts = saved;
    pfExtraButtons.clear();
    pfExtraObjects.clear();
    host::Store::Reset();
    AppStore::ResetShared();
    PopupFixture::TearDown();
  }
  // The offer word is written before the pop-up is requested, so that it is in place when the
  // pop-up enters. Resetting the backend first means Calls() afterwards holds only what this
  // opening and the later steps sent.
  void Open(int32_t popup, int32_t offer) {
    Word(popup, ip::kOffer) = offer;
    tvBackend_Reset();
    RequestPopup(popup, 30);
  }
  // The clicked word is set for one frame only, so the press counts once. The 40 frames after it
  // let the pop-up close, or the shortfall pop-up take its place, before a test looks.
  void Buy() {
    Word(ip::kBuyButton, kBtnClicked) = 1;
    Step();
    Word(ip::kBuyButton, kBtnClicked) = 0;
    Step(40);
  }
  static std::string Text(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  static uint32_t Colour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), objfield::kTextColour); }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
};

// Codes 5, 0 and -1 share the name "Store", which covers a negative code too. The shortfall is
// price minus wallet for the first currency that falls short, gems before coins: at 20 gems and
// 500 coins, a wallet of 5 and 0 lacks 15 gems and the coins go unmentioned, while 20 and 100
// lacks 400 coins.
TEST_F(ItemPopups, TriggerNamesAndShortfalls) {
  const std::pair<int32_t, const char*> names[] = {
      {1, "MainMenuButton"}, {13, "NotEnoughMoneyError"}, {12, "CurrencyBar"}, {5, "Store"}, {0, "Store"}, {-1, "Store"}};
  for (const auto& [code, name] : names) EXPECT_STREQ(ip::TriggerName(code), name) << code;
  // 2 to the power 40 does not fit in 32 bits, so a shortfall narrowed to int32_t on the way would
  // give a wrong amount in the cases that use it.
  constexpr int64_t kBig = int64_t{1} << 40;
  struct Case {
    const char* name;
    int32_t hard, soft;
    int64_t gems, coins, missing;
    bool inGems;
  } cases[] = {
      {"coins enough", 0, 500, 0, 500, 0, false},
      {"coins short", 0, 500, 0, 499, 1, false},
      {"gems tested first", 20, 500, 5, 0, 15, true},
      {"gems enough, coins short", 20, 500, 20, 100, 400, false},
      {"a wallet beyond 32 bits", 20, 500, kBig, kBig, 0, false},
      {"a wallet below zero", 0, 500, 0, -kBig, kBig + 500, false},
  };
  for (const Case& c : cases) {
    const ip::Shortfall s = ip::BallPackShortfall(c.hard, c.soft, c.gems, c.coins);
    EXPECT_EQ(s.amount, c.missing) << c.name;
    // The currency flag is compared only when something is missing; with an amount of 0 the test
    // asks nothing of it.
    if (c.missing > 0) EXPECT_EQ(s.gems, c.inGems) << c.name;
  }
  EXPECT_EQ(ip::StoreItemShortfall(50, 49).amount, 1);
  EXPECT_EQ(ip::StoreItemShortfall(50, 50).amount, 0);
  EXPECT_EQ(ip::StoreItemShortfall(50, -kBig).amount, kBig + 50);
}

TEST_F(ItemPopups, ABallPackShowsItsPriceAndBuysOrShowsTheShortfall) {
  struct Case {
    const char* name;
    int32_t ball;
    int64_t gems, coins;
    std::string price;
    int32_t missing, inGems;  // missing -1: bought
  } cases[] = {
      {"priced in coins, bought with coins", kCoinBall, 0, 500, "500" + std::string(CoinIconMarkup()), -1, 0},
      {"priced in coins, short", kCoinBall, 1000, 499, "500" + std::string(CoinIconMarkup()), 1, 0},
      {"priced in gems", kGemBall, 20, 0, "20" + std::string(GemIconMarkup()), -1, 0},
      {"both, gems tested first", kDearBall, 5, 0, "20" + std::string(GemIconMarkup()), 15, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvUser.gems = c.gems;
    tvUser.coins = c.coins;
    Open(kBallPackPurchaseId, c.ball);
    ASSERT_TRUE(Active(kBallPackPurchaseId));
    EXPECT_EQ(Text(33267), texts[static_cast<size_t>(900 + c.ball)]);
    EXPECT_EQ(Text(ip::kPrice), c.price);
    EXPECT_TRUE(Visible(ip::kBuyButton));
    EXPECT_FLOAT_EQ(tvPlace_Height(ip::kContentPanel), ip::kContentHeight);
    // Cleared to -1, which no case expects, so an amount left by an earlier case cannot pass for
    // this one's.
    Word(kCurrency, kMissing) = -1;
    Buy();
    if (c.missing < 0) {
      EXPECT_NE(Calls().find(R"("Service":"User/PurchaseBall","Data":{"Id":)" + std::to_string(c.ball) +
                             R"(,"PackQuantity":1}})"),
                std::string::npos)
          << Calls();
      EXPECT_EQ(Current(kHost), 0) << "closed after the purchase";
      EXPECT_EQ(tvUser.coins, c.coins) << "nothing is taken before the reply";
      EXPECT_EQ(tvUser.gems, c.gems);
    } else {
      EXPECT_EQ(Calls().find("PurchaseBall"), std::string::npos);
      EXPECT_TRUE(Active(kCurrency));
      EXPECT_EQ(Word(kCurrency, kMissing), c.missing);
      EXPECT_EQ(Word(kCurrency, kGems), c.inGems);
    }
    // The pop-up, or the shortfall that replaced it, is closed here so that the next case opens
    // from an empty host.
    RequestPopup(0, 40);
  }
}

TEST_F(ItemPopups, AStoreItemShowsItsPriceColoursAndItsCoinsComeWithTheReply) {
  struct Case {
    int64_t gems;
    uint32_t colour;
    bool bought;
  } cases[] = {{49, kShortColour, false}, {50, kEnoughColour, true}};
  // 49 and 50 gems lie on either side of the price of 50: one gem short gives the colour of text
  // 227 and the shortfall pop-up, the exact price gives the colour of text 220 and the purchase.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    tvUser.gems = c.gems;
    tvUser.coins = (int64_t{1} << 33) + 7;  // beyond 32 bits
    Open(kStoreItemPurchaseId, kItem);
    EXPECT_EQ(Text(33267), "Sack of coins");
    EXPECT_EQ(Text(ip::kAmount), "1,500" + std::string(CoinIconMarkup()));
    EXPECT_EQ(Text(ip::kPrice), "50" + std::string(GemIconMarkup()));
    EXPECT_EQ(Colour(ip::kPrice), c.colour);
    EXPECT_NE(Calls().find(R"("Data":{"currencyTypeCode":3,"itemQty":1500,"screenVariant":"MainMenuButton",)"
                           R"("triggerTypeCode":0,"triggerTypeDescription":"Store"})"),
              std::string::npos)
        << Calls();
    Buy();
    if (c.bought) {
      EXPECT_NE(Calls().find(R"("Service":"User/PurchaseStoreItem","Data":{"Id":1}})"), std::string::npos) << Calls();
      EXPECT_EQ(tvUser.coins, (int64_t{1} << 33) + 7) << "the coins wait for the reply";
      EXPECT_EQ(tvUser.gems, 50) << "the gems are the reply's to take";
      EXPECT_EQ(Current(kHost), 0);
      testkit::LogCapture log;
      // The purchase's reply is followed through the user poll, so its call id is the one to
      // answer below. It must be above 0, or no call was sent.
      const int32_t call = tvUserPoll.callId;
      ASSERT_GT(call, 0);
      Step(2);
      // With lastCallId already equal to this call, a check on the id alone would take the
      // purchase as answered. The poll below must still hold the burst back until the real reply
      // arrives.
      tvUserPoll.lastCallId = call;  // an older read under the same id: call slots are reused
      StoreItemPopup_PollReply();
      EXPECT_FALSE(log.Contains("coin burst")) << "no burst before the reply";
      // The total is the full wallet after the purchase, not an increase: 8589934592 + 7 + 1500 =
      // 8589936099.
      testkit::AnswerCall(call, 200, R"({"User":{"Wallet":{"Coins":{"Total":8589936099},"Gems":{"Total":0}}}})");
      // The order matters: the user data poll takes the reply into the wallet first, and the
      // pop-up's own poll then finds the purchase answered and starts the burst.
      PollUserDataReply();
      StoreItemPopup_PollReply();
      EXPECT_EQ(tvUser.coins, (int64_t{1} << 33) + 7 + 1500) << "the reply's coins";
      EXPECT_EQ(tvUser.gems, 0);
      EXPECT_EQ(log.Count("store item: coin burst of 1500"), 1);
      StoreItemPopup_PollReply();
      EXPECT_EQ(log.Count("store item: coin burst"), 1) << "once";
    } else {
      EXPECT_EQ(Calls().find("PurchaseStoreItem"), std::string::npos);
      EXPECT_TRUE(Active(kCurrency));
      EXPECT_EQ(Word(kCurrency, kMissing), 1);
      EXPECT_EQ(Word(kCurrency, kGems), 1);
      EXPECT_EQ(tvUser.coins, (int64_t{1} << 33) + 7);
    }
    RequestPopup(0, 40);
  }
}

// A refused purchase leaves the wallet as it was and shows no coins flying.
TEST_F(ItemPopups, ARefusedStoreItemLeavesTheWalletAndStartsNoBurst) {
  // The capture starts before the purchase, so a burst logged at any point from the opening to the
  // failed reply would be caught.
  testkit::LogCapture log;
  tvUser.gems = 80;
  tvUser.coins = 10;
  Open(kStoreItemPurchaseId, kItem);
  Buy();
  const int32_t call = tvUserPoll.callId;
  ASSERT_GT(call, 0);
  testkit::AnswerCall(call, 500, "");
  PollUserDataReply();
  StoreItemPopup_PollReply();
  EXPECT_EQ(tvUser.coins, 10);
  EXPECT_EQ(tvUser.gems, 80);
  EXPECT_FALSE(log.Contains("coin burst"));
  // The waiting call id must be cleared on failure as well. Call slots are reused, so an id left
  // here could match a later, unrelated reply and set off the burst.
  EXPECT_EQ(Word(kStoreItemPurchaseId, itempopup::kBurstCall), 0) << "nothing left waiting";
}

TEST_F(ItemPopups, AGemPackShowsTheStoresTextsWhenItHasThemAndBuysThroughTheStore) {
  // Trigger 13 must come out as "NotEnoughMoneyError" in the analytics below. It is set back to 0
  // at the end, the value the store item test reports as "Store".
  Word(kShopScreen, kShopTrigger) = 13;
  // The store has answered no products: the frame's empty texts stay.
  Open(kGemPackPurchaseId, kPack);
  EXPECT_EQ(Text(33267), "");
  EXPECT_EQ(Text(ip::kPrice), "");
  // The gem amount comes from the payment row, so it is shown even while the store has given
  // neither title nor price.
  EXPECT_EQ(Text(ip::kAmount), "1,200" + std::string(GemIconMarkup()));
  EXPECT_EQ(Colour(ip::kPrice), kEnoughColour);
  EXPECT_NE(Calls().find(R"("Data":{"currencyTypeCode":10,"itemQty":1200,"screenVariant":"MainMenuButton",)"
                         R"("triggerTypeCode":13,"triggerTypeDescription":"NotEnoughMoneyError"})"),
            std::string::npos)
      << Calls();
  RequestPopup(0, 40);
  Plat_StoreAddProduct(nullptr, "tv.gems.1200");
  Plat_StoreRequestProducts(nullptr);
  // The price is expected on screen exactly as the store words it, "9,99 EUR", and not built from
  // the number 9.99.
  host::Store::AnswerProducts({{"tv.gems.1200", "9,99 EUR", 9.99, "Chest of gems", "", "EUR", "DE", "de_DE"}});
  Open(kGemPackPurchaseId, kPack);
  EXPECT_EQ(Text(33267), "Chest of gems");
  EXPECT_EQ(Text(ip::kPrice), "9,99 EUR");
  host::ClearRecordedCalls();
  Buy();
  EXPECT_EQ(Current(kHost), 0);
  // The pop-up has closed while the purchase is still under way: the shared purchase state holds
  // the waiting state and the payment row being bought.
  EXPECT_EQ(Word(kPurchaseStateId, purchase::kState), kPurchaseWaitingState) << Recorded();
  EXPECT_EQ(Word(kPurchaseStateId, purchase::kRow), kPack);
  // A product the store does not know keeps the frame's texts.
  RequestPopup(0, 40);
  // The opening before this one showed "Chest of gems", so the empty title also proves that one
  // pack's texts do not carry over to the next.
  Open(kGemPackPurchaseId, kUnknownPack);
  EXPECT_EQ(Text(33267), "");
  RequestPopup(0, 40);
  Word(kShopScreen, kShopTrigger) = 0;
}

TEST_F(ItemPopups, AnOfferOutsideItsTableClosesThePopUp) {
  // Ball 4 and store item 2 equal their table's count, the first id past the end; gem pack 0 is
  // the blank row and -5 is below the table.
  for (const auto& [popup, offer] : {std::pair{kBallPackPurchaseId, 4}, std::pair{kGemPackPurchaseId, 0},
                                     std::pair{kStoreItemPurchaseId, 2}, std::pair{kStoreItemPurchaseId, -5}}) {
    SCOPED_TRACE(popup);
    Open(popup, offer);
    EXPECT_FALSE(Active(popup));
    // "Purchase" is part of both service names, PurchaseBall and PurchaseStoreItem, so one search
    // rules out either call.
    EXPECT_EQ(Calls().find("Purchase"), std::string::npos);
  }
}

}  // namespace
