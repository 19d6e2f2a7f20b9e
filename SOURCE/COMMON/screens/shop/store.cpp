/*
 * Runs the store page as one scrolling column of five item grids with a bundle panel between the
 * first two. Each pass of the page's step polls the shop reply, handles dragging and screen size,
 * then lays the sections out from top to bottom, each starting from the bottom the one before
 * returned. A section keeps its item list in its own state words and refills cells on a rebuild or
 * when a cell asks for it, while taps are checked on updates. A tap writes the item into a
 * pop-up's words and then requests that pop-up. A separate step shows the chest rows as a sideways
 * pager.
 */
#include "screens/shop/store.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/cardframe.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/touchtracker.h"
#include "net/backend/backend.h"
#include "screens/shop/clubcard.h"
#include "scripts/templates/itemrecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace storepage {
namespace {
using stateblock::Clicked;
using stateblock::SetWord;

// ---- The page's objects ----
constexpr int32_t kPanel = 10703, kBackButton = 10704, kCorner = 10706, kClip = 10707, kDragArea = 10708,
                  kScroller = 10709, kTitle = 10713;
constexpr int32_t kGemHeading = 11891, kPopupClose = 33590;
constexpr int32_t kPagerArea = 11420, kPager = 11421;
constexpr int32_t kHome = 1118;
constexpr int32_t kScrollFrom = 3;  // the scrollers keep their ScrollState from word 3
constexpr float kDragLock = 12.0f;

// The page's own words.
enum Word : int32_t {
  kPopupLock = 10,
  kScreen = 11,  // 11-13: ScreenSizeRecord
  kTrigger = 15,
  kJump = 16,
  kLockV = 17,
  kLockH = 18,
  kHeldV = 19,
  kHeldH = 20,
  kWords = 32,
};

// ---- Sections ----
constexpr int32_t kColumns = 3, kCellWidth = 256, kCellHeight = 480, kGap = 64, kTopMargin = 192, kContentWidth = 896;
// Bounds both the item words at the end of a section's block and the number of cell rows each
// section owns, so a larger value needs more rows in the layout as well.
constexpr int32_t kMaxCells = 6;
enum class Kind { kOffers, kChests, kBalls, kGems, kCoins };
// Cell rows are evenly spaced object ids: row i is firstRow + rowStride x i, so the third offer is
// 10717 + 120 = 10837. header is the part of the height that is not cells, and headerOffset moves
// the cells down inside the section.
struct Section {
  int32_t id;
  Kind kind;
  int32_t root, container, firstRow, rowStride;
  int32_t header, headerOffset;
};
constexpr Section kOffers{kStoreDailyOffersId, Kind::kOffers, 10710, 10716, 10717, 60, 344, 152};
constexpr Section kChests{kStoreChestsId, Kind::kChests, 11777, 11782, 11783, 18, 224, 32};
constexpr Section kBalls{kStoreBallSetsId, Kind::kBalls, 11891, 11894, 11895, 22, 224, 32};
constexpr Section kGems{kStoreGemPacksId, Kind::kGems, 12027, 12030, 12031, 22, 224, 32};
constexpr Section kCoins{kStoreCoinPacksId, Kind::kCoins, 12163, 12166, 12167, 22, 224, 32};

// A section's own words past its layout record: the items it shows (table rows, offer
// indexes or box ids) and the countdown last written.
enum SectionWord : int32_t { kCountdown = 13, kItems = 16, kSectionWords = kItems + kMaxCells };

// The club card rows of the offers hold a club card record; these of its words are the
// offers' own: the price-below-1 marker and the price.
constexpr int32_t kCardMarker = clubcard::kCover, kCardPrice = clubcard::kPrice;

constexpr int32_t kTextPending = 947, kTextCountdown = 949, kTextFree = 923, kTextNotOwned = 924, kTextGemSuffix = 1;
constexpr int32_t kTextBallCell = 976, kTextBonus = 819;
constexpr const char* kWoodChest = "tex/cache/icons/boxes/chestWood.tga";
constexpr const char* kGolfIron = "tex/cache/icons/clubs/ui_golfiron.tga";
constexpr const char* kCoinIcon = "tex/cache/icons/coin128.tga";

constexpr int32_t kOfferPopup = 1863, kOfferPopupIndex = 14;
constexpr int32_t kChestPopup = 1854, kBallPopup = 1849, kGemPopup = 1860, kCoinPopup = 1861;
constexpr int32_t kPopupItem = 10, kChestFromStore = 11, kBallFlagA = 30, kBallFlagB = 43;

int32_t Row(const Section& s, int32_t i) { return s.firstRow + s.rowStride * i; }
// The returned block may be null, so callers test it before touching a word.
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
// Ids of zero or below are skipped, so a cell record with an unset object word causes no call.
void Text(int32_t object, const char* text) {
  if (object > 0) tvObj_SetTextC(object, text ? text : "");
}
void Show(int32_t object, bool on) {
  if (object > 0) tvObj_Show(object, on ? 1.0f : 0.0f);
}
// The result points into the scroller's own state block, not at a copy, so writes through it
// change the live scroll state. It is null when the block can't be had.
ScrollState* ScrollOf(int32_t scroller) {
  int32_t* w = Block(scroller, kScrollFrom + kScrollStateWords);
  return w ? reinterpret_cast<ScrollState*>(w + kScrollFrom) : nullptr;
}
// Each call writes the same static buffer, so a result must be used before the next call. Two
// results can't be held at once.
const char* WithIcon(int64_t value, const char* icon) {
  static char text[160];
  std::snprintf(text, sizeof text, "%s%s", FormatNumberWithSeparators(value), icon ? icon : "");
  return text;
}

}  // namespace


// The layout record of a section at y with count items: rows, height and bottom (a float
// word, the page's y).
void LayOutSection(int32_t* w, int32_t count, int32_t header, int32_t headerOffset, float y) {
  namespace ss = storesection;
  w[ss::kCount] = count;
  w[ss::kColumns] = kColumns;
  w[ss::kRows] = StoreSectionRows(count);
  w[ss::kCellWidth] = kCellWidth;
  w[ss::kCellHeight] = kCellHeight;
  w[ss::kColumnGap] = kGap;
  w[ss::kRowGap] = kGap;
  w[ss::kTopMargin] = kTopMargin;
  w[ss::kHeaderOffset] = headerOffset;
  w[ss::kContentWidth] = kContentWidth;
  // Gaps lie between rows only. Four items in a section with header 224 make two rows: 224 + 2 x
  // 480 + 64 = 1248.
  w[ss::kHeight] = header + w[ss::kRows] * kCellHeight + (w[ss::kRows] - 1) * kGap;
  stateblock::SetF(w, ss::kBottom, y + static_cast<float>(w[ss::kHeight]));
}

namespace {

// ---- Item lists, checked against their tables ----

int32_t OfferItems(int32_t* items) {
  // While a shop call is pending the list is empty, so offers about to be replaced are neither
  // shown nor tapped. Otherwise the items are indexes into tvPollers.offers, not club ids, and at
  // most three are listed.
  if (tvPollers.shopCallId != 0) return 0;
  const int32_t kept = std::clamp(tvPollers.offerCount, 0, 6);
  int32_t n = 0;
  for (int32_t i = 0; i < kept && n < 3; ++i) items[n++] = i;
  return n;
}

// The count is 3 even when the trophy band has no row. The box ids are then 0, and both the cell
// fill and the tap look the id up again before using it.
int32_t ChestItems(int32_t* items) {
  const int32_t band = GetTrophyBand(0, tvUser.totalTrophies, 0);
  const TrophyBandRow* row = tvTrophies.bands.Get(band);
  items[0] = row ? row->goldBoxType : 0;
  items[1] = row ? row->platinumBoxType : 0;
  items[2] = row ? row->kingBoxType : 0;
  return 3;
}

// The first six balls in table order that are enabled and have a price in either currency. The row
// index serves as the ball id.
int32_t BallItems(int32_t* items) {
  int32_t n = 0;
  const auto& balls = tvGameData.balls;
  for (int32_t id = 0; id < static_cast<int32_t>(balls.rows.size()) && n < kMaxCells; ++id) {
    const BallRow& b = balls.rows[static_cast<size_t>(id)];
    if (b.enabled > 0 && (b.costSoftCurrency > 0 || b.costHardCurrency > 0)) items[n++] = id;
  }
  return n;
}

int32_t GemItems(int32_t* items) {
  int32_t n = 0;
  const auto& rows = tvPayments.payments.rows;
  for (int32_t id = 0; id < static_cast<int32_t>(rows.size()) && n < kMaxCells; ++id)
    if (rows[static_cast<size_t>(id)].gems > 0) items[n++] = id;
  return n;
}

// Packs without a gem cost are left out, which also gives the rate comparison in BaseCoinPack
// positive costs to multiply by.
int32_t CoinItems(int32_t* items) {
  int32_t n = 0;
  const auto& rows = tvPayments.storeItems.rows;
  for (int32_t id = 0; id < static_cast<int32_t>(rows.size()) && n < kMaxCells; ++id)
    if (rows[static_cast<size_t>(id)].gemCost > 0) items[n++] = id;
  return n;
}

int32_t Items(Kind kind, int32_t* items) {
  switch (kind) {
    case Kind::kOffers: return OfferItems(items);
    case Kind::kChests: return ChestItems(items);
    case Kind::kBalls: return BallItems(items);
    case Kind::kGems: return GemItems(items);
    case Kind::kCoins: return CoinItems(items);
  }
  return 0;
}

}  // namespace

}  // namespace storepage

// Rounds up to full rows: 3 items give 1 row and 4 give 2. Zero items also give 1, because -1 / 3
// truncates to 0, so an empty section keeps the height of one row.
int32_t StoreSectionRows(int32_t count) { return (count - 1) / 3 + 1; }

// Whole numbers in 64 bits: no rate is rounded before the comparison.
int32_t CoinPackBonus(int32_t coins, int32_t gemCost, int32_t baseCoins, int32_t baseGemCost) {
  // The result is how many percent more coins per gem a pack gives than the base pack. 1200 coins
  // for 10 gems against 100 for 1 give num = 1200 and den = 1000, so twice = 41000 and 41000 /
  // 2000 = 20. Unusable costs or amounts give 0.
  if (gemCost <= 0 || baseGemCost <= 0 || baseCoins <= 0 || coins < 0) return 0;
  const int64_t num = int64_t{coins} * baseGemCost, den = int64_t{gemCost} * baseCoins;
  // (num / den - 1) x 100 + 1/2, floored.
  const int64_t twice = 200 * (num - den) + den;
  // Integer division truncates toward zero, so the negative side rounds its magnitude up to get a
  // floor. 90 coins against 100 at equal cost give twice = -1900 over 200, which is -9.5 and must
  // become -10, not -9.
  const int64_t bonus = twice >= 0 ? twice / (2 * den) : -((-twice + 2 * den - 1) / (2 * den));
  return static_cast<int32_t>(std::clamp<int64_t>(bonus, INT32_MIN, INT32_MAX));
}

namespace storepage {
namespace {

// The lowest rate's pack among the shown coin packs.
int32_t BaseCoinPack(const int32_t* items, int32_t count) {
  // Returns a table row id, or -1 when none of the items has a row. Rates are compared by
  // cross-multiplying, which avoids rounding, and the strict comparison keeps the earlier pack on
  // a tie.
  int32_t base = -1;
  for (int32_t i = 0; i < count; ++i) {
    const StoreItemRow* r = tvPayments.storeItems.Get(items[i]);
    if (!r) continue;
    const StoreItemRow* b = base >= 0 ? tvPayments.storeItems.Get(base) : nullptr;
    if (!b || int64_t{r->coinsGiven} * b->gemCost < int64_t{b->coinsGiven} * r->gemCost) base = items[i];
  }
  return base;
}

// ---- Cells ----

void FillOfferCell(int32_t* card, int32_t offer) {
  const ShopClubCardOffer& o = tvPollers.offers[offer];
  ClubStats stats{};
  GetClubStatsAtLevel(&stats, o.offerId);
  if (int32_t* b = Block(card[clubcard::kButton], kButtonStateWords)) b[28] = 1;
  FillClubCard(card, stats, 1);
  // The size is set after the card fill so that the grid's cell size is the last one written to
  // the button.
  tvPlace_SetWidth(card[clubcard::kButton], static_cast<float>(kCellWidth));
  tvPlace_SetHeight(card[clubcard::kButton], static_cast<float>(kCellHeight));
  if (stats.ownedIndex < 0) stateblock::Text(card[clubcard::kStatus], kTextNotOwned);
  // A price below 1 puts the free text in the tour name's place, empties the price and shows the
  // marker. The other branch hides the marker again, since the same card may have held a free
  // offer before. Tap opens no pop-up for these offers.
  if (o.price < 1) {
    stateblock::Text(card[clubcard::kTourName], kTextFree);
    Text(card[kCardPrice], "");
    Show(card[kCardMarker], true);
  } else {
    Text(card[kCardPrice], WithIcon(o.price, tvGameText(kTextGemSuffix)));
    Show(card[kCardMarker], false);
  }
}

// An unknown box writes empty texts rather than returning, so a reused cell doesn't keep the chest
// it showed before. The hard price wins when it is at least 1; otherwise the soft price is shown,
// even if it is 0.
void FillChestCell(const int32_t* cell, int32_t boxId) {
  const BoxRow* box = tvBox_Row(boxId);
  const BoxTypeRow* type = tvBox_TypeOf(boxId);
  Text(cell[itemcard::kTextA], box ? tvGameText(GetTourTextIdByTier(box->wageringTier)) : "");
  Text(cell[itemcard::kTextB], type ? tvGameText(type->textId) : "");
  if (!box) Text(cell[itemcard::kTextC], "");
  else if (box->priceHard >= 1) Text(cell[itemcard::kTextC], WithIcon(box->priceHard, GemIconMarkup()));
  else Text(cell[itemcard::kTextC], WithIcon(box->priceSoft, CoinIconMarkup()));
  SetObjectTextureByName(cell[itemcard::kPicture], type ? tvStr_Text(&type->iconId) : nullptr, kWoodChest, 1, 0.5f);
}

void FillBallCell(const int32_t* cell, int32_t ball) {
  const BallRow* b = tvGameData.balls.Get(ball);
  Text(cell[itemcard::kTextA], "");
  Text(cell[itemcard::kTextB], b ? tvGameText(b->textId) : "");
  stateblock::Text(cell[itemcard::kTextC], kTextBallCell);
  SetObjectTextureByName(cell[itemcard::kPicture], b ? tvStr_Text(&b->icon) : nullptr, kGolfIron, 0, 1.0f);
}

void FillGemCell(const int32_t* cell, int32_t row) {
  const PaymentRow* p = tvPayments.payments.Get(row);
  // Without a payment row the cell keeps whatever it held, unlike the chest and ball cells, which
  // clear their texts.
  if (!p) return;
  const char* product = tvStr_Text(&p->productId);
  // Either store text stays as it was while the store has none.
  if (const char* title = product ? Plat_StoreGetTitle(nullptr, product) : nullptr; title && title[0])
    Text(cell[itemcard::kTextA], title);
  Text(cell[itemcard::kTextB], WithIcon(p->gems, GemIconMarkup()));
  if (const char* price = product ? Plat_StoreGetPrice(nullptr, product) : nullptr; price && price[0])
    Text(cell[itemcard::kTextC], price);
  SetObjectTextureByName(cell[itemcard::kPicture], tvStr_Text(&p->icon), kGolfIron, 1, 0.5f);
}

void FillCoinCell(const int32_t* cell, int32_t row, int32_t base) {
  const StoreItemRow* r = tvPayments.storeItems.Get(row);
  const StoreItemRow* b = tvPayments.storeItems.Get(base);
  if (!r) return;
  stateblock::Text(cell[itemcard::kTextA], r->textId);
  Text(cell[itemcard::kTextB], WithIcon(r->coinsGiven, CoinIconMarkup()));
  Text(cell[itemcard::kTextC], WithIcon(r->gemCost, GemIconMarkup()));
  // The base pack compared with itself has num equal to den, so twice is den and the division
  // gives 0. It therefore carries no badge.
  const int32_t bonus = b ? CoinPackBonus(r->coinsGiven, r->gemCost, b->coinsGiven, b->gemCost) : 0;
  if (bonus >= 1) {
    char text[256];
    tvStr_Format(std::span<char>(text), tvGameText(kTextBonus), bonus);
    Text(cell[itemcard::kBadgeText], text);
  }
  // Set in both cases, because a refill can turn a pack with a bonus into one without. The old
  // badge text may stay, but it is hidden.
  Show(cell[itemcard::kBadge], bonus >= 1);
  SetObjectTextureByName(cell[itemcard::kPicture], tvStr_Text(&r->icon), kCoinIcon, 1, 0.5f);
}

// The pop-up's words are written before the pop-up is requested, so it finds the item in place
// when it opens. What item means depends on the section: an offer index, a box id or a table row.
void Tap(const Section& s, int32_t item) {
  switch (s.kind) {
    case Kind::kOffers:
      if (tvPollers.offers[item].price < 1) return;
      SetWord(kOfferPopup, kOfferPopupIndex, item);
      stateblock::RequestPopup(kOfferPopup);
      return;
    case Kind::kChests:
      if (!tvBox_Row(item)) return;  // nothing to buy for a band that names no box
      SetWord(kChestPopup, kPopupItem, item);
      SetWord(kChestPopup, kChestFromStore, 1);
      stateblock::RequestPopup(kChestPopup);
      return;
    case Kind::kBalls:
      SetWord(kBallPopup, kPopupItem, item);
      SetWord(kBallPopup, kBallFlagA, 0);
      SetWord(kBallPopup, kBallFlagB, 1);
      stateblock::RequestPopup(kBallPopup);
      return;
    case Kind::kGems:
      SetWord(kGemPopup, kPopupItem, item);
      stateblock::RequestPopup(kGemPopup);
      return;
    case Kind::kCoins:
      SetWord(kCoinPopup, kPopupItem, item);
      stateblock::RequestPopup(kCoinPopup);
      return;
  }
}

// ---- Daily offers' countdown and renewal ----

void OffersClock(int32_t* w) {
  // Runs on enter and update. While a call is pending it shows the pending text and sets the
  // stored countdown to -1, a value the clamped countdown can't have, so the first pass after the
  // call writes the text again.
  AccountPollers& p = tvPollers;
  const int64_t now = GetServerTime();
  if (p.shopCallId != 0) {
    stateblock::Text(10715, kTextPending);
    w[kCountdown] = -1;
    return;
  }
  // The renewal goes out 60 seconds after the day's end, and the countdown below adds the same 60,
  // so it reaches 0 at the moment of the request. Changing one number means changing the other.
  if (now - int64_t{p.thisDayEnds} > 59) {
    p.shopCallId = SendServiceCall("User", "GetShop", 0, 1);
    // A negative id counts as no call. Left as it is, it would look like a pending one, hiding the
    // offers and blocking the retry on the next pass.
    if (p.shopCallId < 0) p.shopCallId = 0;
    if (p.shopCallId != 0) {
      stateblock::Text(10715, kTextPending);
      w[kCountdown] = -1;
      return;
    }
  }
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.thisDayEnds} + 60 - now, 0, INT32_MAX));
  // The text is formatted only when the number of seconds has changed, not on every pass.
  if (left == w[kCountdown]) return;
  w[kCountdown] = left;
  char text[256];
  tvStr_Format(std::span<char>(text), tvGameText(kTextCountdown), FormatDurationText(left, 2));
  Text(10715, text);
}

// One grid section at (x, y): its items on a rebuild, its layout record, its cells and taps.
float RunSection(const Section& s, int32_t phase, float x, float y, float z) {
  int32_t* w = Block(s.id, kSectionWords);
  // Without a block the section takes no room: y is handed back and the next section moves up.
  if (!w) return y;
  bool rebuild = phase == kPhaseEnter || w[storesection::kRefresh] != 0;
  // This reads and clears the shop change flag, so one change leads to one rebuild of the offers.
  if (s.kind == Kind::kOffers && tvPollers.shopChanged != 0) {
    tvPollers.shopChanged = 0;
    rebuild = true;
  }
  int32_t* items = w + kItems;
  // Between rebuilds the list stays as stored, so the item a tap uses is the one its cell was
  // filled with, even if the tables have changed since.
  if (rebuild) w[storesection::kCount] = Items(s.kind, items);
  const int32_t count = std::clamp(w[storesection::kCount], 0, kMaxCells);
  // Done on every pass, not just on a rebuild, because y follows the bottoms of the sections and
  // the bundle panel above.
  LayOutSection(w, count, s.header, s.headerOffset, y);
  tvObj_SetPosition(s.root, x, y, z);
  if (s.kind == Kind::kOffers && phase != kPhaseExit) {
    if (phase == kPhaseEnter) w[kCountdown] = -1;
    OffersClock(w);
  }
  const int32_t base = s.kind == Kind::kCoins ? BaseCoinPack(items, count) : -1;
  // Goes over all six rows, not just count, so that rows left from a longer list are hidden.
  for (int32_t i = 0; i < kMaxCells; ++i) {
    const int32_t row = Row(s, i);
    const bool shown = i < count;
    Show(row, shown);
    if (!shown) continue;
    // The three columns come out at -320, 0 and 320 around the section's x. For the chests the
    // cell centres are at 192 + 32 + 240 = 464 in the first row and 544 lower in the second.
    const float cx = static_cast<float>((kCellWidth + kGap) * (i % kColumns)) -
                     static_cast<float>(kContentWidth - kCellWidth) / 2.0f;
    const float cy =
        static_cast<float>(kTopMargin + s.headerOffset + kCellHeight / 2 + (kCellHeight + kGap) * (i / kColumns));
    if (s.kind == Kind::kOffers) {
      int32_t* card = Block(row, clubcard::kWords);
      if (!card) continue;
      const int32_t offer = items[i];
      if (!tvGameData.clubs.Get(tvPollers.offers[offer].offerId)) {
        // A club the table does not know: nothing to show or sell.
        if (rebuild)
          tvLog_Printf("store: offer %d names club %d, not in the Club table", offer, tvPollers.offers[offer].offerId);
        Show(row, false);
        continue;
      }
      // A card's own refresh word refills that card alone, without rebuilding the section. It is
      // cleared before the fill.
      if (rebuild || card[clubcard::kRefresh] != 0) {
        card[clubcard::kRefresh] = 0;
        tvObj_SetPosition(row + 1, cx, cy, 0.0f);
        FillOfferCell(card, offer);
      }
      UpdateClubCard(card);
      if (phase == kPhaseUpdate && Clicked(card[clubcard::kButton])) Tap(s, offer);
      continue;
    }
    int32_t* cell = Block(row, itemcard::kWords);
    if (!cell) continue;
    if (rebuild || cell[itemcard::kRefill] != 0) {
      cell[itemcard::kRefill] = 0;
      tvPlace_SetWidth(cell[itemcard::kButton], static_cast<float>(kCellWidth));
      tvPlace_SetHeight(cell[itemcard::kButton], static_cast<float>(kCellHeight));
      tvObj_SetPosition(row + 1, cx, cy, 0.0f);
      switch (s.kind) {
        case Kind::kChests: FillChestCell(cell, items[i]); break;
        case Kind::kBalls: FillBallCell(cell, items[i]); break;
        case Kind::kGems: FillGemCell(cell, items[i]); break;
        case Kind::kCoins: FillCoinCell(cell, items[i], base); break;
        case Kind::kOffers: break;
      }
    }
    // Clicks count in the update phase only, so the enter and exit passes through this same code
    // can't open a pop-up.
    if (phase == kPhaseUpdate && Clicked(cell[itemcard::kButton])) Tap(s, items[i]);
  }
  w[storesection::kRefresh] = 0;
  return stateblock::F(w, storesection::kBottom);
}

// ---- The page ----

const char* TriggerDescription(int32_t trigger) {
  switch (trigger) {
    case 1: return "MainMenuButton";
    case 12: return "CurrencyBar";
    case 13: return "NotEnoughMoneyError";
    case 48: return "CLAN_SETTINGS";
    case 49: return "CLAN_CREATION";
    default: return "Store";
  }
}

// One open of the store sends two events that differ only in the currency code. The description is
// escaped first because it goes into the JSON text by plain formatting.
void SendOpenEvents(int32_t trigger) {
  const std::string desc = tvBackend_JsonEscaped(TriggerDescription(trigger));
  for (int32_t currency : {10, 3}) {
    char data[256];
    std::snprintf(data, sizeof data,
                  "{\"currencyTypeCode\":%d,\"screenVariant\":\"main menu button\",\"triggerTypeCode\":%d,"
                  "\"triggerTypeDescription\":\"%s\"}",
                  currency, trigger, desc.c_str());
    SendAnalyticsEvent(127, "desc", data);
  }
}

// The first section's position and the jump targets both add this value, so they shift together
// when it changes.
float HeaderHeight() { return static_cast<float>(stateblock::Word(kSafeAreaId, kSafeInsetLeft)); }

// Which of the page and the bundle pager a drag belongs to, then both scrollers run.
void Drag(int32_t* w) {
  // A lock lasts until every finger is up, so a drag can't change its axis halfway.
  if (TouchTracker_DownCount() == 0) w[kLockV] = w[kLockH] = w[kHeldV] = w[kHeldH] = 0;
  ScrollState* page = ScrollOf(kScroller);
  ScrollState* pager = ScrollOf(kPager);
  // The pager takes drags only with more than one bundle: its content is wider than its view.
  const bool paging = pager && pager->content[0] > pager->view[0] + 0.5f;
  if (w[kLockV] == 0 && w[kLockH] == 0) {
    w[kHeldV] = tvButton_HasDragTouch(kDragArea, 1);
    w[kHeldH] = paging ? tvButton_HasDragTouch(kPagerArea, 1) : 0;
    const float dx = std::fabs(TouchTracker_Float(kTrkDragX)), dy = std::fabs(TouchTracker_Float(kTrkDragY));
    if (w[kHeldV] != 0 && w[kHeldH] != 0) {
      // With both areas held, nothing locks until one axis passes 12. A drag of dx 5 and dy 14
      // locks the page; equal distances go to the pager, since dy must be strictly larger.
      if (dx > kDragLock || dy > kDragLock) (dy > dx ? w[kLockV] : w[kLockH]) = 1;
    } else if (w[kHeldV] != 0) {
      w[kLockV] = tvTouch_IsDraggingY(1);
    }
  }
  // Locking one direction drops the other scroller's hold, so a single drag doesn't move both.
  if (w[kLockV] != 0) w[kHeldH] = 0;
  if (w[kLockH] != 0) w[kHeldV] = 0;
  for (int32_t event : {0, 1}) {
    if (page) tvScroll_UpdateY(kScroller, kDragArea, page, w[kHeldV], w[kLockV], event);
    if (pager) tvScroll_UpdateX(kPager, kPagerArea, pager, w[kHeldH], w[kLockH], event);
  }
}

void FitToScreen(int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kScreen);
  // The size record in the page's words holds the last size seen, so the rest runs only after a
  // change. It comes before the sections in an update because they centre themselves on the drag
  // area's width set here.
  if (!tvGui_ScreenSizeChanged(screen)) return;
  tvObj_SetPosition(kCorner, -screen->width / 2.0f, -screen->height / 2.0f, 0.0f);
  for (int32_t id : {kClip, kDragArea}) {
    tvPlace_SetWidth(id, screen->width);
    tvPlace_SetHeight(id, screen->height);
  }
  if (ScrollState* s = ScrollOf(kScroller)) {
    // Content as wide as the view leaves this scroller no sideways range. The content height is
    // set after the sections have run, when the page's length is known.
    s->view[0] = s->content[0] = screen->width;
    s->view[1] = screen->height;
  }
}

// The sections in page order; returns the scroll range and keeps the bottoms the jump
// targets need.
struct PageBottoms {
  float balls, gems, range;
};
PageBottoms RunSections(int32_t phase) {
  // Centred on the drag area, which the screen size sets (the column's own width before).
  const float area = tvPlace_Width(kDragArea);
  const float x = (area > 0.0f ? area : static_cast<float>(kContentWidth)) / 2.0f;
  // The order of these calls is the order on the page, as each y comes from the bottom before it.
  // Moving a section means rewiring its neighbours as well as the bottoms returned for the jumps.
  const float offers = RunSection(kOffers, phase, x, HeaderHeight() + 256.0f, 0.0f);
  const float bundles = UpdateStoreBundlePanel(offers + 60.0f);
  const float chests = RunSection(kChests, phase, x, bundles + 60.0f, 0.0f);
  const float balls = RunSection(kBalls, phase, x, chests + 30.0f, 0.0f);
  Show(kGemHeading, true);
  const float gems = RunSection(kGems, phase, x, balls + 30.0f, 0.0f);
  const float coins = RunSection(kCoins, phase, x, gems + 30.0f, 0.0f);
  return {balls, gems, coins + 500.0f};
}

void Jump(int32_t* w, const PageBottoms& b) {
  ScrollState* s = ScrollOf(kScroller);
  const int32_t target = w[kJump];
  // Cleared before the null test, so a jump request is used up by one open of the page either way.
  w[kJump] = 0;
  if (!s) return;
  // The lowest offset that still fills the view. With a view of 1920 and a range of 6000 it is
  // -4080. If the balls end at 3500 and the header height is 0, target 1 gives 226 - 3500 = -3274,
  // which is above that limit and is used. Target 1 brings up the gem packs and target 2 the coin
  // packs.
  const float floor = s->view[1] - b.range;
  float offset = std::max(floor, 0.0f);
  if (target == 1 || target == 2)
    offset = std::max(floor, 226.0f + HeaderHeight() - (target == 1 ? b.balls : b.gems));
  tvScroll_Init(s, 0.0f, offset, 0.0f);
}

void Store(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  // Polled ahead of the sections, so they work from the poller state this call leaves in the same
  // pass.
  PollShopReply();
  if (phase == kPhaseEnter) {
    Show(kPanel, true);
    Show(kDragArea, true);
    tvStoreOpen = 1;
    w[kPopupLock] = 0;
    w[kLockV] = w[kLockH] = w[kHeldV] = w[kHeldH] = 0;
    constexpr std::pair<int32_t, int32_t> kTexts[] = {{kTitle, 922},  {11779, 289}, {11893, 288}, {12029, 15},
                                                      {12165, 14},    {11781, 313}, {27954, 925}};
    for (const auto& [object, text] : kTexts) stateblock::TextIfText(object, text);
    SendOpenEvents(w[kTrigger]);
    // Sent before the sections run, so when the call gets an id the first pass already shows the
    // pending text and no offers, rather than the list from an earlier visit.
    tvPollers.shopCallId = SendServiceCall("User", "GetShop", 0, 1);
    if (tvPollers.shopCallId < 0) tvPollers.shopCallId = 0;
    UpdatePulseAnimation(1);
  } else if (phase == kPhaseUpdate) {
    Drag(w);
    FitToScreen(w);
    if (Clicked(kBackButton)) stateblock::RequestScreen(kHome);
    if (Clicked(kPopupClose)) {
      SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
      w[kPopupLock] = 0;
    }
    UpdatePulseAnimation(0);
  }
  const PageBottoms bottoms = RunSections(phase);
  if (ScrollState* s = ScrollOf(kScroller)) s->content[1] = bottoms.range;
  // The jump has to wait for the sections, because its targets are the bottoms they have just
  // worked out.
  if (phase == kPhaseEnter) Jump(w, bottoms);
  if (phase == kPhaseExit) {
    Show(kPanel, false);
    tvStoreOpen = 0;
  }
  // Children run last and so see the positions, scroll state and words this pass has set.
  tvState_RunChildren(id);
}

// ---- 1536: the chests as a sideways row of three pages ----
constexpr int32_t kPagerPages = 3, kPagerPage = 256, kPagerMargin = 96, kPagerBoxType = 4;
// Uses the same cell rows as the chest section but places them side by side, with left edges at
// 96, 352 and 608. It goes over all six rows so that the three without a page are hidden.
void ChestPager(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kSectionWords);
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  const ScrollState* s = ScrollOf(kScroller);
  const float view = s ? s->view[0] : 0.0f;
  // The scroll offset is negative when moved forward, so its negation is the left edge of the
  // view. A missing state or an offset that isn't finite counts as 0.
  const float at = s && std::isfinite(s->applied[0]) ? -s->applied[0] : 0.0f;
  const BoxTypeRow* type = tvBoxes.boxTypes.Get(kPagerBoxType);
  for (int32_t page = 0; page < kMaxCells; ++page) {
    const int32_t row = Row(kChests, page);
    int32_t* cell = Block(row, itemcard::kWords);
    if (!cell) continue;
    // No page has this number, so each page is filled again the first time it comes into range
    // after an enter.
    if (HandlerPhase == kPhaseEnter) cell[itemcard::kItem] = -1000;
    // A page is in range when it overlaps the view at all. With the view at 0 and 300 wide, page 0
    // covers 96 to 352 and shows, while page 1 starts at 352 and stays hidden.
    const float left = static_cast<float>(kPagerMargin + kPagerPage * page);
    const bool inRange = page < kPagerPages && left + kPagerPage > at && left < at + view;
    Show(row, inRange);
    if (!inRange) continue;
    // Done before the early continue below, so the button's selected and blocked words are reset
    // on each pass and not just on a refill.
    if (int32_t* b = Block(cell[itemcard::kButton], kButtonStateWords)) b[kBtnSelected] = b[kBtnBlocked] = 0;
    if (cell[itemcard::kItem] == page && cell[itemcard::kRefill] == 0) continue;
    cell[itemcard::kRefill] = 0;
    cell[itemcard::kItem] = page;
    if (int32_t* b = Block(cell[itemcard::kButton], kButtonStateWords)) {
      b[kBtnRadioValue] = page;
      b[kBtnChanged] = 1;
    }
    Text(cell[itemcard::kTextA], type ? tvGameText(type->textId) : "");
    SetObjectTextureByName(cell[itemcard::kPicture], kGolfIron, nullptr, 0, 1.0f);
    tvObj_SetPosition(row + 1, left, 0.0f, 0.0f);
  }
}

}  // namespace
}  // namespace storepage

// 1 from the page's enter phase until its exit phase.
int32_t tvStoreOpen = 0;

void Store_Decls(std::vector<HandlerDecl>& out) {
  using namespace storepage;
  out.push_back({kStoreId, Store, nullptr, storepage::kWords * 4u});
  // The sections have no step of their own. These entries give them state blocks, and the page's
  // step does their work through RunSection. Sizes are in bytes, four for each word.
  for (const Section* s : {&kOffers, &kChests, &kBalls, &kGems, &kCoins})
    out.push_back({s->id, nullptr, nullptr, kSectionWords * 4u});
  out.push_back({kStoreChestPagerId, ChestPager, nullptr, kSectionWords * 4u});
}
