#include "game/match/quickchat.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/chatitems.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/stateblock.h"
#include "game/match/chatpickers.h"
#include "game/match/hudbars.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
using namespace quickchatid;

constexpr int32_t kCurveSlide = 36, kCurveRise = 37, kCurveGrow = 43;
constexpr float kBarDuration = 0.375f, kPickerDuration = 0.25f, kBubbleDuration = 0.25f;
constexpr float kBarSlideFrom = 330.0f;
// The chat button grows from its bar size to the picker's.
constexpr float kButtonW = 180.0f, kButtonH = 190.0f, kPickerH = 720.0f;
// The touch word of a button: set while a touch is on it or its children.
constexpr int32_t kBtnTouchWord = 37;
// The opponent's phase code while it plays a stored shot back: the bubbles read the slots
// then too.
constexpr int32_t kOpponentReplaying = 106;

OpenCloseTween* Tween(int32_t* w) { return reinterpret_cast<OpenCloseTween*>(w + kHudTween); }
TimeWindow* Window(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kHudWindow); }
ScreenSizeRecord* Screen(int32_t* w) { return reinterpret_cast<ScreenSizeRecord*>(w + kHudScreen); }

float SafeBottom() {
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  return safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
}

// Step 5 of a panel: the window over the tween; its progress when it changed, else -1.
float WindowStep(int32_t* w) {
  const OpenCloseTween* t = Tween(w);
  if (!tvTween_UpdateWindow(Window(w), t->position, 0.0f, t->duration)) return -1.0f;
  return Window(w)->progress;
}

bool ButtonClicked(int32_t button) { return stateblock::Clicked(button); }

// ---- The outgoing slots (843) ----

int32_t* Slots() {
  return tvHandler_StateAtLeast(realtime::kMatchUpdate, realtime::kChatTimeWord + realtime::kSeatStride + 1);
}
int32_t SlotIdWord(int32_t player) { return realtime::kChatIdWord + realtime::kSeatStride * player; }
int32_t SlotTimeWord(int32_t player) { return realtime::kChatTimeWord + realtime::kSeatStride * player; }

// Who sends from this device: the local player online, else whoever's turn it is.
int32_t SenderIndex() {
  const int32_t p = tvMatch.realtimeMatch ? tvMatch.localSeat : tvMatch.currentPlayer;
  return p == 1 ? 1 : 0;
}

void Send(int32_t index) {
  int32_t* s = Slots();
  if (!s) return;
  const int32_t p = SenderIndex();
  s[SlotIdWord(p)] = index + 1;
  s[SlotTimeWord(p)] = kChatSendSteps;
}

// ---- 2350: the button bar ----

void BarUpdate(int32_t* w) {
  ScreenSizeRecord* screen = Screen(w);
  if (tvGui_ScreenSizeChanged(screen)) tvObj_SetPosY(kBarRoot, screen->height - SafeBottom());
  const OpenCloseTween& t = HudPanel_StepTween(w, w[kHudOpen] != 0 && w[kHudHold] == 0 ? 1 : 0, kBarRoot);
  const float p = WindowStep(w);
  if (p >= 0.0f) tvObj_SetPosY(kBarSlide, Lerp(tvObj_EvalAnim(kCurveRise, p), kBarSlideFrom, 0.0f));
  // The chat button toggles the picker while the bar stands open; a bar on its way out
  // takes the picker with it.
  if (t.state == kTweenOpen) {
    if (ButtonClicked(kChatButton)) stateblock::SetWord(kPicker, kHudOpen, stateblock::Word(kPicker, kHudOpen) ? 0 : 1);
  } else {
    stateblock::SetWord(kPicker, kHudOpen, 0);
  }
  HudPanel_ClosingFlag(w, kHudClosing, kChatButton);
}

// ---- 2351: the picker ----

void PickerAnimate(const int32_t* w, float p) {
  const float k = tvObj_EvalAnim(kCurveGrow, p);
  tvObj_SetLayerD(kChatIcon, 0, std::clamp(1.0f - 2.0f * p, 0.0f, 1.0f));
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(255.0f * k), 0, 255));
  for (int32_t frame : {kPhraseFrame, kIconFrame}) SetChildLayerColourARGB(frame, alpha << 24 | 0xFFFFFFu);
  tvPlace_SetWidth(kChatButton, Lerp(k, kButtonW, stateblock::F(w, kPickerWidthWord)));
  tvPlace_SetHeight(kChatButton, Lerp(k, kButtonH, kPickerH));
  tvObj_Show(kGrowCover, p < 1.0f ? 1.0f : 0.0f);
  for (int32_t shown : {kCloseButton, kPhraseFrame, kIconFrame}) tvObj_Show(shown, p > 0.0f ? 1.0f : 0.0f);
}

void PickerUpdate(int32_t id, int32_t* w) {
  ScreenSizeRecord* screen = Screen(w);
  if (tvGui_ScreenSizeChanged(screen)) {
    const float q = std::min(screen->width - 2.0f * tvPlace_Height(kBarHolder), screen->height);
    stateblock::SetF(w, kPickerWidthWord, q);
    tvPlace_SetWidth(chatid::kPhraseView, q);
    tvPlace_SetWidth(chatid::kIconView, q);
    Window(w)->force = 1;
  }
  const int32_t before = Tween(w)->state;
  const OpenCloseTween& t = HudPanel_StepTween(w, w[kHudOpen] != 0 && w[kHudHold] == 0 ? 1 : 0, 0);
  // The content runs from the first opening update until the picker has closed.
  if (t.changed && before == kTweenClosed && t.state != kTweenClosed) tvState_SwitchNow(id, kContent);
  else if (t.changed && t.state == kTweenClosed) tvState_SwitchNow(id, 0);
  const float p = WindowStep(w);
  if (p >= 0.0f) PickerAnimate(w, p);
  HudPanel_ClosingFlag(w, kHudClosing, chatid::kPhraseView);
}

// ---- 2352: the picker's content ----

// A touch down anywhere but on the picker or its button closes the picker.
void CloseOnTouchOutside() {
  const int32_t* tracker = tvHandler_StateAtLeast(kTouchTrackerId, kTrkDownCount + 1);
  if (!tracker || tracker[kTrkDownCount] == 0) return;
  for (int32_t inside : {chatid::kPhraseView, kChatButton}) {
    const int32_t* b = tvHandler_StateAtLeast(inside, kBtnTouchWord + 1);
    if (b && b[kBtnTouchWord] != 0) return;
  }
  stateblock::SetWord(kPicker, kHudOpen, 0);
}

// The cell chosen in a grid (the clicked child's radio value of its list), -1 none; a value
// past the grid's items counts as none.
int32_t Chosen(int32_t list, int32_t count) {
  const int32_t* b = tvHandler_StateAtLeast(list, kBtnClickedValue + 1);
  const int32_t v = b ? b[kBtnClickedValue] : -1;
  return v >= 0 && v < count ? v : -1;
}

void ContentUpdate() {
  if (ButtonClicked(kCloseButton)) {
    stateblock::SetWord(kPicker, kHudOpen, 0);
    CloseOnTouchOutside();
    return;
  }
  const int32_t phrases = ChatItems_PhraseCount();
  int32_t index = -1;
  if (const int32_t icon = Chosen(chatid::kIconList, ChatItems_IconCount()); icon >= 0) index = phrases + icon;
  else if (const int32_t phrase = Chosen(chatid::kPhraseList, phrases); phrase >= 0) index = phrase;
  if (index < 0) {
    CloseOnTouchOutside();
    return;
  }
  Send(index);
  stateblock::SetWord(kPicker, kHudOpen, 0);
}

// ---- 2380, 2381: the bubbles ----

// One log line per match for messages that are none of ours: the bubbles run beside the
// match and forget the line while no match runs.
bool g_unknownLogged = false;

int32_t BubbleOffset(int32_t id) { return id == kRightBubble ? kBubbleStride : 0; }

// The slot a bubble shows: the left bubble the first player's, unless the result flow runs
// for a local second player, who then sees their own message on the left.
int32_t BubbleSlot(int32_t id) {
  const int32_t s = tvState_IsActive(kMatchResult) && tvMatch.localSeat == 1 ? 1 : 0;
  return id == kRightBubble ? 1 - s : s;
}

// Shows message n; false (bubble left closed) for a number the chat lookup does not hold.
bool BubbleShow(int32_t offset, int32_t n) {
  if (n < 1 || n > kChatMessageLast) {
    if (!g_unknownLogged) tvLog_Printf("chat: message %d is none of ours, its bubble stays closed", n);
    g_unknownLogged = true;
    return false;
  }
  const ChatItemShown shown = ChatItems_Message(n);
  if (shown.iconPath) {
    tvObj_SetImage(kBubbleIcon + offset, tvTex_FindByName(shown.iconPath));
    tvObj_Show(kTextBubble + offset, 0.0f);
    tvObj_Show(kIconBubble + offset, 1.0f);
    return true;
  }
  if (shown.textId < 0) return false;
  tvObj_SetTextC(kBubbleText + offset, tvGameText(shown.textId));
  tvObj_Show(kTextBubble + offset, 1.0f);
  tvObj_Show(kIconBubble + offset, 0.0f);
  return true;
}

int32_t FrameSteps() { return std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps); }

void BubbleUpdate(int32_t id, int32_t* w) {
  if (!tvState_IsActive(matchid::kMatchContainer)) g_unknownLogged = false;
  const int32_t offset = BubbleOffset(id), slot = BubbleSlot(id);
  const int32_t target = stateblock::F(w, kBubbleTimerWord) > 0.0f && w[kHudHold] == 0 ? 1 : 0;
  int32_t* s = Slots();
  // Slots from the opponent: a send time outside 0..20 reads clamped.
  const bool read = !tvState_IsActive(kInHoleUpdate) || tvRoomResume.opponentPhase == kOpponentReplaying;
  if (s && read) {
    const int32_t n = s[SlotIdWord(slot)];
    const int32_t sent = std::clamp(s[SlotTimeWord(slot)], 0, kChatSendSteps);
    if (n != w[kBubbleTakenWord] || sent > w[kBubbleSentWord]) {
      w[kBubbleTakenWord] = n;
      w[kBubbleSentWord] = sent;
      if (n != 0 && BubbleShow(offset, n)) {
        Tween(w)->state = kTweenClosed;
        stateblock::SetF(w, kBubbleTimerWord, kBubbleSeconds);
      }
    }
  }
  ScreenSizeRecord* screen = Screen(w);
  if (tvGui_ScreenSizeChanged(screen))
    tvObj_SetPosX(kBubbleRoot + offset, id == kRightBubble ? screen->width * 0.5f : -screen->width * 0.5f);
  HudPanel_StepTween(w, target, 0);
  const float p = WindowStep(w);
  if (p >= 0.0f) {
    const float k = tvObj_EvalAnim(kCurveSlide, p);
    tvObj_SetScaleX(kBubbleScaled + offset, k);
    tvObj_SetScaleY(kBubbleScaled + offset, k);
    tvObj_Show(kBubbleRoot + offset, p > 0.0f ? 1.0f : 0.0f);
  }
  // The sender's device counts its slot down; online, the sync keeps the other's.
  if (s) {
    const bool owner = !tvMatch.realtimeMatch ||
                       (tvMatch.localSeat == slot && s[realtime::kMirrorWord] == 0);
    int32_t sent = std::clamp(s[SlotTimeWord(slot)], 0, kChatSendSteps);
    if (owner) {
      sent = std::max(0, sent - FrameSteps());
      s[SlotTimeWord(slot)] = sent;
      if (sent == 0) s[SlotIdWord(slot)] = 0;
    }
    w[kBubbleSentWord] = sent;
  }
  stateblock::SetF(w, kBubbleTimerWord, StepToward(stateblock::F(w, kBubbleTimerWord), 0.0f));
  w[kHudClosing] = Tween(w)->state == kTweenClosing ? 1 : 0;
}

// ---- The handlers ----

int32_t* Enter(int32_t words) { return tvHandler_StateAtLeast(tvHandler_CurrentId(), static_cast<uint32_t>(words)); }

void PanelEnter(int32_t* w, float duration) {
  Window(w)->force = 1;
  Tween(w)->duration = duration;
}

}  // namespace

void UpdateQuickChatButton(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Enter(kQuickChatWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) PanelEnter(w, kBarDuration);
  else if (HandlerPhase == kPhaseUpdate) BarUpdate(w);
}

void UpdateQuickChatPicker(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Enter(kQuickChatWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) PanelEnter(w, kPickerDuration);
  else if (HandlerPhase == kPhaseUpdate) PickerUpdate(id, w);
  tvState_RunChildren(id);
}

void RunQuickChatContent(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseExit) {
    const int32_t delta = HandlerPhase == kPhaseEnter ? 1 : -1;
    for (int32_t panel : kHeldPanels) stateblock::AddWord(panel, kHudHold, delta);
  } else if (HandlerPhase == kPhaseUpdate) {
    ContentUpdate();
  }
  tvHandler_CallById(chatid::kPhraseGridState);
  tvHandler_CallById(chatid::kIconStripState);
  tvState_RunChildren(id);
}

void UpdateChatBubble(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Enter(kQuickChatWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) {
    PanelEnter(w, kBubbleDuration);
    g_unknownLogged = false;
  } else if (HandlerPhase == kPhaseUpdate) {
    BubbleUpdate(id, w);
  }
}

void QuickChatStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kBar, UpdateQuickChatButton, nullptr, kQuickChatWords * 4});
  out.push_back({kPicker, UpdateQuickChatPicker, nullptr, kQuickChatWords * 4});
  out.push_back({kContent, RunQuickChatContent, nullptr, 10 * 4});
  for (int32_t id : {kLeftBubble, kRightBubble}) out.push_back({id, UpdateChatBubble, nullptr, kQuickChatWords * 4});
}
