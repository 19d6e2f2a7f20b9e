// The club card offer's stock: cards left, the last card and sold out by the rarity's
// price tiers, and a club not owned yet.
#include "screens/shop/cardoffer.h"

#include "game/data/payments.h"

#include <gtest/gtest.h>

namespace {
struct StockCase {
  int32_t rarity, tier;
  bool owned;
  OfferStock stock;
  int32_t left;
};

TEST(ClubCardOffer, StockFollowsTheRaritysPriceTiers) {
  const PaymentTables saved{};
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
  OfferClicks clicks;
  bool pending;
  int64_t gems;
  int32_t price;
  bool owned;
  OfferAction action;
};

TEST(ClubCardOffer, ClicksPickOneActionAndTheInformationWaitsForAPendingPurchase) {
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
  tvGameData.clubData.rows.assign(4, ClubDataRow{});
  tvGameData.clubData.count = 4;
  const int32_t accuracy[] = {40, 50, 70, 80};
  for (size_t i = 0; i < 4; ++i) tvGameData.clubData.rows[i].accuracy = accuracy[i];
  struct Case {
    const char* name;
    int32_t level, inUse, next, max, boost, canUpgrade, canBoost, boosted;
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
    std::fill(std::begin(fills), std::end(fills), 9.0f);
    BuildClubRows(none, s, fills);
    const float* row = fills + 4;  // the accuracy row
    EXPECT_FLOAT_EQ(row[0], c.base);
    EXPECT_FLOAT_EQ(row[1], c.nextFill);
    EXPECT_FLOAT_EQ(row[2], c.boostFill);
    EXPECT_FLOAT_EQ(row[3], c.mark);
  }
  tvGameData.clubData.rows.clear();
  tvGameData.clubData.count = 0;
}
}  // namespace
