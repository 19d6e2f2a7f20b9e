/*
 * Runs the pop-up that sells one offered club card. Entering it, or finishing a purchase, goes
 * through Build, which checks the offer, copies its club and price into the state block and writes
 * the texts; each update pass then reads the three buttons and carries out one action. Build has
 * to succeed before Update does anything, because Update stops when the stored club is not in the
 * Club table. The pending word links the two: Update sets it, and the next pass that finds no user
 * call running tells the store and builds again.
 */
#include "screens/shop/cardoffer.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/cardframe.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/objhelp.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "screens/account/account.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"

#include <cstdio>
#include <climits>
#include <cstring>
#include <span>

// The last tier id doubles as the number of tiers, so the tiers of a rarity are taken to be
// numbered from 1 without gaps.
int32_t ClubOfferTierCount(int32_t rarity) {
  if (rarity == 2) return tvPayments.lastRareId;
  if (rarity == 3) return tvPayments.lastEpicId;
  return tvPayments.lastCommonId;
}

OfferAvailability ClubOfferAvailability(int32_t rarity, int32_t tier, bool owned) {
  if (!owned) return {OfferStock::kNotOwned, 0};
  // With 5 tiers, tier 3 leaves 5 - 3 + 1 = 3 cards, tier 5 is the last one and tier 6 is sold
  // out.
  const int32_t t = ClubOfferTierCount(rarity);
  if (tier > t) return {OfferStock::kSoldOut, 0};
  if (tier == t) return {OfferStock::kLast, 1};
  // A tier below 1 comes from a bad reply: it never shows more cards than there are tiers.
  return {OfferStock::kLeft, tier < 1 ? t : t - tier + 1};
}

OfferAction ClubOfferAction(OfferClicks clicks, bool pending, int64_t gems, int32_t price, bool owned) {
  // The order of the tests is the priority when several buttons report a click in one pass. The
  // price is compared before ownership, so a player short of gems gets the shortfall even for a
  // club not owned yet.
  if (clicks.close) return OfferAction::kClose;
  if (clicks.info && !pending) return OfferAction::kDetails;
  if (!clicks.buy) return OfferAction::kNone;
  if (gems < int64_t{price}) return OfferAction::kShortfall;
  return owned ? OfferAction::kBuy : OfferAction::kReveal;
}

// The pop-up's own helpers, apart from the other shop files they share a unit with.
namespace cardoffer {
namespace {
constexpr int32_t kTitleText = 928, kBuyText = 309, kMoreTextId = 660, kNotOwnedText = 933, kOwnedTextId = 929,
                  kLeftText = 931, kLastText = 930, kSoldOutTextA = 932, kSoldOutTextB = 923;
constexpr int32_t kPriceShort = 227, kPriceEnough = 220;
// The store's club lists refresh and focus the bought club.
constexpr int32_t kStore = 1376, kStoreRefresh = 877, kStoreFocus = 852, kStoreFocusClub = 853;
constexpr int32_t kStoreList = 1544, kStoreListRefresh = 12;
constexpr int32_t kNewItemsBadge = 27909, kNewItemsText = 27912;
// Index i here pairs with clubstats::kTitleTexts[i] in Build, so both arrays must keep the same
// row order.
constexpr int32_t kRowTitles[clubstats::kRows] = {33357, 33373, 33389, 33405, 33421, 33437};
// The offer has no action area: its rows, bars and shimmer only.
constexpr ClubPanelIds kPanelRows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                {33370, 33386, 33402, 33418, 33434, 33452},
                                {33358, 33374, 33390, 33406, 33422, 33438},
                                33302, false};

// Asks for word + 1 words, so that the block is known to reach the word written. When there is no
// such block the write is dropped.
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)) b[word] = value;
}
int32_t* Button(int32_t id) { return tvHandler_StateAtLeast(id, kButtonStateWords); }
bool Clicked(int32_t id) {
  const int32_t* b = Button(id);
  return b && b[kBtnClicked] != 0;
}
void Text(int32_t object, int32_t text) { tvObj_SetText(object, tvGameText(text), 0); }
// This and the next two helpers lay typed views over the plain words of the state block. The
// offsets in the header must leave each view its full size, or one would overwrite the next.
ClubStats* Stats(int32_t* w) { return reinterpret_cast<ClubStats*>(w + kStats); }
TimeWindow* Windows(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kWindows); }
float* Fills(int32_t* w) { return reinterpret_cast<float*>(w + kFills); }
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

// A new club, or the cards that make the next level reachable, raise the new-card count.
void NewCardBadge(const ClubStats& s) {
  // The test for the next level is an equality, so each level is announced once: with nextCards at
  // 10, the tenth card raises the count and the eleventh does not.
  const bool fresh = s.level == 1 && s.quantity == 1;
  const bool reached = s.canUpgrade != 0 && s.quantity == s.nextCards;
  if (!fresh && !reached) return;
  ++tvUser.newItemCount;
  SetObjectTextInt(kNewItemsText, tvUser.newItemCount);
  tvObj_Show(kNewItemsBadge, 1.0f);
}

// False (the pop-up closes) when the offer or its club is not there.
bool Build(int32_t* w, bool afterPurchase) {
  // Cleared before anything can fail, otherwise the handler would find the word still set and
  // build again on every idle pass.
  w[kPending] = 0;
  w[kClub] = -1;  // until the offer checks out: nothing is bought for a stale club
  if (int32_t* buy = Button(kBuyButton)) buy[kBtnDisabled] = 0;
  tvObj_Show(kRoot, 1.0f);
  ResetClubBars(Windows(w), Fills(w), 1);
  const int32_t offer = w[kOffer];
  // The index was written by whoever opened the pop-up, so it is held to both the offers received
  // and the six places 0..5.
  if (offer < 0 || offer >= tvPollers.offerCount || offer >= 6) {
    tvLog_Printf("club card offer: no offer %d of %d", offer, tvPollers.offerCount);
    return false;
  }
  const ShopClubCardOffer& o = tvPollers.offers[offer];
  if (!tvGameData.clubs.Get(o.offerId)) {
    tvLog_Printf("club card offer: club %d is not in the Club table", o.offerId);
    return false;
  }
  // Price and club are stored after both checks have passed. Update works from these copies and
  // does not look at the offer list again.
  w[kPrice] = o.price;
  w[kClub] = o.offerId;
  GetClubStatsAtLevel(Stats(w), o.offerId);
  const ClubStats& s = *Stats(w);
  if (afterPurchase) NewCardBadge(s);
  Text(kTitle, kTitleText);
  if (int32_t* card = tvHandler_StateAtLeast(kCardWidget, clubcard::kWords)) FillClubCard(card, s, 1);
  for (int32_t i = 0; i < clubstats::kRows; ++i) Text(kRowTitles[i], clubstats::kTitleTexts[i]);
  BuildClubRows(kPanelRows, s, Fills(w));

  char price[96];
  snprintf(price, sizeof price, "%s%s", FormatNumberWithSeparators(o.price), GemIconMarkup());
  tvObj_SetText(kPriceText, price, 0);
  // The colours come from one of two other text objects: with 90 gems and a price of 100 the price
  // takes those of kPriceShort, with 100 gems those of kPriceEnough.
  tvObj_CopyTextColours(kPriceText, tvUser.gems < int64_t{o.price} ? kPriceShort : kPriceEnough);

  Text(kBuyLabel, kBuyText);
  char more[256];
  snprintf(more, sizeof more, "%s...", tvGameText(kMoreTextId));
  tvObj_SetText(kMoreText, more, 0);
  // Undoes what a sold-out offer left behind, since that case hides the button and fills this text
  // and the objects are used again for the next offer.
  tvObj_Show(kBuyButton, 1.0f);
  tvObj_SetText(kSoldOutText, "", 0);

  const OfferAvailability a = ClubOfferAvailability(o.rarityTypeId, o.priceTierId, s.ownedIndex >= 0);
  switch (a.stock) {
    case OfferStock::kNotOwned:
      tvObj_SetText(kStockText, "", 0);
      Text(kOwnedText, kNotOwnedText);
      break;
    case OfferStock::kLeft: {
      Text(kOwnedText, kOwnedTextId);
      // The game text is the format: the checked formatter takes it.
      char left[256];
      tvStr_Format(std::span<char>(left), tvGameText(kLeftText), a.left);
      tvObj_SetText(kStockText, left, 0);
      break;
    }
    case OfferStock::kLast:
      Text(kOwnedText, kOwnedTextId);
      Text(kStockText, kLastText);
      break;
    case OfferStock::kSoldOut:
      tvObj_Show(kBuyButton, 0.0f);
      Text(kStockText, kSoldOutTextA);
      tvObj_SetText(kOwnedText, "", 0);
      Text(kSoldOutText, kSoldOutTextB);
      break;
  }
  return true;
}

// Leaves requests in the blocks of the store and its list. Nothing is redrawn here; the club id is
// what the focus request refers to.
void NotifyStore(int32_t club) {
  SetWord(kStore, kStoreRefresh, 1);
  SetWord(kStore, kStoreFocus, 1);
  SetWord(kStore, kStoreFocusClub, club);
  SetWord(kStoreList, kStoreListRefresh, 1);
}

void Update(int32_t* w) {
  if (!tvGameData.clubs.Get(w[kClub])) return;  // closing after a bad offer
  const ClubStats& s = *Stats(w);
  tvObj_Show(kInfoButton, s.equipped != 0 ? 0.0f : 1.0f);
  tvObj_Show(kBuyLabel, 0.0f);
  if (int32_t* card = tvHandler_StateAtLeast(kCardWidget, clubcard::kWords)) {
    UpdateClubCard(card);
    // The card's own refresh request is turned into the pending word and then cleared, so it is
    // handed over once. The rebuild follows on a later pass, when no user call is running.
    if (card[clubcard::kRefresh] != 0) {
      w[kPending] = 1;
      card[clubcard::kRefresh] = 0;
    }
  }
  const OfferClicks clicks{Clicked(kCloseButton), Clicked(kInfoButton), Clicked(kBuyButton)};
  switch (ClubOfferAction(clicks, w[kPending] != 0, tvUser.gems, w[kPrice], s.ownedIndex >= 0)) {
    case OfferAction::kNone: break;
    case OfferAction::kClose: Close(); break;
    case OfferAction::kDetails:
      SetWord(kDetails, kDetailsClub, w[kClub]);
      SetWord(kPopupContainerStateId, kHostRequestedPanel, kDetails);
      break;
    case OfferAction::kShortfall: {
      // Subtracted in 64 bits and capped, because the receiving word holds 32: a price of 500 with
      // 120 gems asks for 380.
      const int64_t missing = int64_t{w[kPrice]} - tvUser.gems;
      SetWord(matchoptions::kCurrency, matchoptions::kMissing, static_cast<int32_t>(missing > INT32_MAX ? INT32_MAX : missing));
      SetWord(matchoptions::kCurrency, matchoptions::kGems, 1);
      SetWord(kPopupContainerStateId, kHostRequestedPanel, matchoptions::kCurrency);
      break;
    }
    case OfferAction::kReveal:
      SetWord(kReveal, kRevealClub, w[kClub]);
      SetWord(kPopupContainerStateId, kHostRequestedPanel, kReveal);
      break;
    case OfferAction::kBuy:
      // A result above 0 counts as sent. Only then is the button disabled and the rebuild awaited;
      // after any other result the player can press again. Build enables the button once more.
      if (SendPurchaseClubCard(w[kClub]) > 0) {
        w[kPending] = 1;
        if (int32_t* buy = Button(kBuyButton)) buy[kBtnDisabled] = 1;
      }
      break;
  }
  const ClubPanelView view{&kPanelRows, &s, Fills(w)};
  AnimateClubPanels(Windows(w), *reinterpret_cast<float*>(w + kTime), *reinterpret_cast<float*>(w + kPhase),
                    std::span<const ClubPanelView>(&view, 1));
  UpdatePulseAnimation(0);
}

void ClubCardOffer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  bool open = true;
  // Tested ahead of the phases, so a purchase that ended between two passes is shown before this
  // pass handles clicks.
  if (w[kPending] != 0 && tvUserPoll.callId == 0) {
    // Has to come before Build, which sets the stored club to -1 first and may leave it so.
    NotifyStore(w[kClub]);
    open = Build(w, true);
  }
  if (phase == kPhaseEnter) {
    // The panel hangs under this state while the pop-up is open and goes back to kPanelHome on
    // exit.
    tvState_AttachToParent(kPanel, id);
    // The word is read as a float later; integer 0 and 0.0f have the same bits.
    w[kTime] = 0;
    open = Build(w, false);
  } else if (phase == kPhaseUpdate && open) {
    Update(w);
  } else if (phase == kPhaseExit) {
    tvState_AttachToParent(kPanel, kPanelHome);
    tvObj_Show(kRoot, 0.0f);
  }
  // A failed build closes the pop-up from whichever phase it happened in, except on exit, where it
  // is already leaving.
  if (!open && phase != kPhaseExit) Close();
  tvState_RunChildren(id);
}
}  // namespace
}  // namespace cardoffer

void ClubCardOffer_Decls(std::vector<HandlerDecl>& out) {
  // The block size is given in bytes: 123 words of four bytes make 492.
  out.push_back({kClubCardOfferId, cardoffer::ClubCardOffer, nullptr, cardoffer::kWords * 4u});
}
