// The club card offer's stock: cards left, the last card and sold out by the rarity's
// price tiers, and a club not owned yet.
#include "screens/shop/cardoffer.h"

#include "game/data/payments.h"

#include <gtest/gtest.h>

namespace {
// Expected stock for one rarity and tier. A club not owned reports kNotOwned with 0 left, whatever
// its tier.
struct StockCase {
  int32_t rarity, tier;
  bool owned;
  OfferStock stock;
  int32_t left;
};

TEST(ClubCardOffer, StockFollowsTheRaritysPriceTiers) {
  const PaymentTables saved{};
  // Three different limits, so using the wrong rarity's limit shows up. The cards left are limit -
  // tier + 1: for a common club, tier 2 leaves 3 - 2 + 1 = 2, tier 3 the last one and tier 4 none.
  tvPayments.lastCommonId = 3;
  tvPayments.lastRareId = 2;
  tvPayments.lastEpicId = 1;
  const StockCase cases[] = {
      {1, 1, true, OfferStock::kLeft, 3},     {1, 2, true, OfferStock::kLeft, 2},
      {1, 3, true, OfferStock::kLast, 1},     {1, 4, true, OfferStock::kSoldOut, 0},
      {7, 3, true, OfferStock::kLast, 1},     // any other rarity counts as common
      {0, 0, true, OfferStock::kLeft, 3},     // a tier below 1 never shows more than the tiers
      {2, 2, true, OfferStock::kLast, 1},     {2, 3, true, OfferStock::kSoldOut, 0},
      {3, 1, true, OfferStock::kLast, 1},     {3, 1, false, OfferStock::kNotOwned, 0},
      {1, 9, false, OfferStock::kNotOwned, 0},
  };
  for (const StockCase& c : cases) {
    const OfferAvailability a = ClubOfferAvailability(c.rarity, c.tier, c.owned);
    EXPECT_EQ(a.stock, c.stock) << c.rarity << " tier " << c.tier;
    EXPECT_EQ(a.left, c.left) << c.rarity << " tier " << c.tier;
  }
  tvPayments.lastCommonId = saved.lastCommonId;
  tvPayments.lastRareId = saved.lastRareId;
  tvPayments.lastEpicId = saved.lastEpicId;
}
}  // namespace

namespace {
struct ActionCase {
  // In order: close, information, buy. Close wins when all three are set, even while a purchase is
  // pending.
  OfferClicks clicks;
  bool pending;
  int64_t gems;
  int32_t price;
  bool owned;
  OfferAction action;
};

TEST(ClubCardOffer, ClicksPickOneActionAndTheInformationWaitsForAPendingPurchase) {
  // The low 32 bits of this value are all zero, so a balance cut to 32 bits would read as 0 gems
  // and fall short of the price of 10.
  constexpr int64_t kMany = int64_t{1} << 40;  // beyond 32 bits: still enough
  const ActionCase cases[] = {
      {{false, true, false}, false, 0, 10, true, OfferAction::kDetails},
      {{false, true, false}, true, 0, 10, true, OfferAction::kNone},  // ignored while pending
      {{true, true, true}, true, 0, 10, true, OfferAction::kClose},
      {{false, false, true}, false, 9, 10, true, OfferAction::kShortfall},
      {{false, false, true}, false, 10, 10, true, OfferAction::kBuy},  // equal gems are enough
      {{false, false, true}, false, kMany, 10, false, OfferAction::kReveal},
      {{false, false, true}, false, -kMany, 10, true, OfferAction::kShortfall},
      {{false, false, false}, false, kMany, 10, true, OfferAction::kNone},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ActionCase& c = cases[i];
    EXPECT_EQ(ClubOfferAction(c.clicks, c.pending, c.gems, c.price, c.owned), c.action) << "case " << i;
  }
}
}  // namespace

#include "game/data/gamedata.h"
#include "screens/shop/clubpanel.h"

namespace {
// Data rows by accuracy (row 2 of the six): in use 40, next level 50, maximum level 70,
// boost level 80.
TEST(ClubCardOffer, RowsTakeTheBoostViewOrTheUpgradeViewAndNeverIndexAMissingRow) {
  // Only indexes 0 to 3 exist, so -1 and 99 in the cases both stand for a missing row. The count
  // is kept equal to the number of rows.
  tvGameData.clubData.rows.assign(4, ClubDataRow{});
  tvGameData.clubData.count = 4;
  const int32_t accuracy[] = {40, 50, 70, 80};
  for (size_t i = 0; i < 4; ++i) tvGameData.clubData.rows[i].accuracy = accuracy[i];
  struct Case {
    const char* name;
    // Level 3 equals the maxLevel set below and selects the boost view; level 1 selects the
    // upgrade view. The four row indexes may each be missing on their own.
    int32_t level, inUse, next, max, boost, canUpgrade, canBoost, boosted;
    // Fills are accuracy / 100. In the boost view the base comes from the maximum level's row:
    // with that row at 99 the base is 0 although row 2 is in use, while the mark still shows 0.8
    // from the boost row. Without a boost row the mark falls back to the maximum level, 0.7.
    float base, nextFill, boostFill, mark;
  };
  const Case cases[] = {
      {"upgrade view", 1, 0, 1, 2, 3, 1, 0, 0, 0.4f, 0.5f, 0.0f, 0.7f},
      {"too few cards to upgrade", 1, 0, 1, 2, 3, 0, 0, 0, 0.4f, 0.0f, 0.0f, 0.7f},
      {"can boost", 3, 2, -1, 2, 3, 0, 1, 0, 0.7f, 0.8f, 0.0f, 0.8f},
      {"boosted", 3, 2, -1, 2, 3, 0, 0, 1, 0.7f, 0.0f, 0.8f, 0.8f},
      {"maximum level without a boost row", 3, 2, -1, 2, -1, 0, 1, 0, 0.7f, 0.0f, 0.0f, 0.7f},
      {"no row for the level in use", 1, -1, 1, 2, 3, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
      {"no row for the next level", 1, 0, -1, 2, 3, 1, 0, 0, 0.4f, 0.0f, 0.0f, 0.7f},
      {"no row for the maximum level", 1, 0, 1, -1, 3, 1, 0, 0, 0.4f, 0.5f, 0.0f, 0.0f},
      {"a row past the table", 3, 2, -1, 99, 3, 0, 1, 0, 0.0f, 0.0f, 0.0f, 0.8f},
  };
  const ClubPanelIds none{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClubStats s{};
    s.level = c.level, s.maxLevel = 3, s.dataRow = c.inUse, s.nextDataRow = c.next, s.maxLevelRow = c.max;
    s.boostRow = c.boost, s.canUpgrade = c.canUpgrade, s.canBoost = c.canBoost, s.boosted = c.boosted;
    float fills[kClubPanelFills];
    // 9 lies outside every expected fill, so an entry that is left unwritten fails even where 0 is
    // expected.
    std::fill(std::begin(fills), std::end(fills), 9.0f);
    BuildClubRows(none, s, fills);
    // Each row takes four floats, so the second row starts at index 4.
    const float* row = fills + 4;  // the accuracy row
    EXPECT_FLOAT_EQ(row[0], c.base);
    EXPECT_FLOAT_EQ(row[1], c.nextFill);
    EXPECT_FLOAT_EQ(row[2], c.boostFill);
    EXPECT_FLOAT_EQ(row[3], c.mark);
  }
  // The table is global; emptied so that later tests do not find these rows.
  tvGameData.clubData.rows.clear();
  tvGameData.clubData.count = 0;
}
}  // namespace

#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/tween.h"

#include <array>
#include <string>

namespace {
using namespace popupfixture;

// Club 1 owned, upgradable to level 2 with 4 cards; club 2 not owned. Offers: 0 club 1, 1
// club 2, both common at tier 1 for 10 gems.
constexpr const char* kOfferTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1},{"id":2,"ClubType":1,"Rarity":1,"WageringTier":1}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":2},
              {"id":3,"Club":2,"ClubUpgradeLevel":1}]})";

// Opens the real offer pop-up over small tables. The engine's globals point into this fixture's
// members, so TearDown has to detach them before the members go.
class ClubCardOfferTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 1000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    // The pointers stay valid because the strings are complete by now and the array never moves or
    // changes.
    for (int32_t i = 0; i < 1000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 1000};
    ASSERT_EQ(tvDoc_LoadText(0, kOfferTables), 1);
    // Comes after the document load, as the tables are taken from the JSON in document 0.
    LoadEquipmentTables();
    tvPayments.lastCommonId = 3;
    tvPollers.offers[0] = {1, 1, 10, 1};
    tvPollers.offers[1] = {1, 1, 10, 2};
    tvPollers.offerCount = 2;
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = 1;
  }
  void TearDown() override {
    // The pop-up closes first, while the texts, tables and offers it uses are still in place.
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvPayments.lastCommonId = 0;
    tvPollers.offers[0] = tvPollers.offers[1] = {};
    tvPollers.offerCount = 0;
    // The list is a member of the fixture and is destroyed with it, so the global pointer must not
    // outlive the test.
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.gems = 0;
    tvUser.newItemCount = 0;
    tvUserPoll.callId = 0;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  void Open(int32_t offer, int64_t gems) {
    tvUser.gems = gems;
    // The offer index is written before the request, so it is in place when the pop-up opens.
    Word(kClubCardOfferId, cardoffer::kOffer) = offer;
    RequestPopup(kClubCardOfferId, 40);
  }
  // The button reports its click for one frame.
  void Press(int32_t button, int32_t frames) {
    // Held for exactly one step, then released for the rest, so frames is the total and must be at
    // least 1.
    Word(button, kBtnClicked) = 1;
    Step(1);
    Word(button, kBtnClicked) = 0;
    Step(frames - 1);
  }

  std::array<std::string, 1000> texts;
  std::array<const char*, 1000> pointers{};
  OwnedClubList owned{1, 1, 3, 0};
};

TEST_F(ClubCardOfferTest, EachOtherPopupOpensThroughThePopupLayer) {
  constexpr int32_t kOfferPanel = 1862, kOfferBody = 33281, kOfferDim = 33282;
  const struct {
    const char* name;
    int32_t offer;
    int64_t gems;
    // After the click, the given word of the opened pop-up must hold value. For too few gems that
    // is the shortfall, 10 - 4 = 6; for a club not owned it is club 2.
    int32_t button, leadsTo, panel, word, value;
    bool covers;  // opens on top: the offer greys under it and comes back
  } cases[] = {
      {"information", 0, 100, cardoffer::kInfoButton, 1872, 1871, 10, 1, true},
      {"too few gems", 0, 4, cardoffer::kBuyButton, 1782, kCurrencyPanel, 11, 6, false},
      {"a club not owned", 1, 100, cardoffer::kBuyButton, 1821, 1820, 30, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.offer, c.gems);
    ASSERT_TRUE(Active(kClubCardOfferId));
    Press(c.button, 80);
    EXPECT_TRUE(Active(c.leadsTo));
    EXPECT_EQ(tvPanel_Transition(c.panel).state, kTweenOpen);
    EXPECT_EQ(Word(c.leadsTo, c.word), c.value);
    // A covering pop-up leaves the offer active below it; the other two replace it.
    EXPECT_EQ(Active(kClubCardOfferId), c.covers);
    // Replaced, the offer's panel closed through its own transition.
    EXPECT_EQ(tvPanel_Transition(kOfferPanel).state, c.covers ? kTweenOpen : kTweenClosed);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kOfferBody), objfield::kXformScale), c.covers ? 1.0f : 0.0f);
    if (c.covers) {
      EXPECT_EQ(tvPanel_Transition(kOfferPanel).covered, 1);
      // The covered offer is dimmed to 127/255, about half, and returns to 1 once the upper pop-up
      // has gone.
      EXPECT_NEAR(tvObj_Field<float>(tvGui_Object(kOfferDim), appearfield::kLayerFloats), 127.0f / 255.0f, 1e-6f);
      // Takes only the upper pop-up away, so the offer must come back without a new request.
      LowerScreenTransitionCounts(kHost, 1);
      Step(40);
      EXPECT_FALSE(Active(c.leadsTo));
      EXPECT_TRUE(Active(kClubCardOfferId));
      EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kOfferDim), appearfield::kLayerFloats), 1.0f);
    }
    // Closes whatever the case left open, so the next one starts from an empty screen.
    RequestPopup(0, 60);
  }
}

TEST_F(ClubCardOfferTest, AReadPurchaseFocusesTheStoreAndRaisesTheBadgeOnReachingTheUpgrade) {
  Open(0, 100);
  ASSERT_TRUE(Active(kClubCardOfferId));
  // The card records' refresh flags (1 after the reset) rebuilt the pop-up once on opening.
  Word(1376, 877) = 0;
  // A nonzero call id means the user data is still being read. The purchase is marked pending by
  // hand, without a real buy call.
  tvUserPoll.callId = 7;
  Word(kClubCardOfferId, cardoffer::kPending) = 1;
  owned.quantity = 4;  // the bought card makes the upgrade
  // The quantity already reaches the 4 cards needed, yet nothing may change while the read is
  // running.
  Step(3);
  EXPECT_EQ(Word(1376, 877), 0);
  EXPECT_EQ(tvUser.newItemCount, 0);
  // The read has ended, so a single step has to clear the pending mark, set the refresh words and
  // add one to the badge.
  tvUserPoll.callId = 0;
  Step(1);
  EXPECT_EQ(Word(kClubCardOfferId, cardoffer::kPending), 0);
  EXPECT_EQ(Word(1376, 877), 1);
  EXPECT_EQ(Word(1376, 852), 1);
  EXPECT_EQ(Word(1376, 853), 1);
  EXPECT_EQ(Word(1544, 12), 1);
  EXPECT_EQ(tvUser.newItemCount, 1);
}
}  // namespace
