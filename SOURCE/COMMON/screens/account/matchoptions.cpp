/*
 * Runs three pop-ups of the pop-up container: the match options with the sound switch, the
 * confirmation for leaving a match, and a currency notice that can lead to the shop. Each handler
 * shows its root and fills its texts on enter, reads the buttons' clicked words on update and
 * hides the root on exit. The options ask the container for the leave pop-up, and confirming there
 * writes requests into tvMatch. The panel rows near the end describe how the three bodies open.
 */
#include "screens/account/account.h"

#include "engine/log.h"
#include "game/data/stateblock.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/backend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace matchoptionstates {
namespace {
using namespace matchoptions;
constexpr uint8_t kMoTextType = 4;
constexpr int32_t kModeNothingAtStake = 4, kModeGoldenShot = 6;
constexpr int32_t kLeaveMatchState = 2212;

// Texts go only to text elements: an update pack decides what an id is.
int32_t* MoButton(int32_t id) { return tvHandler_StateAtLeast(id, kButtonStateWords); }
bool MoClicked(int32_t id) {
  const int32_t* b = MoButton(id);
  return b && b[kBtnClicked] != 0;
}
int32_t MoMatchMode() { return tvMatch.matchType; }
constexpr int32_t kIconCoin = 0, kIconTrophy = 2, kModeNoTrophies = 3;

// An amount with separators and its inline icon.
void MoAmount(int32_t object, int64_t value, int32_t icon) {
  const GuiObject* o = tvGui_Object(object);
  if (!o || o->type != kMoTextType) return;
  char text[160];
  snprintf(text, sizeof text, "%s%s", FormatNumberWithSeparators(value), InlineIconText(icon));
  tvObj_SetText(object, text, 0);
}

// What leaving the match costs: the tour's entry fee and the trophies it can take.
void MoShowStake() {
  const bool stake = MoMatchMode() != kModeNothingAtStake;
  const TourRow* tour = stake ? tvTours.tours.Get(tvMatch.tour) : nullptr;
  tvObj_Show(kStakeCoins, stake ? 1.0f : 0.0f);
  tvObj_Show(kStakeLabel, stake ? 1.0f : 0.0f);
  // A tour row that cannot be found shows 0 coins instead of hiding the amount.
  if (stake) MoAmount(kStakeCoins, tour ? tour->entryFee : 0, kIconCoin);
  int32_t trophies = 0;
  // The range check guards the index into tourTrophies. The loss is capped at what the player
  // holds: with 3 held and a tour that takes 5, 3 is shown. Mode 3 keeps the coins but skips this,
  // so its trophies stay hidden.
  if (stake && tour && MoMatchMode() != kModeNoTrophies && tvMatch.tour >= 0 && tvMatch.tour < kTourRows)
    trophies = std::min(tvUser.tourTrophies[tvMatch.tour].count, tour->trophiesLost);
  if (trophies >= 1) MoAmount(kStakeTrophies, trophies, kIconTrophy);
  tvObj_Show(kStakeTrophies, trophies >= 1 ? 1.0f : 0.0f);
}
// In the hole-count mode, which hole of the match this is, as an ordinal ("3rd").
// Nothing keeps the match's hole-count word or a start value on the Hole rows yet: both
// are taken as 0, so the text always shows and counts from the match's first hole.
constexpr int32_t kModeHoleCount = 5;
constexpr int32_t kMatchHoleCountWord = 0, kHoleRowStart = 0;
void MoShowHoleOrdinal() {
  if (MoMatchMode() != kModeHoleCount || kMatchHoleCountWord != 0) return;
  // A holesPlayed of 2 gives 2 + 1 - 0 = 3, and a negative count is raised to 1. The sum is done
  // in 64 bits so that adding one cannot overflow.
  const int32_t n = static_cast<int32_t>(std::max<int64_t>(1, int64_t{tvMatch.holesPlayed} + 1 - kHoleRowStart));
  char suffix[64] = "";
  // Numbers 1 to 3 have their own texts, 60 to 62. All others share 1123, so 21 gets the same
  // suffix as 4.
  if (n <= 3) {
    const char* t = tvGameText(59 + n);
    const size_t len = t ? std::strlen(t) : 0;
    if (len > 0) {
      // Drops the text's last character. Starting at the last byte, it steps back over UTF-8
      // continuation bytes: a four-byte text ending in a two-byte character goes from keep 3 to 2.
      // The cap of 63 leaves room for the terminator.
      size_t keep = std::min(len - 1, sizeof suffix - 1);
      while (keep > 0 && (static_cast<unsigned char>(t[keep]) & 0xC0u) == 0x80u) --keep;  // a whole character
      std::memcpy(suffix, t, keep);
      suffix[keep] = '\0';
    }
  } else if (const char* t = tvGameText(1123)) {
    snprintf(suffix, sizeof suffix, "%s", t);
  }
  const GuiObject* o = tvGui_Object(kLeaveText);
  if (!o || o->type != kMoTextType) return;
  char text[256];
  tvStr_Format(std::span<char>(text), tvGameText(1449), static_cast<const char*>(suffix), n);
  tvObj_SetText(kLeaveText, text, 0);
}

void MoRequestPopup(int32_t popup) {
  if (int32_t* host = tvHandler_StateAtLeast(kPopupContainerStateId, kPanelHostWords)) host[kHostRequestedPanel] = popup;
}
void MoClose() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

void RunMatchOptions(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kOptionsRoot, 1.0f);
    // Seeded from the saved setting, so the comparison in the update phase starts out equal and a
    // save needs a real change of the switch.
    if (int32_t* s = MoButton(kSoundSwitch)) s[kBtnSelected] = tvClientData.sfx != 0;
    stateblock::TextIfText(29842, 683);
    stateblock::TextIfText(29834, 35);
    stateblock::TextIfText(29835, 36);
    stateblock::TextIfText(29851, 820);
    stateblock::TextIfText(29826, 38);
    if (int32_t* leave = MoButton(kLeaveButton)) {
      const int32_t golden = MoMatchMode() == kModeGoldenShot ? 1 : 0;
      // Both words are written in every mode, so a button blocked for a golden-shot match is freed
      // again when the pop-up opens in another mode.
      leave[kBtnDisabled] = golden;
      leave[kBtnBlocked] = golden;
    }
  }
  if (HandlerPhase == kPhaseUpdate) {
    const int32_t* sound = MoButton(kSoundSwitch);
    if (MoClicked(kOptionsClose)) {
      MoClose();
    } else if (MoClicked(kLeaveButton)) {
      MoRequestPopup(kLeave);
    } else if (sound && (sound[kBtnSelected] != 0) != (tvClientData.sfx != 0)) {
      // Reached only when switch and setting differ, so the data is saved once per change and not
      // on every update.
      tvClientData.sfx = sound[kBtnSelected] != 0 ? 1 : 0;
      tvSettings.volumeFactors[0] = tvClientData.sfx ? 1.0f : 0.0f;
      SaveClientData();
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kOptionsRoot, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

void RunLeaveMatchConfirm(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kLeaveRoot, 1.0f);
    stateblock::TextIfText(29858, 820);
    stateblock::TextIfText(kLeaveText, 822);
    stateblock::TextIfText(kStakeLabel, 821);
    stateblock::TextIfText(29871, 30);
    stateblock::TextIfText(29880, 823);
    MoShowStake();
    // Runs after text 822 is placed, because in the hole-count mode it replaces that same text.
    MoShowHoleOrdinal();
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (MoClicked(kLeaveClose)) {
      MoClose();
    } else if (MoClicked(kLeaveConfirm)) {
      // Raised for every confirmed leave. The direct switch to 2212 is added offline or in mode 4;
      // an online match in mode 5, for example, gets just this flag.
      tvMatch.leaveRequest = 1;
      MoClose();
      // An online match is finished by the match flow, unless nothing is at stake.
      if (!tvMatch.realtimeMatch || MoMatchMode() == kModeNothingAtStake) {
        tvMatch.quitMatch = 1;
        tvState_RequestSwitch(0, kLeaveMatchState);
      }
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kLeaveRoot, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

void RunCurrencyNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  // The pack sizes the block: read its words only when it holds them.
  const int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kGems + 1);
  // Without a large enough block both flags read false, which gives title 2212, main label 926 and
  // shop jump 2.
  const bool noticeOnly = w && w[kNoticeOnly] != 0, gems = w && w[kGems] != 0;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kCurrencyRoot, 1.0f);
    stateblock::TextIfText(kCurrencyTitle, gems ? 2211 : 2212);
    stateblock::TextIfText(kCurrencyText, 2213);
    stateblock::TextIfText(kCurrencyMainLabel, noticeOnly ? 265 : 926);
    tvObj_Show(kCurrencyExtra, 1.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (MoClicked(kCurrencyMain)) {
      if (!noticeOnly) {
        if (int32_t* shop = tvHandler_StateAtLeast(kShopScreen, kShopJump + 1)) {
          // The shop's words are set before the screen host is asked for the shop, so they are in
          // place when it opens. Gems jump to 1, otherwise the jump is 2.
          shop[kShopJump] = gems ? 1 : 2;
          shop[kShopTrigger] = 13;
        }
        if (int32_t* screens = tvHandler_StateAtLeast(kScreenHostId, kPanelHostWords))
          screens[kHostRequestedPanel] = kShopScreen;
      }
      MoRequestPopup(0);
    } else if (MoClicked(kCurrencyClose)) {
      MoClose();
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kCurrencyRoot, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1781's layout on enter: a taller body with its parts placed from its height.
void CurrencyPanelStep(const PanelRow&, int32_t*, int32_t phase) {
  if (phase != kPhaseEnter) return;
  if (GuiObject* o = tvGui_Object(kCurrencyText); o && o->type == kMoTextType && tvGui_Bytes(o)[appearfield::kTextAlignH] != 3) {
    tvGui_Bytes(o)[appearfield::kTextAlignH] = 3;
    o->flags |= kObjChanged;
  }
  // The parts are placed from the height read back. A height of 600 puts 33579 at -300 and 33589
  // at 500, and makes the text 250 high.
  tvPlace_SetHeight(33580, 600.0f);
  tvObj_Show(kCurrencyExtra, 0.0f);
  const float h = tvPlace_Height(33580);
  tvPlace_SetY(33579, -h / 2.0f);
  tvPlace_SetY(33589, h - 100.0f);
  tvPlace_SetHeight(kCurrencyText, h - 350.0f);  // a text's placed height is its text box's
}

constexpr PanelRow kMatchOptionPanels[] = {
    PopupScalePanel(kOptionsPanel, kOptionsBody, kOptionsRoot),
    PopupScalePanel(kLeavePanel, kLeaveBody, kLeaveRoot),
    {kCurrencyPanel, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kCurrencyBody}, 0, 0,
     0, PanelDim::kNone, 0, {{kCurrencyRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, CurrencyPanelStep,
     kPanelWords},
};

const HandlerDecl kMatchOptionStates[] = {
    {kOptions, RunMatchOptions, nullptr, 40},
    {kLeave, RunLeaveMatchConfirm, nullptr, 40},
    {kCurrency, RunCurrencyNotice, nullptr, 52},
};
}  // namespace
}  // namespace matchoptionstates

void MatchOptions_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(matchoptionstates::kMatchOptionStates), std::end(matchoptionstates::kMatchOptionStates));
  // The three states are already in the list at this point, and a refusal of the panels is logged
  // without taking them out.
  if (!tvPanel_BuildDecls("match options", matchoptionstates::kMatchOptionPanels, out)) tvLog_Printf("account: match option panels refused");
}
