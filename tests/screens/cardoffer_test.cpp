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
