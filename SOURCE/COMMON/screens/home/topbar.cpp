// The front end's corner buttons (1714, the group of the bars), the top bar with the coin
// and gem counters (1715) and the stand-alone gem counter (1731).
#include "screens/home/home.h"

#include "engine/frame.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/colouranim.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/account/account.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace topbar {
using namespace homeblock;
// Runs the corner buttons, the coin and gem bar and a separate gem counter. A counter takes the
// wallet value less the amount still pending as its target, moves its displayed value towards it
// tick by tick, and rewrites its text when that value changes; a rising target also starts a pulse
// on icon and glow. CounterEnter must have run before CounterStep, CounterChanged and CounterPulse
// work on a record. The bar and the gem counter share this code but keep separate records in their
// own state blocks. Shops and popups are opened by writing request words.
constexpr uint32_t kTopBarWords = 96;

// ---- Ids ----
constexpr int32_t kCog = 27826, kFeedback = 27819;
constexpr int32_t kSettingsPopup = 1769, kFeedbackPopup = 2001, kFeedbackQuestionWord = 11, kFeedbackQuestion = 1593;
constexpr int32_t kFeedbackTrigger = 35, kFeedbackEvent = 270;
constexpr int32_t kBarInput = 27781, kBarRoot = 27782, kBarSlider = 27783, kBarStrip = 27784, kBarBackground = 27785;
constexpr int32_t kCoinAnchor = 27786, kGemAnchor = 27801;
constexpr int32_t kProfileButtons[] = {7602, 27837};
constexpr int32_t kProfilePopup = 1741;
constexpr int32_t kAddCoins = 27791, kAddGems = 27806;
constexpr int32_t kShopCoinsSection = 2, kShopGemsSection = 1, kShopTriggerBar = 12;
constexpr int32_t kCoinTexts[] = {27789, 18885}, kGemText = 27804;
constexpr int32_t kCoinIcon = 27798, kCoinIcons[] = {27798, 18886}, kCoinGlows[] = {27800, 18888};
constexpr int32_t kGemIcon = 27813, kGemGlow = 27815;
constexpr int32_t kCounterText = 33077, kCounterIcon = 33078, kCounterGlow = 33080;
constexpr int32_t kCurveSlide = 43;
constexpr float kBarDuration = 0.375f, kPulseDuration = 0.25f, kBarSlideFrom = -200.0f, kBarBackgroundExtra = 138.0f;
constexpr float kCounterTextScale = 0.5f;

// ---- Block words ----
// One counter's record after its displayed value: pending amount, target, last target and
// last shown value (64-bit pairs), the icon's world position, and the pulse.
enum CounterWord : int32_t {
  kCtrPending = 0,
  kCtrTarget = 1,
  kCtrLastTarget = 3,
  // Set to -1 on enter, which no displayed value equals, so the text is written in the first
  // update.
  kCtrLastShown = 5,
  kCtrIconPos = 7,  // x, y, z
  kCtrPulse = 10,
  kCtrPulseDuration = 11,
  kCtrPulseWindow = 12,  // TimeWindow
  // Twelve words before the window plus the nine it occupies.
  kCounterWords = 21,
};
constexpr int32_t kBarCoinCounter = 36, kBarGemCounter = kBarCoinCounter + kCounterWords;  // 36-56, 57-77
static_assert(kBarGemCounter + kCounterWords <= kBarBurstWord);
// 1731: displayed gems 32-33, the counter after them.
constexpr int32_t kGemCounterDisplayed = kBarOwnWords, kGemCounterRecord = kBarOwnWords + 2;

// A 64-bit value may start at an odd word, such as 36 + 3 = 39, where reading through an int64_t
// pointer could be misaligned; memcpy works at any offset.
int64_t Get64(const int32_t* w, int32_t word) {
  int64_t v;
  std::memcpy(&v, w + word, sizeof v);
  return v;
}
void Set64(int32_t* w, int32_t word, int64_t v) { std::memcpy(w + word, &v, sizeof v); }

void Request(int32_t host, int32_t target) { SetWord(host, kHostRequestedPanel, target); }

// The safe-area inset at the canvas top: word 2 of the safe-area record.
float TopInset() {
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  return safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f;
}
// Transforms and placed elements take their position through different setters, so the object's
// type decides.
void SetX(int32_t id, float x) {
  if (tvObj_GetTypeSafe(id) == kObjTransform)
    tvObj_SetPosX(id, x);
  else
    tvPlace_SetX(id, x);
}

// A glow's alpha: the first layer of a layered material, else the image's colour.
void SetGlowAlpha(int32_t id, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  if (tvObj_GetTypeSafe(id) == kObjImage)
    tvObj_SetImageColour(id, (static_cast<uint32_t>(a * 255.0f) << 24) | 0xFFFFFFu);
  else
    tvObj_SetLayerD(id, 0, a);
}

// The scale at which the text would fit its box; 1 when it fits or has no font.
float FittedScale(int32_t id) {
  TextElement e;
  if (!tvTextSys || !tvText_ReadElement(id, &e)) return 1.0f;
  // The flags are set on the local copy, so measuring leaves the object's own fit settings alone.
  e.fit = 1;
  e.shrinkToFit = 1;
  return tvText_LayoutElement(tvTextSys, &e) && e.appliedScale > 0.0f ? e.appliedScale : 1.0f;
}
void SetTextScale(int32_t id, float scale) {
  GuiObject* o = tvGui_Object(id);
  // An unchanged scale returns early, which avoids marking the object as changed for nothing.
  if (!o || o->type != kObjText || tvObj_Field<float>(o, objfield::kTextScale) == scale) return;
  tvObj_SetField<float>(o, objfield::kTextScale, scale);
  tvObj_MarkChanged(id);
}

// ---- One counter ----
// Wallet values below 0 count as 0: the stepper works on unsigned amounts.
uint64_t Amount(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// The displayed value isn't part of this record and isn't reset, so counting goes on from where it
// stood.
void CounterEnter(int32_t* c) {
  SetF(c, kCtrPulseDuration, kPulseDuration);
  SetF(c, kCtrPulse, 0.0f);
  Window(c, kCtrPulseWindow)->force = 1;
  Set64(c, kCtrLastShown, -1);
}

// Target from the wallet and the amount still flying; a rise restarts the pulse. Then the
// displayed value moves once per engine tick of this frame.
void CounterStep(int32_t* c, int32_t* displayedWords, int64_t wallet, int32_t pending) {
  c[kCtrPending] = pending;
  // Kept clear of overflow whatever the wallet and the counters hold.
  const int64_t target = std::clamp<int64_t>(wallet, INT32_MIN, INT64_MAX - INT32_MAX) - pending;
  // With a wallet of 500 and 100 still pending the target is 400; as the pending amount falls to 0
  // it climbs to 500.
  Set64(c, kCtrTarget, target);
  // Compared before the last target is overwritten. While rewards arrive, each rise sets the pulse
  // back to its full length.
  if (target > Get64(c, kCtrLastTarget)) SetF(c, kCtrPulse, F(c, kCtrPulseDuration));
  Set64(c, kCtrLastTarget, target);
  uint64_t shown = Amount(Get64(displayedWords, 0));
  const uint64_t goal = Amount(target);
  // The number of steps is stepTime rounded up: 1.5 gives two, and 0 gives none.
  for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
    // A display above its goal while an amount is pending drops at once: showing 500 with a goal
    // of 400, it goes to 400 and can then count up again. With nothing pending it moves down in
    // steps.
    if (shown > goal && pending > 0)
      shown = goal;
    else
      shown = StepCounterTowards64(shown, goal, 0.05f);
  }
  Set64(displayedWords, 0, static_cast<int64_t>(std::min<uint64_t>(shown, INT64_MAX)));
}

void StoreIconPos(int32_t* c, int32_t icon) {
  Vec3 at{};
  tvObj_GetWorldPos(&at, icon);
  SetF(c, kCtrIconPos, at.x);
  SetF(c, kCtrIconPos + 1, at.y);
  SetF(c, kCtrIconPos + 2, at.z);
}

// Whether the displayed value differs from the one last written (which it then becomes).
bool CounterChanged(int32_t* c, int64_t displayed) {
  // The test also records the value, so ask once per update; a second call with the same value
  // returns false.
  if (Get64(c, kCtrLastShown) == displayed) return false;
  Set64(c, kCtrLastShown, displayed);
  return true;
}

// The pulse steps back toward 0; while its window moves, glows fade and icons swell.
void CounterPulse(int32_t* c, std::span<const int32_t> glows, std::span<const int32_t> icons) {
  TimeWindow* window = Window(c, kCtrPulseWindow);
  // At full progress the icon is 1.5 times its size and the glow opaque; at 0.5 the scale is 1.25,
  // and at 0 the icon is back to normal with no glow.
  if (tvTween_UpdateWindow(window, F(c, kCtrPulse), 0.0f, F(c, kCtrPulseDuration))) {
    const float pulse = window->progress;
    for (int32_t id : glows) SetGlowAlpha(id, pulse);
    for (int32_t id : icons) tvObj_SetScale(id, 1.0f + 0.5f * pulse, 1.0f + 0.5f * pulse, 1.0f);
  }
  // Stepped after the drawing, so a restarted pulse is seen at full strength first.
  SetF(c, kCtrPulse, StepToward(F(c, kCtrPulse), 0.0f));
}

// ---- 1714 ----
void CornerButtonsUpdate() {
  if (Clicked(kCog)) {
    // The settings popup depends on a global value; the feedback button below has no such gate.
    if (GlobalIs(66, 1.0f)) Request(kPopupContainerStateId, kSettingsPopup);
  } else if (Clicked(kFeedback)) {
    Request(kPopupContainerStateId, kFeedbackPopup);
    SetWord(kFeedbackPopup, kFeedbackQuestionWord, kFeedbackQuestion);
    // The trigger type goes into the shared variable before the event is built, as the event's
    // text is read from it.
    tvFeedbackTriggerType = kFeedbackTrigger;
    char body[48];
    std::snprintf(body, sizeof body, "{\"triggerType\":%i}", tvFeedbackTriggerType);
    SendAnalyticsEvent(kFeedbackEvent, "desc", body);
  }
}

void RunFrontEndCornerButtons(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    // As a group it runs its children after its own buttons in the enter and update passes.
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseUpdate) CornerButtonsUpdate();
  tvState_RunChildren(id);
}

// ---- 1715 ----
void CurrencyBarEnter(int32_t* w) {
  // Both words are cleared before FrontBar_Enter, so the bar doesn't inherit an old shown or
  // covered state.
  w[kBarShown] = w[kBarCovered] = 0;
  FrontBar_Enter(w, kBarDuration);
  CounterEnter(w + kBarCoinCounter);
  CounterEnter(w + kBarGemCounter);
}

void CurrencyBarBurst(int32_t* w) {
  const int32_t amount = w[kBarBurstWord];
  // The amount waits in its word until the opening slide has finished, so the coins fly to the
  // icon's resting place.
  if (amount == 0 || reinterpret_cast<const OpenCloseTween*>(w + kBarTween)->state != kTweenOpen) return;
  if (amount > 0) {
    SpawnCoinBurst(tvSettings.canvasWidth * 0.5f, tvSettings.canvasHeight * 0.75f, 0.0f, kCoinIcon, amount, 0,
                   rewardid::kEffectsLayer, 0, 2528, 0);
  } else {
    // A negative amount sets the display back instead of launching coins: with 500 in the wallet
    // and -200 the bar shows 300, then counts up to 500. The result doesn't go below 0.
    Set64(w, kBarDisplayedCoinsWord, std::max<int64_t>(0, std::max<int64_t>(0, tvUser.coins) + amount));
  }
  w[kBarBurstWord] = 0;
}

void CurrencyBarLayout(int32_t* w) {
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kBarScreenSize))) return;
  const float W = tvSettings.canvasWidth, top = TopInset();
  SetX(kBarRoot, W * 0.5f);
  tvPlace_SetY(kBarRoot, top);
  tvPlace_SetWidth(kBarBackground, W);
  tvPlace_SetHeight(kBarBackground, top + kBarBackgroundExtra);
  // The root is lowered by the top inset, so the background is moved back up by it and made that
  // much taller. With an inset of 90 it sits at -90 and is 228 high.
  tvPlace_SetY(kBarBackground, -top);
  tvPlace_SetWidth(kBarStrip, W);
  for (int32_t id : {kCoinAnchor, kGemAnchor}) SetX(id, W * 0.5f);
}

void CurrencyBarButtons() {
  // Section and trigger are written before the shop is requested, and none of the three when the
  // shop's global isn't 1.
  const auto shop = [](int32_t section) {
    if (!GlobalIs(64, 1.0f)) return;
    SetWord(matchoptions::kShopScreen, matchoptions::kShopJump, section);
    SetWord(matchoptions::kShopScreen, matchoptions::kShopTrigger, kShopTriggerBar);
    Request(kScreenHostId, matchoptions::kShopScreen);
  };
  if (Clicked(kProfileButtons[0]) || Clicked(kProfileButtons[1])) {
    if (GlobalIs(67, 1.0f)) Request(kPopupContainerStateId, kProfilePopup);
  } else if (Clicked(kAddCoins)) {
    shop(kShopCoinsSection);
  } else if (Clicked(kAddGems)) {
    shop(kShopGemsSection);
  }
}

// Both counters share one text size: the smaller of their fitted sizes.
void CurrencyBarTexts(int32_t* w) {
  const int64_t coins = Get64(w, kBarDisplayedCoinsWord), gems = Get64(w, kBarDisplayedGemsWord);
  bool changed = false;
  // Both counters are tested separately: joining the tests with a logical or would skip the second
  // one's text and record.
  if (CounterChanged(w + kBarCoinCounter, coins)) {
    for (int32_t id : kCoinTexts) SetObjectTextGrouped(id, coins);
    changed = true;
  }
  if (CounterChanged(w + kBarGemCounter, gems)) {
    SetObjectTextGrouped(kGemText, gems);
    changed = true;
  }
  if (!changed) return;
  const int32_t texts[] = {kCoinTexts[0], kGemText};
  for (int32_t id : texts) {
    // Sizes go back to the base scale before measuring; otherwise an earlier shrink would be
    // measured again and the text would get smaller with each change.
    SetTextScale(id, kCounterTextScale);
    tvObj_RelayoutText(id);
  }
  // If the coins fit at 1 and the gems need 0.8, both get 0.5 * 0.8 = 0.4. The second coin text
  // isn't part of this and keeps its own size.
  const float shared = kCounterTextScale * std::min(FittedScale(texts[0]), FittedScale(texts[1]));
  for (int32_t id : texts) SetTextScale(id, shared);
}

// The burst goes first so that a display set back by it is already in place when the counters
// step. Layout and slide come before the icon positions are stored, and the pulses run after the
// step that may restart them.
void CurrencyBarUpdate(int32_t* w) {
  CurrencyBarBurst(w);
  CurrencyBarLayout(w);
  const int32_t moved = FrontBar_Step(w, kBarInput);
  tvObj_Show(kBarRoot, w[kBarClosed] ? 0.0f : 1.0f);
  if (moved) {
    // Slides the bar down from 200 units above its place; the curve's value is the first argument
    // of this Lerp.
    tvPlace_SetY(kBarSlider, Lerp(tvObj_EvalAnim(kCurveSlide, FrontBar_Progress(w)), kBarSlideFrom, 0.0f));
  }
  CounterStep(w + kBarCoinCounter, w + kBarDisplayedCoinsWord, tvUser.coins, tvRewardCounters.pendingCoins[0]);
  CounterStep(w + kBarGemCounter, w + kBarDisplayedGemsWord, tvUser.gems, tvRewardCounters.pendingGems);
  StoreIconPos(w + kBarCoinCounter, kCoinIcon);
  StoreIconPos(w + kBarGemCounter, kGemIcon);
  CurrencyBarButtons();
  CurrencyBarTexts(w);
  CounterPulse(w + kBarCoinCounter, kCoinGlows, kCoinIcons);
  const int32_t gemGlow[] = {kGemGlow}, gemIcon[] = {kGemIcon};
  CounterPulse(w + kBarGemCounter, gemGlow, gemIcon);
}

void RunCurrencyBar(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTopBarWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) CurrencyBarEnter(w);
  if (HandlerPhase == kPhaseUpdate) CurrencyBarUpdate(w);
}

// ---- 1731 ----
void RunGemCounter(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTopBarWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  int32_t* c = w + kGemCounterRecord;
  if (HandlerPhase == kPhaseEnter) {
    FrontBar_Enter(w, kBarDuration);
    CounterEnter(c);
  }
  if (HandlerPhase != kPhaseUpdate) return;
  // The result isn't used: the counter is updated whether or not the bar moved.
  FrontBar_Step(w, 0);
  // Steps its own displayed value, so it can briefly differ from the gem figure in the currency
  // bar.
  CounterStep(c, w + kGemCounterDisplayed, tvUser.gems, tvRewardCounters.pendingGems);
  StoreIconPos(c, kCounterIcon);
  const int64_t gems = Get64(w, kGemCounterDisplayed);
  if (CounterChanged(c, gems)) SetObjectTextGrouped(kCounterText, gems);
  const int32_t glow[] = {kCounterGlow}, icon[] = {kCounterIcon};
  CounterPulse(c, glow, icon);
}

// Returns the value on screen, which can lag behind the wallet, or 0 when the bar's state isn't
// available.
int64_t DisplayedOfBar(int32_t word) {
  const int32_t* w = tvHandler_StateAtLeast(kCurrencyBarId, kTopBarWords);
  return w ? Get64(w, word) : 0;
}
}  // namespace topbar

int64_t CurrencyBar_DisplayedCoins() { return topbar::DisplayedOfBar(kBarDisplayedCoinsWord); }
int64_t CurrencyBar_DisplayedGems() { return topbar::DisplayedOfBar(kBarDisplayedGemsWord); }

void FrontBars_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kCornerButtonsId, topbar::RunFrontEndCornerButtons, nullptr, topbar::kTopBarWords * 4});
  out.push_back({kCurrencyBarId, topbar::RunCurrencyBar, nullptr, topbar::kTopBarWords * 4});
  out.push_back({kGemCounterId, topbar::RunGemCounter, nullptr, topbar::kTopBarWords * 4});
}
