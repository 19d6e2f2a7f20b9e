/*
 * Turns the payment tables' bundle and item rows into what a bundle offer shows and does: ordered
 * items, filled cards, price, time left, ring mesh, analytics event and artwork pack download. Row
 * 0 and rows outside a table count as none, and the lookups answer them with null, 0 or -1, which
 * the other functions rely on. For the cards, OrderBundleItems picks the rows, BundleCardLookOf
 * the shared look, and FillBundleItemCard joins them; OpenBundleItemPopup answers a tap. A
 * download begun by StartBundlePackDownload must then be polled through FollowBundlePackDownload.
 * Nothing is cached here, so results follow the tables and client data at the time of the call.
 */
#include "screens/shop/bundles.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/boxes.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "render/tex.h"
#include "scripts/templates/itemrecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr const char* kDefaultItemIcon = "tex/cache/icons/clubs/ui_golfPutter.tga";
constexpr int32_t kDefaultBox = 70, kCardPrototype = 169, kCardGradient = 18;
constexpr float kIconLift = 80.0f, kIconHeight = 200.0f;
constexpr int32_t kBoxPopup = 1854, kBoxPopupBox = 10, kBoxPopupReadOnly = 11;
constexpr int32_t kBallPopup = 1849, kBallPopupBall = 10, kBallPopupA = 30, kBallPopupB = 43;

// Accepts a zeroed item slot or a row past the table and answers null, so callers can pass stored
// slots unchecked.
const BundleItemRow* ItemRow(int32_t row) {
  return row > 0 && row < tvPayments.bundleItems.count ? tvPayments.bundleItems.Get(row) : nullptr;
}

// A null or empty text never matches.
bool ContainsNoCase(const char* text, const char* pattern) {
  if (!text) return false;
  const size_t n = strlen(pattern);
  for (const char* p = text; *p; ++p) {
    // The p[i] test stops at the end of the text, and the casts matter because tolower is
    // undefined for negative char values.
    size_t i = 0;
    while (i < n && p[i] && tolower(static_cast<unsigned char>(p[i])) == tolower(static_cast<unsigned char>(pattern[i]))) ++i;
    if (i == n) return true;
  }
  return false;
}

// Swaps the first row from `from` on that matches into place `from`; the place after it,
// or `from` again when none matched.
template <class Match>
int32_t SwapFirst(std::span<int32_t> rows, int32_t from, Match match) {
  for (int32_t i = from; i < static_cast<int32_t>(rows.size()); ++i) {
    const BundleItemRow* r = ItemRow(rows[static_cast<size_t>(i)]);
    if (r && match(*r)) {
      std::swap(rows[static_cast<size_t>(from)], rows[static_cast<size_t>(i)]);
      return from + 1;
    }
  }
  return from;
}
// A bundle holds a handful of items; rows past this many are not shown.
constexpr int32_t kMaxBundleRows = 64;
}  // namespace

// Names under six characters count as no picture. With a preload budget set, the load flag is put
// on the name before the lookup.
int32_t BundleBackgroundTexture(const DynString& path) {
  const char* name = tvStr_Text(&path);
  if (!name || strlen(name) < 6) return -1;
  if (tvSettings.texturePreloadBudget != 0) tvTex_SetLoadFlagByPrefix(name, 1);
  return tvTex_FindByName(name);
}

const BundleRow* BundleRowOf(int32_t bundle) {
  return bundle >= 1 && bundle < tvPayments.bundles.count ? tvPayments.bundles.Get(bundle) : nullptr;
}

// Without a display duration the row's own end applies. Otherwise the offer runs from start for
// that duration, cut short by an end above 1: start 5000 and duration 3600 give 8600, or 8000 if
// the row ends at 8000. The sum is 64-bit so that it cannot overflow.
int64_t BundleEndTime(const BundleRow& row, int32_t start) {
  if (row.displayDuration == 0) return row.end;
  int64_t end = int64_t{start} + row.displayDuration;
  if (row.end > 1) end = std::min(end, int64_t{row.end});
  return end;
}

// Negative once the offer has ended; the clamp keeps a far-off end from wrapping when narrowed to
// 32 bits.
int32_t BundleSecondsLeft(const BundleRow& row, int32_t start, int32_t now) {
  const int64_t left = BundleEndTime(row, start) - now;
  return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

// The count is clamped to the array's size, so a bad count cannot lead the search out of bounds.
int32_t FindActiveBundleEntry(int32_t bundle) {
  const int32_t n = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  for (int32_t i = 0; i < n; ++i)
    if (tvClientData.ActiveBundles[i].bundleId == bundle) return i;
  return -1;
}

// Collects the bundle's rows in table order, then moves one box, one gems and one ball item to the
// front. Rows of coins, ball, gems, box become box, gems, ball, coins. A kind that is absent takes
// no place, and the swaps can change the order of the rest. The result is cut to the size of out.
int32_t OrderBundleItems(int32_t bundle, std::span<int32_t> out) {
  int32_t rows[kMaxBundleRows];
  int32_t n = 0;
  if (bundle >= 1)
    for (int32_t r = 1; r < tvPayments.bundleItems.count && n < kMaxBundleRows; ++r)
      if (const BundleItemRow* item = ItemRow(r); item && item->bundleId == bundle) rows[n++] = r;
  const std::span<int32_t> all(rows, static_cast<size_t>(n));
  // The box goes first because the purchase takes its box from the first item.
  int32_t at = SwapFirst(all, 0, [](const BundleItemRow& r) { return r.boxId > 0; });
  at = SwapFirst(all, at, [](const BundleItemRow& r) { return r.gems > 0; });
  SwapFirst(all, at, [](const BundleItemRow& r) { return r.ball > 0; });
  const int32_t shown = std::min(n, static_cast<int32_t>(out.size()));
  std::copy_n(rows, shown, out.begin());
  return shown;
}

// The amount's size is read from a digit in the icon path, and 0 means the item is neither gems
// nor coins. The lowest listed digit found wins, wherever it stands in the path: a gems icon
// containing both 6 and 3 gives text 724.
int32_t BundleItemTitleText(const BundleItemRow& item) {
  const char* icon = tvStr_Text(&item.icon);
  // A missing icon becomes an empty name, which matches no digit and ends at the general text.
  const char* name = icon ? icon : "";
  if (item.gems > 0) {
    if (ContainsNoCase(name, "gemsStoreicon.tga")) return 722;
    constexpr int32_t kGems[] = {723, 724, 725, 726, 727};
    for (int32_t d = 0; d < 5; ++d)
      if (strchr(name, '2' + d)) return kGems[d];
    return 15;
  }
  if (item.coins > 0) {
    // Indexed by digit minus one, so 3 gives text 790; the ids are not in sequence.
    constexpr int32_t kCoins[] = {291, 292, 790, 293, 791, 792};
    for (int32_t d = 0; d < 6; ++d)
      if (strchr(name, '1' + d)) return kCoins[d];
    return 14;
  }
  return 0;
}

int32_t BundleItemBox(const BundleItemRow& item) { return item.boxId > 0 ? PickBundleItemBox(&item) : 0; }

// Tries the first item's box, then the bundle's default chest, then kDefaultBox, so an empty
// bundle still gets a box number.
int32_t BundlePurchaseBox(const BundleRow& row, int32_t firstItem) {
  const BundleItemRow* item = ItemRow(firstItem);
  const int32_t box = item ? BundleItemBox(*item) : 0;
  if (box > 0) return box;
  return row.defaultChestId > 0 ? row.defaultChestId : kDefaultBox;
}

// Gives the centre of cell i when the width is split into n equal cells. Were the width 1000 with
// three cards, whole units would give 166, 499 and 832, and the exact form about 166.7, 500 and
// 833.3.
float BundleCardX(int32_t i, int32_t n, bool wholeUnits) {
  if (n < 1) return 0.0f;
  if (wholeUnits) {
    const int32_t d = bundlecard::kCellsWidth / n;
    return static_cast<float>(d / 2 + d * i);
  }
  return static_cast<float>(bundlecard::kCellsWidth) / static_cast<float>(n) * (static_cast<float>(i) + 0.5f);
}

// Up to three cards keep full size; from four on they shrink to three quarters.
float BundleCardScale(int32_t n) { return n < 4 ? 1.0f : 0.75f; }

BundleCardLook BundleCardLookOf(int32_t bundle) {
  BundleCardLook look{tvTex_FindByName(kDefaultItemIcon), false, 0, 0};
  const LayoutModRecord* mod = BundleLayoutMod(bundle, kCardGradient);
  // A first colour of 0 means no gradient, whatever the second one holds.
  if (mod && mod->colours[0] != 0) look = {look.fallbackIcon, true, mod->colours[0], mod->colours[1]};
  return look;
}

// Cards are reused between bundles, so each path sets the texts, button, picture and colours anew.
// An item with several kinds filled in shows as one: box first, then gems, coins, ball and club. A
// card without state or a valid item row is hidden.
void FillBundleItemCard(int32_t card, int32_t itemRow, const BundleCardLook& look, float x, float scale) {
  const int32_t* c = tvHandler_StateAtLeast(card, itemcard::kWords);
  const BundleItemRow* item = ItemRow(itemRow);
  if (!c || !item) {
    tvObj_Show(card, 0.0f);
    return;
  }
  tvObj_Show(card, 1.0f);
  // Position and scale go to the first child, not to the card object itself.
  if (const int32_t first = tvObj_GetFirstChild(card); first > 0) {
    tvObj_SetPosX(first, x);
    tvObj_SetScale(first, scale, scale, 1.0f);
  }
  const int32_t box = BundleItemBox(*item);
  // Must agree with the cases OpenBundleItemPopup handles: gems, coins and clubs have no pop-up,
  // so their button is disabled.
  const bool tappable = box > 0 || item->ball > 0;
  stateblock::SetWord(c[itemcard::kButton], kBtnDisabled, tappable ? 0 : 1);
  const int32_t title = c[itemcard::kTextA], amount = c[itemcard::kTextB];
  char text[64];
  if (box > 0) {
    const BoxRow* b = tvBox_Row(box);
    const BoxTypeRow* type = tvBox_TypeOf(box);
    tvObj_SetTextC(title, b ? tvGameText(GetTourTextIdByTier(b->wageringTier)) : "");
    tvObj_SetTextC(amount, type ? tvGameText(type->textId) : "");
  } else if (item->gems > 0 || item->coins > 0) {
    tvObj_SetTextC(title, tvGameText(BundleItemTitleText(*item)));
    // Gems come before coins here as in BundleItemTitleText, so the number and the title describe
    // the same currency.
    SetObjectTextAbbrevNumber(amount, item->gems > 0 ? item->gems : item->coins, 2);
  } else if (item->ball > 0 || item->club > 0) {
    const bool ball = item->ball > 0;
    const BallRow* br = ball ? tvGameData.balls.Get(item->ball) : nullptr;
    const ClubRow* cr = ball ? nullptr : tvGameData.clubs.Get(item->club);
    tvObj_SetTextC(title, br ? tvGameText(br->textId) : cr ? tvGameText(cr->textId) : "");
    snprintf(text, sizeof text, "X%i", ball ? item->ballQuantity : item->clubQuantity);
    tvObj_SetTextC(amount, text);
  } else {
    tvObj_SetTextC(title, "");
    tvObj_SetTextC(amount, "");
  }
  const int32_t icon = c[itemcard::kPicture];
  const char* iconName = tvStr_Text(&item->icon);
  int32_t texture = iconName && iconName[0] ? tvTex_FindByName(iconName) : -1;
  // Covers both an empty icon path and one whose texture is not found.
  if (texture < 0) texture = look.fallbackIcon;
  if (const int32_t parent = tvObj_GetParent(icon); parent > 0) tvObj_SetPosY(parent, kIconLift);
  // The image is set before the fit, which sizes the object from its texture.
  tvObj_SetImage(icon, texture);
  FitObjectToTextureHeight(icon, kIconHeight);
  if (look.gradient)
    SetImageGradientColours(c[itemcard::kFrame], 1, look.top, look.bottom);
  else
    tvObj_CopyImageColours(c[itemcard::kFrame], kCardPrototype);
}

// Checks the box before the ball, as the card does, and returns false for an item with nothing to
// open. The target's words are written before the pop-up is requested, so they are in place when
// it opens.
bool OpenBundleItemPopup(int32_t itemRow) {
  const BundleItemRow* item = ItemRow(itemRow);
  if (!item) return false;
  if (const int32_t box = BundleItemBox(*item); box > 0) {
    stateblock::SetWord(kBoxPopup, kBoxPopupReadOnly, 0);
    stateblock::SetWord(kBoxPopup, kBoxPopupBox, box);
    stateblock::RequestPopup(kBoxPopup);
    return true;
  }
  if (item->ball > 0) {
    stateblock::SetWord(kBallPopup, kBallPopupA, 0);
    stateblock::SetWord(kBallPopup, kBallPopupB, 0);
    stateblock::SetWord(kBallPopup, kBallPopupBall, item->ball);
    stateblock::RequestPopup(kBallPopup);
    return true;
  }
  return false;
}

const LayoutModRecord* BundleLayoutMod(int32_t bundle, int32_t kind) {
  return tvLayoutMod_Record(tvLayoutMod_FindByBundle(bundle, kind));
}

// A null record or a value that is not finite falls back to scale 1 and position 0, which also
// undoes an earlier placement. A position of 12 and infinity becomes 12 and 0.
void PlaceByBundleLayoutMod(int32_t object, const LayoutModRecord* mod) {
  const auto finite = [](float v, float otherwise) { return std::isfinite(v) ? v : otherwise; };
  const float s = mod ? finite(mod->scale, 1.0f) : 1.0f;
  tvObj_SetScale(object, s, s, 1.0f);
  tvObj_SetPosition(object, mod ? finite(mod->posXY[0], 0.0f) : 0.0f, mod ? finite(mod->posXY[1], 0.0f) : 0.0f, 0.0f);
}

// The first matching row wins and 0 means none. The guard keeps bundle 0 from matching payment
// rows that belong to no bundle.
int32_t BundlePaymentsRow(int32_t bundle) {
  if (bundle < 1) return 0;
  for (int32_t r = 1; r < tvPayments.payments.count; ++r)
    if (const PaymentRow* p = tvPayments.payments.Get(r); p && p->bundleId == bundle) return r;
  return 0;
}

// Null covers a bundle without a payment row, an empty product id, store data that has not arrived
// and an empty price; the caller can ask again later.
const char* BundlePriceText(int32_t bundle) {
  const int32_t row = BundlePaymentsRow(bundle);
  const PaymentRow* p = row > 0 ? tvPayments.payments.Get(row) : nullptr;
  const char* product = p ? tvStr_Text(&p->productId) : nullptr;
  if (!product || !product[0] || !Plat_StoreHasProductData(nullptr)) return nullptr;
  const char* price = Plat_StoreGetPrice(nullptr, product);
  return price && price[0] ? price : nullptr;
}

// Expects a phase from 0 to 8. Up to 4 the arc grows from 180 degrees; after that its start moves
// on while its end stays at 540. Phase 2 gives start 180 and length 180, phase 6 start 360 and
// length 180. Beyond 8 the length would be negative.
void BuildBundleRing(int32_t mesh, float phase) {
  constexpr uint32_t kColour = 0xA0FFFFFFu;  // white at alpha 160
  const float v = phase / 4.0f;
  const float start = v < 1.0f ? 180.0f : 180.0f + (v - 1.0f) * 360.0f;
  const float length = v < 1.0f ? v * 360.0f : (2.0f - v) * 360.0f;
  BuildDashedArcMesh(mesh, start, length, 11.25f, 1, 0.0f, 16.0f, kColour, kColour);
}

// The item id is sent as a JSON string and the trigger code as a bare number; the two texts are
// escaped so that a quote in a name does not break the object.
void SendBundleShownEvent(const BundleRow& row, int32_t bundle, int32_t triggerCode, const char* trigger) {
  // Whole, never cut off in a fixed buffer: a cut object is no JSON. The call's data limit
  // refuses one that is too long (with its log line).
  const std::string data = "{\"itemName\":\"" + tvBackend_JsonEscaped(tvStr_Text(&row.name)) + "\",\"itemId\":\"" +
                           std::to_string(bundle) + "\",\"triggerTypeCode\":" + std::to_string(triggerCode) +
                           ",\"triggerType\":\"" + tvBackend_JsonEscaped(trigger) + "\"}";
  SendAnalyticsEvent(84, "desc", data.c_str());
}

// False means there is nothing to fetch: no pack is set or it is already owned. After true the
// caller has to poll for the end.
bool StartBundlePackDownload(const BundleRow& row) {
  const int32_t pack = row.cdnBundleId;
  if (pack <= 0 || BundleOwned(pack)) return false;
  // Asks for the pack just once, while the wanted mark and the download start are repeated on each
  // call.
  if (!BundleRequested(pack)) WantBundle(pack);
  tvUpdate_SetBundleWanted(pack, 1);
  StartBundleDownload(3, 0);
  return true;
}

// State 0 or kUpdateStaged completes the download and returns true; other positive states are
// progress and negative ones failures. A failure also returns false, so polling goes on and a
// later success is still picked up.
bool FollowBundlePackDownload(int32_t* failed) {
  const int32_t state = tvUpdate_GetState();
  if (state == 0 || state == kUpdateStaged) {
    CompleteBundleDownload();
    return true;
  }
  if (state > 0) {
    ReportBundleDownloadStart();
  } else if (!failed || *failed == 0) {
    // Remembers the failure so that it is reported once, not on each poll. The caller clears the
    // flag when it starts a new download; with a null pointer each poll reports.
    if (failed) *failed = 1;
    FailBundleDownload(state);
  }
  return false;
}
