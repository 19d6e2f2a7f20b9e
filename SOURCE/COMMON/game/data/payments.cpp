/*
 * Loads the store tables into tvPayments and picks the box a bundle item gives. Loading the
 * bundles also resizes the user's per-bundle list, so the two stay in step. The box choice
 * combines the offered tours, the user's trophies and the box table, so those must be filled
 * before it is called.
 */
#include "game/data/payments.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/boxes.h"
#include "game/data/globalvalues.h"
#include "game/data/tours.h"
#include "game/data/user.h"

PaymentTables tvPayments;

namespace {
using C = TableColumn;
using T = TableColType;

// The number is the field's place in the row struct, counting an int32_t as 1 and a DynString as
// 2: name at 1, productId at 3, coins at 5. Moving or adding a struct field means renumbering the
// columns after it.
constexpr C kPaymentCols[] = {
    {"id", T::Int, 0},    {"Name", T::Str, 1},       {"ProductId", T::Str, 3},          {"Coins", T::Int, 5},
    {"Gems", T::Int, 6},  {"ExtraItems", T::Int, 7}, {"Icon", T::Str, 8},               {"BundleID", T::Int, 10},
    {"CurrencyPriceTier", T::Int, 11},
};
constexpr C kStoreItemCols[] = {
    {"TextId", T::Int, 0}, {"GemCost", T::Int, 1}, {"CoinsGiven", T::Int, 2}, {"Icon", T::Str, 3}};
constexpr C kCardPriceCols[] = {
    {"Common", T::Int, 0}, {"NewCommon", T::Int, 1}, {"Rare", T::Int, 2},
    {"NewRare", T::Int, 3}, {"Epic", T::Int, 4},     {"NewEpic", T::Int, 5},
};
constexpr C kBundleCols[] = {
    {"Name", T::Str, 0},
    {"TourLevel", T::Int, 2},
    {"EpochStart", T::Int, 3},
    {"EpochEnd", T::Int, 4},
    {"BundleIcon", T::Str, 5},
    {"TextId", T::Int, 7},
    {"TextIdTitle", T::Int, 8},
    {"TextIdInfo", T::Int, 9},
    {"ValueTextID", T::Int, 10},
    {"TourID", T::Int, 11},
    {"TournamentStageId", T::Int, 12},
    {"RoundNumber", T::Int, 13},
    {"FailOrPass", T::Int, 14},
    {"BundleBackgroundPath", T::Str, 15},
    {"BundleLogoPath", T::Str, 17},
    {"BundleDisplayDuration", T::Int, 19},
    {"CDNBundleID", T::Int, 20},
    {"DefaultChestId", T::Int, 21},
    {"BundleNameShort", T::Int, 22},
    {"BundleSlideInImage", T::Str, 23},
    {"BundleSlideInIcon", T::Str, 25},
    {"Multipurchase", T::Int, 27},
    {"Group", T::Int, 28},
};
constexpr C kBundleItemCols[] = {
    {"bundleID", T::Int, 0}, {"BoxId", T::Int, 1},        {"BoxIdMax", T::Int, 2},
    {"Coins", T::Int, 3},    {"Gems", T::Int, 4},         {"Ball", T::Int, 5},
    {"BallQuantity", T::Int, 6}, {"Club", T::Int, 7},     {"ClubQuantity", T::Int, 8},
    {"Icon", T::Str, 9},
};

// The 12 is the full row size in the same units as the column places, and matches the row's
// TV_TABLE_ROW.
constexpr TableDesc kPaymentDesc{"Payments", 12, 0, TableCount::Dense, kPaymentCols};
constexpr TableDesc kStoreItemDesc{"StoreItem", 5, 0, TableCount::Dense, kStoreItemCols};
constexpr TableDesc kCardPriceDesc{"StoreCardPurchasePrice", 6, 0, TableCount::Dense, kCardPriceCols};
constexpr TableDesc kBundleDesc{"Bundle", 29, 0, TableCount::Dense, kBundleCols};
constexpr TableDesc kBundleItemDesc{"BundleItem", 11, 0, TableCount::Dense, kBundleItemCols};

// Later rows overwrite earlier marks: Rare prices 5, 9 and 0 in rows 1, 2 and 3 leave lastRareId
// at 2.
void PaymentCardPriceHook(void*, int32_t, int32_t, int32_t id) {
  PaymentTables& p = tvPayments;
  const CardPriceRow& r = p.cardPrices.rows[static_cast<size_t>(id)];
  if (r.common > 0) p.lastCommonId = id;
  if (r.rare > 0) p.lastRareId = id;
  if (r.epic > 0) p.lastEpicId = id;
}

}  // namespace

void LoadPaymentTables() {
  PaymentTables& p = tvPayments;
  tvTable_Load(0, kPaymentDesc, p.payments);
  tvTable_Load(0, kStoreItemDesc, p.storeItems);
  if (tvTable_Find(0, kCardPriceDesc.key) >= 0) {
    // The last ids follow this load's rows; a refused table keeps the earlier ones.
    const int32_t before[3] = {p.lastCommonId, p.lastRareId, p.lastEpicId};
    // Cleared first because the hook writes only for prices above 0; a rarity without a price in
    // the new rows would otherwise keep its old id.
    p.lastCommonId = p.lastRareId = p.lastEpicId = 0;
    if (tvTable_Load(0, kCardPriceDesc, p.cardPrices, PaymentCardPriceHook) == 0) {
      p.lastCommonId = before[0];
      p.lastRareId = before[1];
      p.lastEpicId = before[2];
    }
  }
  // The user's per-bundle purchase list follows the bundle count.
  if (tvTable_Load(0, kBundleDesc, p.bundles) > 0)
    tvGameTable_SetRows(tvGameTable_TourRows(), tvGameTable_AchievementRows(), p.bundles.count);
  tvTable_Load(0, kBundleItemDesc, p.bundleItems);
}

int32_t PickBundleItemBox(const BundleItemRow* item) {
  constexpr int32_t kPickBundleItemBoxId = 603;
  HandlerScope scope(kPickBundleItemBoxId);
  if (!item) return 0;
  const int32_t lo = item->boxId, hi = item->boxIdMax;
  // A maximum at or below boxId means one fixed box, whatever the user's tier.
  if (lo >= hi) return lo;
  // The tier of the unlocked run of offered tours: the one with the most trophies to
  // unlock, the first of equals.
  int32_t tier = 1, mostTrophies = 0;
  bool walked = false;
  for (int32_t tour : tvTours.offeredTours) {
    const TourRow* r = tvTours.tours.Get(tour);
    // The first locked or unknown tour ends the run, so an unlocked tour behind it does not count.
    // The kTourRows test keeps the index inside tourTrophies.
    if (!r || tour >= kTourRows || tvUser.tourTrophies[tour].unlocked == 0) break;
    // The walked flag lets the first tour set the tier even when it needs 0 trophies.
    if (!walked || r->trophiesToUnlock > mostTrophies) {
      mostTrophies = r->trophiesToUnlock;
      tier = r->wageringTier;
      walked = true;
    }
  }
  int32_t box = lo;
  // A box past the table ends the run, as a higher tier would.
  while (box < hi) {
    const BoxRow* next = box + 1 < tvBoxes.boxes.count ? tvBoxes.boxes.Get(box + 1) : nullptr;
    // With tiers 1, 1, 2, 3 for boxes 10 to 13 and a user tier of 2, the climb ends at 12. The
    // first box is given without a tier test, and a box above the tier hides those after it.
    if (!next || next->wageringTier > tier) break;
    ++box;
  }
  return box;
}

void tvPayment_Reset() { tvPayments = PaymentTables{}; }
