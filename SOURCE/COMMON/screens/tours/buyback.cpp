// The tour fee buy-back (1335 in its panel 1334): the server offers to buy back a tour's
// entry fee for gems; confirming sends User/BuyBackTourFee, and the offer goes only once
// the reply says the purchase went through.
#include "screens/tours/tours.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "screens/account/account.h"
#include "screens/account/accountflow.h"
#include "screens/home/home.h"
#include "screens/tours/buyback.h"

#include <cstring>
#include <string>

namespace tourbuyback {
namespace {
using stateblock::Clicked;
// The confirm pop-up gives its answer in this word of its own block: Update takes any non-zero
// value as a yes and writes 0 back, so one answer starts at most one purchase.
constexpr int32_t kConfirm = 1999, kConfirmedWord = 11;
constexpr int32_t kBuyBackEvent = 84, kItemId = 45, kTriggerCode = 1;

// The offered tour's row; null for an id the table does not hold.
const TourRow* OfferedTour() {
  // Id 0 is refused along with ids past the table, so the 0 that Bought writes to buyBackTour
  // reads as "no offer" here.
  const int32_t id = tvUser.buyBackTour;
  return id >= 1 && id < tvTours.tours.count ? tvTours.tours.Get(id) : nullptr;
}

void Home() { stateblock::RequestScreen(kHomeScreen); }

void SetText(int32_t object, const char* text) { stateblock::SetTextIfText(object, text); }

// A game text used as a format: checked, never trusted.
template <class... A>
void FormattedText(int32_t object, int32_t textId, A... args) {
  // Begins as an empty string, so SetText still gets terminated text if the formatter writes
  // nothing.
  char out[512];
  out[0] = 0;
  tvStr_Format(std::span<char>(out), tvGameText(textId), args...);
  SetText(object, out);
}

// Texts of three characters or fewer count as no path; a length of 4 is the first that is tried as
// a texture.
bool LongPath(const DynString& path) { return std::strlen(tvStr_Text(&path)) > 3; }

// Icon and name stand in for each other: the name shows when the icon path is too short or its
// texture cannot be set. The background is shown once its texture is set and is otherwise left as
// it was.
void ShowArt(const TourRow& tour) {
  const bool icon = LongPath(tour.icon) && SetObjectTextureByName(kIcon, tvStr_Text(&tour.icon), nullptr, 1, 1.0f) != 0;
  tvObj_Show(kIcon, icon ? 1.0f : 0.0f);
  tvObj_Show(kName, icon ? 0.0f : 1.0f);
  if (!icon) SetText(kName, tvStr_Text(&tour.name));
  if (LongPath(tour.background) && SetObjectTextureByName(kBackground, tvStr_Text(&tour.background), nullptr, 0, 1.0f))
    tvObj_Show(kBackground, 1.0f);
}

void ShowPrices(const TourRow& tour) {
  // The fee on show is three times the entry fee, multiplied in 64 bits: a fee of 1,000,000,000
  // gives 3,000,000,000, which a signed 32-bit value could not hold.
  SetText(kFee, FormatAbbreviatedNumberFrom10K(3 * static_cast<int64_t>(tour.entryFee), 1));
  // One formatted number at a time: the formatter's text is its own buffer.
  const std::string price = FormatNumberWithSeparators(tour.buyBackPrice);
  const std::string original = FormatNumberWithSeparators(tour.buyBackPriceOriginal);
  char text[256];
  tvStr_Format(std::span<char>(text), "%s%s", price.c_str(), GemIconMarkup());
  SetText(kPrice, text);
  tvStr_Format(std::span<char>(text), "[s,ffff0000,0.1]%s%s[/s]", original.c_str(), GemIconMarkup());
  SetText(kOriginalPrice, text);
}

void SendShownEvent(const TourRow& tour) {
  // The tour name is escaped because a quote or backslash in it would break the JSON. Note the two
  // number styles: itemId goes out as the string "45", triggerTypeCode as the bare number 1.
  const std::string data = "{\"itemName\":\"Buy Back - " + tvBackend_JsonEscaped(tvStr_Text(&tour.name)) +
                           "\",\"itemId\":\"" + std::to_string(kItemId) +
                           "\",\"triggerTypeCode\":" + std::to_string(kTriggerCode) + ",\"triggerType\":\"Automatic\"}";
  SendAnalyticsEvent(kBuyBackEvent, "desc", data.c_str());
}

// The tab bar's cover word is a count: the 1 added here is taken off again in the exit phase, also
// when a missing tour sends the user straight home. The buy button is unblocked because an earlier
// visit may have left it blocked with a call waiting.
void Enter(int32_t* w) {
  stateblock::AddWord(kTabBarId, kBarCovered, 1);
  tvObj_Show(kRoot, 1.0f);
  w[kCallWord] = 0;
  accountflow::SetBlocked(kBuyButton, false);
  const TourRow* tour = OfferedTour();
  if (!tour) {
    tvLog_Printf("buy-back: offered tour %d is not in the table", tvUser.buyBackTour);
    Home();
    return;
  }
  ShowArt(*tour);
  stateblock::TextIfText(kHeading, 968);
  FormattedText(kDiscount, 819, tour->percentDiscount);
  stateblock::TextIfText(kExplanation, 970);
  FormattedText(kTourLine, 731, tvStr_Text(&tour->name));
  ShowPrices(*tour);
  SendShownEvent(*tour);
}

void TrackPurchase() {
  Plat_TrackFacebookEvent(nullptr, "ImpulsePurchase");
  TrackAttributionToken("attribution.buyback_token", "attribution.buyback_token_2");
}

// The call's data is set first, since SendServiceCall is given just the service and method. If
// either step fails, the call word stays 0 and the button stays usable, so the user can confirm
// again.
void Send(int32_t* w, int32_t tour) {
  if (!SetCallData("\"Id\":%i", tour)) {
    tvLog_Printf("buy-back: the call's data did not fit");
    return;
  }
  const int32_t id = SendServiceCall("User", "BuyBackTourFee", 1, 1);
  if (!tvBackend_CallQueued(id)) {
    tvLog_Printf("buy-back: the call for tour %d did not go out; the offer stays", tour);
    return;
  }
  // Waiting takes a callId equal to the stored id as "still on its way", so the poller has to be
  // pointed at this call before the next update looks.
  tvUserPoll.callId = id;
  if (tvUserPoll.lastCallId == id) tvUserPoll.lastCallId = 0;  // a reused id is not this answer
  w[kCallWord] = id;
  accountflow::SetBlocked(kBuyButton, true);
}

// Waiting has already zeroed the call word when it calls this. With buyBackTour at 0, OfferedTour
// returns null from here on, so a further Update does nothing but ask for the home screen.
void Bought() {
  tvUser.tourFeePurchasedAt = GetServerTime();
  tvUser.buyBackTour = 0;
  stateblock::SetWord(kBuyBackPanel, kBarShown, 0);
  TrackPurchase();
  Home();
}

// The user data poller reads the reply; its last call and failed flag say how it went.
void Waiting(int32_t* w) {
  // Three outcomes, for example with id 7: lastCallId 7 means answered, and failed tells which
  // way; callId 9 without that answer means another call took the place and the reply is lost;
  // callId 7 means keep waiting. The answer is tested first, so it counts even if the poller has
  // since moved on to another call.
  const int32_t id = w[kCallWord];
  if (tvUserPoll.lastCallId == id) {
    w[kCallWord] = 0;
    if (tvUserPoll.failed == 0) {
      Bought();
      return;
    }
    tvLog_Printf("buy-back: the server refused the buy-back of tour %d; the offer stays", tvUser.buyBackTour);
  } else if (tvUserPoll.callId != id) {
    w[kCallWord] = 0;
    tvLog_Printf("buy-back: the reply for tour %d was not seen; the offer stays", tvUser.buyBackTour);
  } else {
    return;
  }
  // Reached after a refusal or a lost reply, not after a purchase or while still waiting, so the
  // offer can be tried again.
  accountflow::SetBlocked(kBuyButton, false);
}

void Update(int32_t* w) {
  const TourRow* tour = OfferedTour();
  if (!tour) {
    if (w[kCallWord] == 0) Home();
    return;
  }
  if (w[kCallWord] != 0) {
    stateblock::SetWord(kConfirm, kConfirmedWord, 0);  // no second purchase while one waits
    if (Clicked(kCloseButton)) Home();
    Waiting(w);
    return;
  }
  if (Clicked(kCloseButton)) Home();
  if (Clicked(kBuyButton)) stateblock::RequestPopup(kConfirm);
  if (stateblock::Word(kConfirm, kConfirmedWord) == 0) return;
  // The answer is used up before the price check; left set, it would request the currency pop-up
  // again on each update while gems are short.
  stateblock::SetWord(kConfirm, kConfirmedWord, 0);
  const int64_t price = tour->buyBackPrice;
  if (tvUser.gems < price) {
    // Tells the currency pop-up how much is lacking: a price of 500 with 320 gems gives 180. The
    // difference is taken in 64 bits and capped, because the word holds 32.
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kMissing,
                        static_cast<int32_t>(std::min<int64_t>(price - tvUser.gems, INT32_MAX)));
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kGems, 1);
    stateblock::RequestPopup(matchoptions::kCurrency);
    return;
  }
  Send(w, tvUser.buyBackTour);
}

void RunBuyBack(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kWords);
  if (w && HandlerPhase == kPhaseEnter) Enter(w);
  if (w && HandlerPhase == kPhaseUpdate) Update(w);
  // Undoes Enter's two lasting effects, the visible root and the raised cover count. It needs
  // nothing from the state block, so it runs without one.
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    stateblock::AddWord(kTabBarId, kBarCovered, -1);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

constexpr PanelRow kPanels[] = {
    {kPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kScaled}, 0, 0, 0, PanelDim::kNone,
     0, {}, 0, 0, nullptr, kPanelWords},
};
}  // namespace
}  // namespace tourbuyback

void TourBuyBack_Decls(std::vector<HandlerDecl>& out) {
  using namespace tourbuyback;
  // The size is in bytes: 11 words of four bytes make 44, which leaves kCallWord (10) as the last
  // word.
  out.push_back({kState, RunBuyBack, nullptr, kWords * 4});
  if (!tvPanel_BuildDecls("tour buy-back panel", kPanels, out)) tvLog_Printf("tours: buy-back panel refused");
}
