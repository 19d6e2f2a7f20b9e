// 1865: the bundle offer pop-up: the bundle's artwork and texts, a card per item, the
// store's price, the countdown ring and the buy button.
#include "screens/shop/bundles.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/layoutmods.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "scripts/templates/itemrecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

namespace bundleoffer {
namespace {
using stateblock::F;
using stateblock::SetF;

// kCountdownText and kPromotedState share the value 1014 but not a meaning: the first is a text id
// for tvGameText, the second names a handler whose state words are read.
constexpr int32_t kCountdownText = 1014, kMultiText = 1018;
constexpr int32_t kLogoMod = 17, kBadgeMod = 19;
constexpr int32_t kPromotedState = 1014, kPromotedWord = 16, kPanelStep = 12, kPanelOpen = 2;

// A bundle stored in kBundle wins; 0 falls back to the newest offer seen. Leaving the pop-up
// writes the 0 back, so a choice lasts for one opening.
int32_t CurrentBundle(const int32_t* w) { return w[kBundle] != 0 ? w[kBundle] : tvClientData.newestOfferSeen; }

// Yields 0 when there are no active entries at all, which BundleOffer's start test then treats as
// an offer that is not running.
int32_t EntryStart(int32_t bundle) {
  int32_t entry = FindActiveBundleEntry(bundle);
  if (entry < 0 && tvClientData.activeBundleCount > 0) entry = 0;  // the first entry stands in
  return entry >= 0 ? tvClientData.ActiveBundles[entry].bundleTimeStamp : 0;
}

// A null or too short path gives -1 without a lookup, so callers need just one test for zero or
// above.
int32_t Texture(const DynString& path, size_t minLength) {
  const char* name = tvStr_Text(&path);
  return name && strlen(name) >= minLength ? tvTex_FindByName(name) : -1;
}

const TourRow* TourOf(int32_t tour) { return tour >= 1 && tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr; }

// Without a price the old text stays in the object and kPriceMissing is set, which makes Update
// try again once the store has its product data.
void ShowPrice(int32_t* w, int32_t bundle) {
  const char* price = BundlePriceText(bundle);
  w[kPriceMissing] = price ? 0 : 1;
  if (price) tvObj_SetTextC(kPrice, price);
}

// False when the bundle cannot be shown (the pop-up closes).
bool Build(int32_t* w) {
  w[kPurchaseStarted] = 0;
  w[kRefresh] = 0;
  // No ordinary countdown equals this value, so the first Countdown after a build writes the text
  // and places the ring.
  w[kLastLeft] = INT32_MIN;
  int32_t bundle = CurrentBundle(w);
  const BundleRow* row = BundleRowOf(bundle);
  if (!row) return false;
  tvObj_Show(kRoot, 1.0f);
  // tourLevel takes precedence; tourId counts only when tourLevel is 0. The result picks one of
  // three cases: below 1, inside the tour table, or past its end.
  w[kTour] = row->tourLevel != 0 ? row->tourLevel : row->tourId;
  tvObj_Show(kFrame, 0.0f);
  tvObj_Show(kPicture, 1.0f);
  int32_t picture = -1;
  if (w[kTour] < 1) {
    picture = BundleBackgroundTexture(row->backgroundPath);
  } else {
    if (w[kTour] < tvTours.tours.count) {
      const int32_t entry = FindActiveBundleEntry(bundle);
      // A tour offer must be in the active list. If this bundle is not, the first active one
      // replaces it, and with an empty list the pop-up closes.
      const int32_t listed = entry >= 0 ? bundle : tvClientData.activeBundleCount > 0 ? tvClientData.ActiveBundles[0].bundleId : 0;
      if (listed < 1) return false;
      w[kBundle] = listed;
    } else {
      // A value past the tour table encodes a bundle: 905, with a table shorter than that, becomes
      // bundle 5 and tour 16.
      w[kBundle] = w[kTour] - 900;
      w[kTour] = 16;
    }
    // Both branches above may have switched bundles, so the row is fetched again before any text,
    // item or price is taken from it.
    bundle = w[kBundle];
    row = BundleRowOf(bundle);
    if (!row) return false;
    if (const TourRow* tour = TourOf(w[kTour])) picture = Texture(tour->background, 6);
  }
  if (picture >= 0) tvObj_SetImage(kPicture, picture);

  const int32_t logo = Texture(row->logoPath, 6);
  const char* title = tvGameText(row->textIdTitle);
  // The logo decides between two layouts. Each branch sets both groups, the subtitle and the ring
  // and countdown heights, because a rebuild finds the objects as the previous build left them.
  if (logo < 0) {
    tvObj_Show(kTitleGroup, 1.0f);
    tvObj_Show(kLogoGroup, 0.0f);
    tvObj_SetTextC(kTitle, title);
    tvObj_SetTextC(kSubtitle, tvGameText(row->textId));
    tvObj_SetPosY(kRingGroup, -192.0f);
    tvObj_SetPosY(kCountdown, -191.0f);
  } else {
    tvObj_Show(kTitleGroup, 0.0f);
    tvObj_Show(kLogoGroup, 1.0f);
    tvObj_SetImage(kLogo, logo);
    SizeObjectToTexture(kLogo, 1.0f);
    PlaceByBundleLayoutMod(kLogoNode, BundleLayoutMod(bundle, kLogoMod));
    tvObj_SetTextC(kLogoTitle, title);
    // The plate's width comes from the laid-out title, so the new text is laid out before it is
    // measured: a title 240 wide gives a plate of 340.
    tvObj_RelayoutText(kLogoTitle);
    tvPlace_SetWidth(kPlate, tvText_LaidOutWidth(kLogoTitle) + 100.0f);
    tvObj_SetTextC(kSubtitle, "");
    tvObj_SetPosY(kRingGroup, -2.0f);
    tvObj_SetPosY(kCountdown, -1.0f);
  }
  // Hidden first, so that a badge from an earlier bundle does not remain when this one has no
  // badge record or its image is not found.
  tvObj_Show(kBadge, 0.0f);
  if (const LayoutModRecord* mod = BundleLayoutMod(bundle, kBadgeMod)) {
    const int32_t image = mod->filepath && mod->filepath[0] ? tvTex_FindByName(mod->filepath) : -1;
    if (image >= 0) {
      tvObj_Show(kBadge, 1.0f);
      tvObj_SetImage(kBadgeImage, image);
      SizeObjectToTexture(kBadgeImage, 1.0f);
      PlaceByBundleLayoutMod(kBadge, mod);
    }
  }

  tvObj_SetTextC(kCountdown, tvGameText(kCountdownText));
  // Tours 1 to 15 have their name appended to the info text; the 16 set above and bundles without
  // a tour show the info text alone.
  const TourRow* tour = w[kTour] >= 1 && w[kTour] <= 15 ? TourOf(w[kTour]) : nullptr;
  if (tour) {
    char info[512];
    snprintf(info, sizeof info, "%s %s", tvGameText(row->textIdInfo), tvGameText(tour->textId));
    tvObj_SetTextC(kInfo, info);
  } else {
    tvObj_SetTextC(kInfo, tvGameText(row->textIdInfo));
  }
  tvObj_SetTextC(kNote, row->multipurchase < 2 ? tvGameText(kMultiText) : "");
  tvObj_SetTextC(kValue, tvGameText(row->valueTextId));

  // The span limits the result to kMaxItems, which is why the log below says "or more". Unused
  // slots are zeroed because Update takes a positive slot as a tappable item and Buy reads the
  // first slot even if the bundle is empty.
  const int32_t n = OrderBundleItems(bundle, std::span<int32_t>(w + kItems, kMaxItems));
  for (int32_t i = n; i < kMaxItems; ++i) w[kItems + i] = 0;
  const int32_t cards = std::min(n, kRowCount);
  if (n > kRowCount) tvLog_Printf("bundle offer: bundle %d has %d contents or more, %d shown", bundle, n, kRowCount);
  const BundleCardLook look = BundleCardLookOf(bundle);
  for (int32_t i = 0; i < kRowCount; ++i) {
    const int32_t card = kRow0 + kRowStride * i;
    if (i < cards)
      FillBundleItemCard(card, w[kItems + i], look, BundleCardX(i, cards, true), BundleCardScale(cards));
    else
      tvObj_Show(card, 0.0f);
  }
  ShowPrice(w, bundle);
  SendBundleShownEvent(*row, bundle, 1, "Automatic");
  tvState_AttachToParent(kBallPanel, kBundleOfferId);
  tvState_AttachToParent(kFramePanel, kBundleOfferId);
  // An already running download is not started twice. Leaving the pop-up does not clear
  // kDownloading; Update clears it when the download is done.
  if (w[kDownloading] == 0 && StartBundlePackDownload(*row)) {
    w[kDownloading] = 1;
    w[kDownloadFailed] = 0;
  }
  return true;
}

// The attribution token of the impulse purchase: a host setting (one for platform code
// 2, one for the others); empty sends nothing.
void TrackImpulsePurchase() {
  Plat_TrackFacebookEvent(nullptr, "ImpulsePurchase");
  // The zeroed buffer reads as an empty token if the setting call writes nothing.
  char token[64] = {};
  Plat_GetSetting(kFrontEndPlatformCode == 2 ? "attribution.impulse_purchase_token_2"
                                             : "attribution.impulse_purchase_token",
                  token, sizeof token);
  if (token[0]) Plat_TrackAttributionEvent(token);
}

// kPurchaseStarted switches off BundleOffer's expiry check, so the pop-up does not close under a
// purchase when the time runs out. The box is derived from the first ordered item, which is a box
// item whenever the bundle has one.
void Buy(int32_t* w, const BundleRow& row, int32_t bundle) {
  w[kPurchaseStarted] = 1;
  const int32_t box = BundlePurchaseBox(row, w[kItems]);
  TrackImpulsePurchase();
  StartStorePurchase(BundlePaymentsRow(bundle), box, 0);
}

// The ring is rebuilt on each call, the text just when the whole second changes. At that moment
// the phase is rounded, 3.97 to 4 for example, to keep the ring in step with the digits; a rounded
// value that reaches the cycle length wraps to 0.
void Countdown(int32_t* w, int32_t left) {
  float phase = GetTimeInCycle(F(w, kRingPhase), kBundleRingCycle);
  if (left != w[kLastLeft]) {
    w[kLastLeft] = left;
    phase = std::round(phase);
    if (phase >= kBundleRingCycle) phase = 0.0f;
    char text[256];
    snprintf(text, sizeof text, "%s %s", tvGameText(kCountdownText), FormatDurationText(left, 2));
    tvObj_SetTextC(kCountdown, text);
    tvObj_RelayoutText(kCountdown);
    // Places the ring to the right of the text, so it needs the fresh layout: x -10 and width 301
    // give 140.5, cut to 140, plus 50 is 190.
    const float x = std::trunc(tvPlace_X(kCountdown) + 0.5f * tvText_LaidOutWidth(kCountdown)) + 50.0f;
    tvObj_SetPosX(kRingGroup, x);
  }
  SetF(w, kRingPhase, phase);
  BuildBundleRing(kRing, phase);
}

// Needs a built pop-up and a valid row, both ensured by BundleOffer. Closing is tested before
// buying, so a close click ends the update with no purchase and leaves a pending promoted word in
// place.
void Update(int32_t* w, const BundleRow& row, int32_t bundle, int32_t left) {
  if (w[kDownloading] != 0 && FollowBundlePackDownload(&w[kDownloadFailed])) {
    w[kDownloading] = 0;
    w[kRefresh] = 1;  // the pack's artwork is there now
  }
  // Product data may arrive after the pop-up has opened, so a missing price is polled for here.
  if (w[kPriceMissing] != 0 && Plat_StoreHasProductData(nullptr)) ShowPrice(w, bundle);
  if (stateblock::Clicked(kClose)) {
    stateblock::RequestPopup(0);
    return;
  }
  // Starts the purchase without a click on the buy button. The word waits until the panel's step
  // equals kPanelOpen, and is cleared when used so that the next update does not buy again.
  const bool promoted = stateblock::Word(kPromotedState, kPromotedWord) != 0 &&
                        stateblock::Word(kPanelState, kPanelStep) == kPanelOpen;
  if (stateblock::Clicked(kBuy) || promoted) {
    if (promoted) stateblock::SetWord(kPromotedState, kPromotedWord, 0);  // taken once
    Buy(w, row, bundle);
  }
  for (int32_t i = 0; i < kRowCount && i < kMaxItems; ++i) {
    // One tap opens one item's pop-up, hence the break; a card with no state or an empty slot is
    // passed over.
    const int32_t* card = tvHandler_StateAtLeast(kRow0 + kRowStride * i, itemcard::kWords);
    if (card && w[kItems + i] > 0 && stateblock::Clicked(card[itemcard::kButton])) {
      OpenBundleItemPopup(w[kItems + i]);
      break;
    }
  }
  Countdown(w, left);
}

void BundleOffer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    w[kBundle] = 0;
    w[kPurchaseStarted] = 0;
    // Build attached these two panels to the pop-up; they go back to their home parent before the
    // children run.
    tvState_AttachToParent(kBallPanel, kPanelHome);
    tvState_AttachToParent(kFramePanel, kPanelHome);
    tvState_RunChildren(id);
    return;
  }
  bool open = true;
  int32_t bundle = CurrentBundle(w);
  const BundleRow* row = BundleRowOf(bundle);
  int32_t left = 0;
  if (!row) {
    tvLog_Printf("bundle offer: no bundle %d", bundle);
    open = false;
  } else {
    const int32_t start = EntryStart(bundle);
    left = BundleSecondsLeft(*row, start, GetServerTime());
    // Closes an offer without a usable start time or with no seconds left, unless a purchase is
    // under way.
    if (w[kPurchaseStarted] == 0 && (start <= 1000 || left <= 0)) open = false;
  }
  // Building happens on entry and again after a finished pack download. Build may change kBundle,
  // so bundle and row are read again before Update uses them.
  if (open && (phase == kPhaseEnter || w[kRefresh] != 0)) {
    open = Build(w);
    bundle = CurrentBundle(w);
    row = BundleRowOf(bundle);
    open = open && row;
  }
  // A closing pop-up skips Update, but its children still run below.
  if (!open) {
    stateblock::RequestPopup(0);
  } else if (phase == kPhaseUpdate) {
    Update(w, *row, bundle, left);
  }
  tvState_RunChildren(id);
}
}  // namespace
}  // namespace bundleoffer

// The size is in bytes, four per state word; it must cover the kWords that BundleOffer asks for,
// or the handler gets no state and does nothing.
void BundleOffer_Decls(std::vector<HandlerDecl>& out) {
  // The content rows' records and the buttons are the shop's element tables' (ShopBundleOfferTables).
  out.push_back({kBundleOfferId, bundleoffer::BundleOffer, nullptr, bundleoffer::kWords * 4u});
}
