#pragma once
#include <cstdint>

#include "game/data/table.h"
#include "engine/str.h"

// Currency packs of the platform store, gem-priced store items, card prices and the
// time-limited bundles with their items.

struct PaymentRow {
  int32_t id;
  DynString name;
  DynString productId;  // the platform store's product identifier
  int32_t coins, gems, extraItems;
  DynString icon;
  int32_t bundleId;  // 0: none
  int32_t currencyPriceTier;
};
TV_TABLE_ROW(PaymentRow, 12);

struct StoreItemRow {
  int32_t textId, gemCost, coinsGiven;
  DynString icon;
};
TV_TABLE_ROW(StoreItemRow, 5);

// The price of a card of each rarity, for a card already owned and for a new one.
struct CardPriceRow {
  int32_t common, newCommon, rare, newRare, epic, newEpic;
};
TV_TABLE_ROW(CardPriceRow, 6);

struct BundleRow {
  DynString name;
  int32_t tourLevel;
  int32_t start, end;  // server seconds; the tournament schedule may replace them
  DynString bundleIcon;
  int32_t textId, textIdTitle, textIdInfo, valueTextId, tourId, tournamentStageId, roundNumber, failOrPass;
  DynString backgroundPath, logoPath;
  int32_t displayDuration;  // seconds; the tournament schedule may replace it
  int32_t cdnBundleId, defaultChestId, bundleNameShort;
  DynString slideInImage, slideInIcon;
  int32_t multipurchase, group;
};
TV_TABLE_ROW(BundleRow, 29);

struct BundleItemRow {
  int32_t bundleId, boxId, boxIdMax, coins, gems, ball, ballQuantity, club, clubQuantity;
  DynString icon;
};
TV_TABLE_ROW(BundleItemRow, 11);

struct PaymentTables {
  GameTable<PaymentRow> payments;
  GameTable<StoreItemRow> storeItems;
  GameTable<CardPriceRow> cardPrices;
  // The last card price ids (file order) whose Common, Rare and Epic price is above 0.
  int32_t lastCommonId = 0, lastRareId = 0, lastEpicId = 0;
  GameTable<BundleRow> bundles;
  GameTable<BundleItemRow> bundleItems;
};
extern PaymentTables tvPayments;

void LoadPaymentTables();
// The "Box" id a bundle item gives this user: from BoxId up to BoxIdMax, the last box in
// that run whose WageringTier the user's best unlocked offered tour reaches (tier 1 with
// none). Null gives 0.
int32_t PickBundleItemBox(const BundleItemRow* item);
void tvPayment_Reset();
