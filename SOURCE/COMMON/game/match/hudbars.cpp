/*
 * Runs two HUD pieces, the players' top bar and the hole banner, through one shared runner that
 * picks the enter or update step by handler phase. Enter primes the time windows and sets the
 * tween's length. Each update re-places objects if the canvas changed, steps the open-close tween,
 * turns the tween position into slide and growth through curve 36, then refreshes the closing
 * flag. The top bar finishes by writing names, trophies and turn markers from the shared match
 * view. State between updates sits in the handler's word block, with the tween, windows and screen
 * record laid over it.
 */
#include "game/match/hudbars.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/tween.h"

#include <iterator>

namespace {
using namespace hudid;

// The top bar's two windows overlap: the slide covers 0 to 0.375 and the growth 0.125 to 0.5. The
// growth ends exactly at the tween's 0.5, so a shorter duration here would leave the bars partly
// grown.
constexpr float kTopBarDuration = 0.5f, kBannerDuration = 0.375f;
// The top bar's windows over its tween position: the slide, then the bars' vertical growth.
constexpr float kSlideStart = 0.0f, kSlideLength = 0.375f, kGrowStart = 0.125f, kGrowLength = 0.375f;
// Offsets at curve value 0; both reach 0 at value 1. The bar comes from 200 above its place, the
// banner from 200 to the right.
constexpr float kBarSlideFrom = -200.0f, kBannerSlideFrom = 200.0f;
constexpr int32_t kGrownObjects[] = {kChipScaled, kChipScaled + kSecondBar, kPlayerScaled, kPlayerScaled + kSecondBar};

// The words of a panel that differ between the panel layout and the top bar's.
struct HudLayout {
  int32_t closing, open, hold;
};
constexpr HudLayout kPanelLayout{kHudClosing, kHudOpen, kHudHold};
constexpr HudLayout kTopBarLayout{kTopBarClosing, kTopBarOpen, kTopBarHold};

// The tween takes 7 words of the block and each window 9, so no other word may be placed inside
// those ranges.
OpenCloseTween* HudTween(int32_t* w) { return reinterpret_cast<OpenCloseTween*>(w + kHudTween); }
TimeWindow* HudWindow(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }

// The safe-area inset at the canvas top (word 2 of the safe-area record); 0 without it.
float HudTopInset() {
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  return safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f;
}

// One holder is enough to close the panel: open 1 with hold 0 gives target 1, open 1 with hold 1
// gives 0.
const OpenCloseTween& HudStepTween(int32_t* w, const HudLayout& l, int32_t root) {
  return HudPanel_StepTween(w, w[l.open] != 0 && w[l.hold] == 0 ? 1 : 0, root);
}

void HudClosingFlag(int32_t* w, const HudLayout& l, int32_t button) { HudPanel_ClosingFlag(w, l.closing, button); }

// The bars' fill from the logged-in user and the match: the local player's name and
// trophies on the local player's side, the opponent's name on the other. A user without
// a name yet keeps the authored text.
void HudFillBars(const HudMatchView& m) {
  // Online in slot 1 the local player is on the right: local becomes 28 and other 0. Offline the
  // local player stays on the left whatever localSlot says.
  const int32_t localSide = m.online && m.localSlot == 1 ? 1 : 0;
  const int32_t local = localSide * kSecondBar, other = (1 - localSide) * kSecondBar;
  const char* name = tvStr_Text(&tvUser.name);
  if (name && name[0]) tvObj_SetTextCIfChanged(kName + local, name);
  if (m.opponentName && m.opponentName[0]) tvObj_SetTextCIfChanged(kName + other, m.opponentName);
  char number[16];
  tvStr_Format(std::span<char>(number), "%i", tvUser.totalTrophies);
  tvObj_SetTextCIfChanged(kChipNumber + local, number);
}

// The markers show whose turn it is (offline) or the local player's side (online); the
// realtime match state's flag hides both.
void HudMarkers(const HudMatchView& m) {
  // Without the realtime block the markers stay allowed. A side other than 0 or 1 shows neither.
  const int32_t* realtime = tvHandler_StateAtLeast(kRealtimeMatch, kRealtimeMarkersOff + 1);
  const bool off = realtime && realtime[kRealtimeMarkersOff] != 0;
  const int32_t side = m.online ? m.localSlot : m.currentPlayer;
  tvObj_Show(kMarker, !off && side == 0 ? 1.0f : 0.0f);
  tvObj_Show(kMarker + kSecondBar, !off && side == 1 ? 1.0f : 0.0f);
}

void TopBarEnter(int32_t* w) {
  HudWindow(w, kHudWindow)->force = 1;
  HudWindow(w, kTopBarWindow2)->force = 1;
  // The tween step reads its length from the block, so it has to be stored before the first
  // update.
  HudTween(w)->duration = kTopBarDuration;
  // The right player's button takes clicks only in an online match.
  if (int32_t* b = tvButton_Words(kRightPlayerButton)) b[kBtnDisabled] = HudBars_Match().online ? 0 : 1;
}

void TopBarUpdate(int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kHudScreen);
  // The inset is read only inside this branch, so a new inset takes effect with the next canvas
  // size change. For a canvas 800 wide, half is 400 and the left bar goes to -400.
  if (tvGui_ScreenSizeChanged(screen)) {
    const float half = screen->width * 0.5f, top = HudTopInset();
    for (int32_t id : {kTopBar, kRightBar, kBarExtraA, kBarExtraB, kChatRoot}) tvObj_SetPosX(id, half);
    tvObj_SetPosX(kLeftBar, -half);
    tvPlace_SetWidth(kBarBack, screen->width);
    tvObj_SetPosY(kTopBar, top);
    tvObj_SetPosY(kChatRoot, top);
  }
  const OpenCloseTween& t = HudStepTween(w, kTopBarLayout, kTopBar);
  if (tvTween_UpdateWindow(HudWindow(w, kHudWindow), t.position, kSlideStart, kSlideLength)) {
    const float y = Lerp(tvObj_EvalAnim(kCurveSlide, HudWindow(w, kHudWindow)->progress), kBarSlideFrom, 0.0f);
    tvObj_SetPosY(kBarSlide, y);
    // The chat slides by the same offset, so it stays level with the bar.
    tvObj_SetPosY(kChatSlide, y);
  }
  if (tvTween_UpdateWindow(HudWindow(w, kTopBarWindow2), t.position, kGrowStart, kGrowLength)) {
    const float v = tvObj_EvalAnim(kCurveSlide, HudWindow(w, kTopBarWindow2)->progress);
    for (int32_t id : kGrownObjects) tvObj_SetScaleY(id, v);
  }
  HudClosingFlag(w, kTopBarLayout, 0);
  // The view is read again on each update, even while the bar is closed, so a change made through
  // HudBars_Match shows without a new enter.
  const HudMatchView& m = HudBars_Match();
  HudMarkers(m);
  HudFillBars(m);
}

// The selected bag (word 412 of the user's record); 0 while that block is not declared.
int32_t HudSelectedBag() {
  const int32_t* user = tvHandler_StateAtLeast(kUserRecord, kUserSelectedBag + 1);
  return user ? user[kUserSelectedBag] : 0;
}

void BannerEnter(int32_t* w) {
  HudWindow(w, kHudWindow)->force = 1;
  HudTween(w)->duration = kBannerDuration;
  tvObj_SetTextCIfChanged(kBannerText, tvGameText(kBannerGameText));
  char number[16];
  // The stored bag counts from 0 and the shown one from 1, so bag 0 reads "1". This code writes it
  // on enter only.
  tvStr_Format(std::span<char>(number), "%i", HudSelectedBag() + 1);
  tvObj_SetTextCIfChanged(kBagNumber, number);
}

void BannerUpdate(int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kHudScreen);
  if (tvGui_ScreenSizeChanged(screen)) {
    tvObj_SetPosX(kBanner, screen->width);
    tvObj_SetPosY(kBanner, HudTopInset());
  }
  const OpenCloseTween& t = HudStepTween(w, kPanelLayout, kBanner);
  // The window spans the whole tween, so the slide ends together with the opening.
  if (tvTween_UpdateWindow(HudWindow(w, kHudWindow), t.position, 0.0f, t.duration)) {
    const float v = tvObj_EvalAnim(kCurveSlide, HudWindow(w, kHudWindow)->progress);
    tvObj_SetPosX(kBannerSlide, Lerp(v, kBannerSlideFrom, 0.0f));
  }
  HudClosingFlag(w, kPanelLayout, kSpinButton);
}

// The word count must not exceed the size declared for the state; without a block that long
// nothing runs. Phases other than enter and update are ignored.
void HudRun(int32_t id, uint32_t words, void (*enter)(int32_t*), void (*update)(int32_t*)) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), words);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) enter(w);
  else if (HandlerPhase == kPhaseUpdate) update(w);
}

const HandlerDecl kHudBarDecls[] = {
    {kTopBarState, HudTopBar, nullptr, kTopBarWords * 4},
    {kHoleBannerState, HudHoleBanner, nullptr, kHudPanelWords * 4},
};
}  // namespace

const OpenCloseTween& HudPanel_StepTween(int32_t* w, int32_t target, int32_t root) {
  OpenCloseTween* t = HudTween(w);
  tvTween_InitOpenClose(t, target, t->state, t->changed, t->position, t->duration, t->progress, t->force);
  // The root is touched only when the tween reports a change, and a root of 0 leaves visibility to
  // the caller.
  if (t->changed && root > 0) tvObj_Show(root, t->state != kTweenClosed ? 1.0f : 0.0f);
  return *t;
}

void HudPanel_ClosingFlag(int32_t* w, int32_t closingWord, int32_t button) {
  const int32_t closing = HudTween(w)->state == kTweenClosing ? 1 : 0;
  // Acting only on a change keeps the additions to the disable word paired: one up when closing
  // starts, one down when it ends.
  if (closing == w[closingWord]) return;
  w[closingWord] = closing;
  if (button <= 0) return;
  if (int32_t* b = tvButton_Words(button)) b[kBtnDisabled] += tvCalc_FlagToSign(closing);
}

// One instance serves the whole program and callers write through the reference. The opponent's
// name is a bare pointer read on later updates, so its text must outlive its use here.
HudMatchView& HudBars_Match() {
  static HudMatchView view;
  return view;
}

void HudTopBar(int32_t id, const void*) { HudRun(id, kTopBarWords, TopBarEnter, TopBarUpdate); }
void HudHoleBanner(int32_t id, const void*) { HudRun(id, kHudPanelWords, BannerEnter, BannerUpdate); }

const HandlerDecl* HudBars_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHudBarDecls));
  return kHudBarDecls;
}
