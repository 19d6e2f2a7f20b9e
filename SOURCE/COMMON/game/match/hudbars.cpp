#include "game/match/hudbars.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/tween.h"

namespace {
using namespace hudid;

// The top bar's second window over its tween position: the bars' vertical growth.
constexpr float kGrowStart = 0.125f, kGrowLength = 0.375f;
constexpr int32_t kGrownObjects[] = {kChipScaled, kChipScaled + kSecondBar, kPlayerScaled, kPlayerScaled + kSecondBar};

TimeWindow* HudWindow(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }

// The bars' fill from the logged-in user and the match: the local player's name and
// trophies on the local player's side, the opponent's name on the other. A user without
// a name yet keeps the authored text.
void HudFillBars(const HudMatchView& m) {
  const int32_t localSide = m.online && m.localSlot == 1 ? 1 : 0;
  const int32_t local = localSide * kSecondBar, other = (1 - localSide) * kSecondBar;
  const char* name = tvStr_Text(&tvUser.name);
  if (name && name[0]) tvObj_SetTextCIfChanged(kName + local, name);
  if (m.opponentName && m.opponentName[0]) tvObj_SetTextCIfChanged(kName + other, m.opponentName);
  char number[16];
  tvStr_Format(std::span<char>(number), "%i", tvUser.totalTrophies);
  tvObj_SetTextCIfChanged(kChipNumber + local, number);
}

// A player's pop-up: the local player's own, or another's after its word 10 is cleared.
void HudAskPlayerPopup(bool local) {
  if (local) {
    stateblock::RequestPopup(kLocalProfilePopup);
    return;
  }
  stateblock::SetWord(kOtherProfilePopup, kOtherProfileWord, 0);
  stateblock::RequestPopup(kOtherProfilePopup);
}

// The markers show whose turn it is (offline) or the local player's side (online); the
// realtime match state's flag hides both and stops the buttons' pop-ups.
void HudMarkers(const HudMatchView& m) {
  const int32_t* realtime = tvHandler_StateAtLeast(kRealtimeMatch, kRealtimeMarkersOff + 1);
  const bool off = realtime && realtime[kRealtimeMarkersOff] != 0;
  const int32_t side = m.online ? m.localSlot : m.currentPlayer;
  tvObj_Show(kMarker, !off && side == 0 ? 1.0f : 0.0f);
  tvObj_Show(kMarker + kSecondBar, !off && side == 1 ? 1.0f : 0.0f);
  if (off) return;
  if (stateblock::GlobalIs(kPlayerPopupGlobal, 1.0f)) {
    if (stateblock::Clicked(kPlayerButton)) HudAskPlayerPopup(!m.online || m.localSlot == 0);
    if (m.online && stateblock::Clicked(kRightPlayerButton)) HudAskPlayerPopup(m.localSlot == 1);
  }
  if (stateblock::Clicked(kMarker) || stateblock::Clicked(kMarker + kSecondBar)) stateblock::RequestPopup(kMarkerPopup);
}

// The selected bag (word 412 of the user's record); 0 while that block is not declared.
int32_t HudSelectedBag() {
  const int32_t* user = tvHandler_StateAtLeast(kUserRecord, kUserSelectedBag + 1);
  return user ? user[kUserSelectedBag] : 0;
}
}  // namespace

HudMatchView& HudBars_Match() {
  static HudMatchView view;
  return view;
}

void HudTopBarHook(const HudPanelRow&, int32_t* w, HudStage stage, const HudPass& pass) {
  if (stage == HudStage::kEnter) {
    HudWindow(w, kTopBarWindow2)->force = 1;
    // The right player's button takes clicks only in an online match.
    if (int32_t* b = tvButton_Words(kRightPlayerButton)) b[kBtnDisabled] = HudBars_Match().online ? 0 : 1;
    return;
  }
  if (stage != HudStage::kUpdate) return;
  if (pass.screenChanged) {
    const float half = pass.screen.width * 0.5f;
    for (int32_t id : {kTopBar, kRightBar, kBarExtraA, kBarExtraB, kChatRoot}) tvObj_SetPosX(id, half);
    tvObj_SetPosX(kLeftBar, -half);
    tvPlace_SetWidth(kBarBack, pass.screen.width);
    tvObj_SetPosY(kTopBar, pass.screen.top);
    tvObj_SetPosY(kChatRoot, pass.screen.top);
  }
  const auto* t = reinterpret_cast<const OpenCloseTween*>(w + kHudTween);
  if (tvTween_UpdateWindow(HudWindow(w, kTopBarWindow2), t->position, kGrowStart, kGrowLength)) {
    const float v = tvObj_EvalAnim(kCurveSlide, HudWindow(w, kTopBarWindow2)->progress);
    for (int32_t id : kGrownObjects) tvObj_SetScaleY(id, v);
  }
  const HudMatchView& m = HudBars_Match();
  HudMarkers(m);
  // A match with its player records fills the bars from them (the hole view's turn set-up).
  if (tvMatchPlayers[0].playerCount == 0) HudFillBars(m);
}

void HudHoleBannerHook(const HudPanelRow&, int32_t*, HudStage stage, const HudPass&) {
  if (stage != HudStage::kEnter) return;
  char number[16];
  tvStr_Format(std::span<char>(number), "%i", HudSelectedBag() + 1);
  tvObj_SetTextCIfChanged(kBagNumber, number);
}
