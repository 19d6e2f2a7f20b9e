/*
 * Drives the HUD's panels from a table: each row in kRows is registered as a handler whose
 * parameter is the row itself, and one runner carries it through its phases. An update asks the
 * row's hook first, decides open or closed from the request, hold and condition words, places the
 * root, steps the tween, moves the objects and then calls the hook again with what changed. Rows
 * with an inner state also run their children, followed by one more hook call. Other code steers a
 * panel by writing its open and hold words, found through HudPanel_Words. Two group states and the
 * screen-recording prompt are registered beside the rows.
 */
#include "game/match/hudpanels.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/match/balllists.h"
#include "game/match/hudbars.h"
#include "game/match/matchwords.h"
#include "game/match/puttsettings.h"
#include "game/match/spinbag.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {
using namespace hudpanel;

constexpr float kPanelDuration = 0.375f;
// Scale at curve value 0 for the motions that slide and scale together; at value 0.5 the scale is
// 0.625.
constexpr float kScaleFrom = 0.25f;

// Each query may stay null: no unread query counts as 0 unread, no idle query means no reconnect,
// and no consent query sends the chat button to the pop-up.
int32_t (*gUnreadQuery)() = nullptr;
int32_t (*gChatIdleQuery)() = nullptr;
int32_t (*gChatConsentQuery)() = nullptr;

// Layouts keep the tween at different words, so the row's layout has to supply the offset.
OpenCloseTween* Tween(int32_t* w, const HudPanelLayout& l) { return reinterpret_cast<OpenCloseTween*>(w + l.tween); }

// Steps 3-4: the tween by the frame's time; the root shows while it is not closed.
void StepTween(OpenCloseTween* t, int32_t target, int32_t root) {
  // The tween's own fields go back in, so state, position and progress carry over from one update
  // to the next.
  tvTween_InitOpenClose(t, target, t->state, t->changed, t->position, t->duration, t->progress, t->force);
  if (t->changed && root > 0) tvObj_Show(root, t->state != kTweenClosed ? 1.0f : 0.0f);
}

// Step 6: the closing flag; its change moves the button's disable word by one, so the
// button is disabled from the first closing update until closed.
void ClosingFlag(const OpenCloseTween& t, int32_t* flag, int32_t button) {
  // The disable word works as a count. Entering the closing state adds one and leaving it, whether
  // closed or reopened, takes one off, so two panels that disable the same button, as the spin
  // button panel and hole banner do, can overlap without freeing it early.
  const int32_t closing = t.state == kTweenClosing ? 1 : 0;
  if (closing == *flag) return;
  *flag = closing;
  if (button > 0)
    if (int32_t* b = tvButton_Words(button)) b[kBtnDisabled] += tvCalc_FlagToSign(closing);
}
TimeWindow* PanelWindow(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }
float PanelF(const int32_t* w, int32_t word) { return stateblock::F(w, word); }

// The tween state of another HUD panel by its row; 0 for a panel without a block.
int32_t TweenStateOf(int32_t id) {
  // A tween's first word is its target and the second its state, hence the + 1. The check on -1
  // keeps an unknown id from being read as word 0.
  const HudPanelWords words = HudPanel_Words(id);
  return words.tween >= 0 ? stateblock::Word(id, words.tween + 1) : 0;
}

// The two canvas-bottom places ignore the bottom inset: with height 1000 and inset 40 they put the
// root at 1000, the plain bottom places at 960. kNone leaves the root where it is.
void Place(const HudPanelRow& r, const HudScreen& s) {
  if (r.root <= 0) return;
  switch (r.place) {
    case HudPlace::kNone: return;
    case HudPlace::kRightTop: tvObj_SetPosX(r.root, s.width), tvObj_SetPosY(r.root, s.top); return;
    case HudPlace::kRightBottom: tvObj_SetPosX(r.root, s.width), tvObj_SetPosY(r.root, s.height - s.bottom); return;
    case HudPlace::kCentreBottom:
      tvObj_SetPosX(r.root, s.width * 0.5f), tvObj_SetPosY(r.root, s.height - s.bottom);
      return;
    case HudPlace::kRightCanvasBottom: tvObj_SetPosX(r.root, s.width), tvObj_SetPosY(r.root, s.height); return;
    case HudPlace::kCentreCanvasBottom:
      tvObj_SetPosX(r.root, s.width * 0.5f), tvObj_SetPosY(r.root, s.height);
      return;
  }
}

// The moving list ends at the first id that is not positive. v is the curve's value: at 0 an
// object stands at the row's from offset, at 1 on its place, so a slide from 330 is at 247.5 when
// v is 0.25.
void Move(const HudPanelRow& r, float v) {
  for (int32_t id : r.moving) {
    if (id <= 0) break;
    switch (r.motion) {
      case HudMotion::kNone: return;
      case HudMotion::kSlideX: tvObj_SetPosX(id, Lerp(v, r.from, 0.0f)); break;
      case HudMotion::kSlideY: tvObj_SetPosY(id, Lerp(v, r.from, 0.0f)); break;
      case HudMotion::kScaleSlideX:
      case HudMotion::kScaleSlideY: {
        const float s = Lerp(v, kScaleFrom, 1.0f);
        tvObj_SetScale(id, s, s, 1.0f);
        if (r.motion == HudMotion::kScaleSlideX) tvObj_SetPosX(id, Lerp(v, r.from, 0.0f));
        else tvObj_SetPosY(id, Lerp(v, r.from, 0.0f));
        break;
      }
      // Plain scaling uses v directly and ignores from, so the object has no size at v 0.
      case HudMotion::kScale: tvObj_SetScale(id, v, v, 1.0f); break;
    }
  }
}

// The hook comes last, so it sees the row's defaults already stored and can replace them.
void Enter(const HudPanelRow& r, int32_t* w) {
  const HudPanelLayout& l = r.layout;
  PanelWindow(w, l.window)->force = 1;
  Tween(w, l)->duration = r.duration;
  if (r.enterText > 0) tvObj_SetTextCIfChanged(r.enterText, tvGameText(r.enterTextId));
  if (r.hook) r.hook(r, w, HudStage::kEnter, HudPass{});
}

HudPass Update(const HudPanelRow& r, int32_t* w) {
  const HudPanelLayout& l = r.layout;
  HudPass pass;
  // This call comes before the target is decided, so a request, delay or duration the hook changes
  // counts in the same update.
  if (r.hook) r.hook(r, w, HudStage::kBeforeUpdate, pass);
  // 1. The target.
  const bool free = w[l.open] != 0 && w[l.hold] == 0 && (!r.condition || r.condition(w));
  // 2. Placement when the canvas changed.
  if (l.screen >= 0) {
    auto* record = reinterpret_cast<ScreenSizeRecord*>(w + l.screen);
    if (tvGui_ScreenSizeChanged(record)) {
      pass.screenChanged = true;
      pass.screen = HudPanel_Screen(record->width, record->height);
      Place(r, pass.screen);
    } else {
      // The screen is filled in even when nothing changed, because the view shift needs it on each
      // update. Rows without a screen record leave it at its defaults.
      pass.screen = HudPanel_Screen(record->width, record->height);
    }
  }
  // 3. The tween by the frame's time.
  OpenCloseTween* t = Tween(w, l);
  // Both values must be saved before the step overwrites them; the inner state's switching and the
  // drawer's hook depend on the old ones.
  pass.previousState = t->state;
  pass.previousTarget = t->target;
  // 4. The root follows it.
  StepTween(t, free ? 1 : 0, r.root);
  pass.tweenChanged = t->changed != 0;
  // 5. The window over the tween position.
  TimeWindow* win = PanelWindow(w, l.window);
  // A row window of 0 means the whole tween. The top bar's 0.375 within a 0.5 tween ends its slide
  // 0.125 before the tween is done.
  const float length = r.window > 0.0f ? r.window : t->duration;
  if (tvTween_UpdateWindow(win, t->position, 0.0f, length)) {
    pass.windowChanged = true;
    // Curve 0 means no curve: the hook and the motion then get the window's raw progress.
    pass.value = r.curve > 0 ? tvObj_EvalAnim(r.curve, win->progress) : win->progress;
    Move(r, pass.value);
  }
  // 6. The closing flag; its change moves the opening button's disable word by one.
  ClosingFlag(*t, w + l.closing, r.disableButton);
  // A container's inner state comes in on the first opening update and goes once closed.
  if (r.inner > 0 && pass.tweenChanged) {
    // The inner state stays in while the panel is closing, so its content remains until the tween
    // has fully closed.
    if (pass.previousState == kTweenClosed && t->state != kTweenClosed) tvState_SwitchNow(r.id, r.inner);
    else if (t->state == kTweenClosed && pass.previousState != kTweenClosed) tvState_SwitchNow(r.id, 0);
  }
  if (r.hook) r.hook(r, w, HudStage::kUpdate, pass);
  return pass;
}

// ---- Hooks ----

bool SecondPromptClosed(const int32_t*) { return TweenStateOf(hud::kPanel2278) == kTweenClosed; }
// The two prompts shut each other out: the condition is part of the target, so one that is
// requested while the other is showing waits until that one has finished closing, then opens by
// itself.
bool FirstPromptClosed(const int32_t*) { return TweenStateOf(hud::kPanel2277) == kTweenClosed; }

// The chat button panel: the unread badge and the chat button.
void ChatButtonHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass&) {
  if (stage == HudStage::kEnter) {
    // No real count equals -1, so the first update with the panel open always writes the badge.
    w[kChatShownCountWord] = -1;
    return;
  }
  if (stage != HudStage::kUpdate) return;
  if (Tween(w, r.layout)->state != kTweenClosed) {
    const int32_t unread = gUnreadQuery ? gUnreadQuery() : 0;
    tvObj_Show(kChatBadge, unread > 0 && tvServiceNotices.chatDisabled == 0 ? 1.0f : 0.0f);
    // The text is rebuilt only when the count changes, while the badge's visibility is refreshed
    // on each update because the chat notice can change on its own.
    if (unread != w[kChatShownCountWord]) {
      w[kChatShownCountWord] = unread;
      if (unread > 0) {
        char text[16];
        // 99 is shown as "99", 100 and above as "99+".
        if (unread < 100) tvStr_Format(std::span<char>(text), "%i", unread);
        else tvStr_Format(std::span<char>(text), "%s", "99+");
        tvObj_SetTextCIfChanged(kChatBadgeText, text);
      }
    }
  }
  if (!stateblock::Clicked(kChatButton)) return;
  const HudPanelWords chat = HudPanel_Words(kClanChatContainer);
  // This word is the tween's target, not its state, so a click while the chat is still opening
  // closes it and one while it is closing can open it again.
  if (stateblock::Word(kClanChatContainer, chat.tween) != 0) {
    stateblock::SetWord(kClanChatContainer, chat.open, 0);
  } else if (gChatConsentQuery && gChatConsentQuery() != 0) {
    stateblock::SetWord(kClanChatContainer, chat.open, 1);
  } else {
    // The pop-up's word is written before the request, so it is in place when the pop-up starts.
    stateblock::SetWord(kClanChatPopup, kClanChatPopupWord, 2);
    stateblock::RequestPopup(kClanChatPopup);
  }
}

// The clan chat container: the body's typed text starts empty; the panel rises with the
// window and above the keyboard; an idle chat reconnects while the match flow allows it.
void ChatContainerHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass&) {
  if (stage == HudStage::kEnter) {
    // If the body has no block of that length, the clearing is skipped.
    if (int32_t* body = tvHandler_StateAtLeast(kChatBody, kChatBodyTyped + kChatBodyTypedBytes / 4))
      std::memset(body + kChatBodyTyped, 0, kChatBodyTypedBytes);
    w[kChatLiftMark] = -1;
    return;
  }
  if (stage != HudStage::kUpdate) return;
  const OpenCloseTween* t = Tween(w, r.layout);
  if (t->state == kTweenClosed) {
    // The lift is read as a float and its target as an integer; zero bits mean 0 in both. The next
    // opening therefore rises from 0 again.
    w[kChatLift] = w[kChatLiftTarget] = 0;
  } else {
    // Only the bottom inset is used from this record, so the width and height passed in do not
    // matter.
    const HudScreen s = HudPanel_Screen(0.0f, 0.0f);
    // Up is negative. With an inset of 34, a keyboard of 300.4 and a panel height of 400, the
    // target would be -734.
    const float target = std::round(-s.bottom - KeyboardHeight() - kChatPanelHeight);
    w[kChatLiftTarget] = static_cast<int32_t>(target);
    float lift = PanelF(w, kChatLift);
    // The lift follows once per whole step of frame time, so a step time of 2.9 follows twice. The
    // upper clamp bounds the loop after a long frame.
    for (int32_t i = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 0, kMaxSteps); i > 0; --i)
      lift = FollowWithDeadZone(lift, target, 0.125f, 0.1f);
    stateblock::SetF(w, kChatLift, lift);
    const float v = tvObj_EvalAnim(r.curve, PanelWindow(w, r.layout.window)->progress);
    // The window's curve and the keyboard's lift are multiplied, and the position is set on each
    // update because the keyboard can move after the window has finished.
    tvObj_SetPosY(kChatRising, v * lift);
  }
  // This check stands outside the branches above, so it also runs while the chat panel is closed.
  if (gChatIdleQuery && gChatIdleQuery() != 0 && stateblock::Word(kMatchFlowState, kMatchFlowChatWord) == 2)
    tvHandler_CallById(kChatReconnect);
}

// The shot-view panel's indicators while it is not closed.
void ShotViewHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass&) {
  if (stage == HudStage::kEnter) {
    tvObj_SetTextCIfChanged(kShotViewClear, "");
    return;
  }
  if (stage != HudStage::kUpdate || Tween(w, r.layout)->state == kTweenClosed) return;
  const int32_t* b = tvButton_Words(kShotViewButton);
  // A button without words counts as off.
  const bool on = b && b[kShotViewButtonWord] != 0;
  const float global = stateblock::Global(kShotViewGlobal);
  const float limit = static_cast<float>(stateblock::Word(kShotViewLimitRecord, kShotViewLimitWord));
  tvObj_Show(kShotViewOff, on ? 0.0f : 1.0f);
  // A value equal to the limit belongs to the lower indicator: 5 against a limit of 5 shows below,
  // not above.
  tvObj_Show(kShotViewAbove, on && global > limit ? 1.0f : 0.0f);
  tvObj_Show(kShotViewBelow, on && global <= limit ? 1.0f : 0.0f);
}

// The 3D view shift: the view of 339 moves aside as the panel opens, every update.
void ViewShiftHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  if (stage != HudStage::kUpdate) return;
  const int32_t* setup = tvHandler_StateAtLeast(kViewShiftSetup, 1);
  // The first setup word is the view to shift and must be positive. Both canvas sizes are divisors
  // further down, so a canvas without size ends here.
  if (!setup || setup[0] <= 0 || pass.screen.width <= 0.0f || pass.screen.height <= 0.0f) return;
  const HudScreen& s = pass.screen;
  // Pixels from the canvas centre become fractions of half the canvas. With width 1000, sx is
  // -396, so x goes from -1.192 closed to -0.792 open. With height 1600 and top inset 40, y is
  // 0.3625.
  const float sx = 104.0f - s.width * 0.5f;
  const float p = tvObj_EvalAnim(r.curve, PanelWindow(w, r.layout.window)->progress);
  const float x = Lerp(p, sx - 200.0f, sx) * 2.0f / s.width;
  const float y = ((s.height * 0.5f - 470.0f) - s.top) * 2.0f / s.height;
  tvView_SetLensShift(static_cast<uint32_t>(setup[0]), x, y);
}

// The one-shot pulse: 0.75 s whatever the enter set, then closed with its request.
void PulseHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  OpenCloseTween* t = Tween(w, r.layout);
  if (stage == HudStage::kBeforeUpdate) {
    // Set before each step, since enter stores the row's 0.5 and the fade window below is measured
    // against the pulse's own length.
    t->duration = kPulseDuration;
    return;
  }
  if (stage == HudStage::kEnter) {
    PanelWindow(w, kPulseWindow2)->force = 1;
    return;
  }
  if (stage != HudStage::kUpdate) return;
  if (pass.windowChanged) {
    // Grows from half size to full size; progress 0.5 gives 0.75.
    const float s = 0.5f + 0.5f * PanelWindow(w, r.layout.window)->progress;
    tvObj_SetScale(kPulseRoot, s, s, 1.0f);
  }
  TimeWindow* fade = PanelWindow(w, kPulseWindow2);
  // The fade starts part way through and ends with the pulse, so the object is still growing as it
  // turns transparent.
  if (tvTween_UpdateWindow(fade, t->position, kPulseFadeStart, kPulseDuration - kPulseFadeStart)) {
    // The clamp keeps the value in one byte before it is shifted into the top of the colour.
    // Progress 0.25 gives 191, so the colour is 0xBFFFFFFF: white at three quarters opacity.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp((1.0f - fade->progress) * 255.0f, 0.0f, 255.0f));
    SetChildLayerColourARGB(kPulseRoot, alpha << 24 | 0xFFFFFFu);
  }
  // Reaching the full position ends the pulse. The request is cleared together with the state;
  // left set, it would make the next update's target 1 again.
  if (t->state != kTweenClosed && t->position >= t->duration) {
    t->state = kTweenClosed;
    w[r.layout.open] = 0;
    // What step 4 does on a closing change: the tween is closed here, not by its step.
    tvObj_Show(kPulseRoot, 0.0f);
  }
}

// The player markers: the delay runs out before they open; while open each player in play
// has a marker at the ball that keeps its size on screen and faces the camera.
bool MarkersDelayDone(const int32_t* w) { return PanelF(w, kMarkersDelayWord) == 0.0f; }

void MarkersPlace(float v) {
  const int32_t camera = stateblock::Word(kCameraSetup, kCameraSetupObject);
  // The word holds a float's bits, so it is reinterpreted rather than converted.
  const float reference = std::bit_cast<float>(stateblock::Word(kCameraSetup, kCameraSetupReference));
  Vec3 eye{};
  float euler[9] = {};
  if (camera > 0) {
    tvObj_GetWorldPos(&eye, camera);
    Mat44 m{};
    tvObj_GetWorldMatrix(&m, camera);
    tvCalc_AxesToEuler(euler, m);
  }
  const int32_t players = tvMatchPlayers[0].playerCount;
  int32_t i = 0;
  // Children pair with player records by order: the first child belongs to record 0. Children
  // beyond the player count or the record array are hidden.
  for (int32_t child = tvObj_GetFirstChild(kMarkerRoot); child > 0; child = tvObj_GetNextSibling(child), ++i) {
    // A player is in play after a stroke on this hole or while it is their turn, so the current
    // player has a marker before the first shot.
    const bool inPlay = i < players && i < static_cast<int32_t>(std::size(tvMatchPlayers)) &&
                        (tvMatchPlayers[i].holeStrokes != 0 || i == tvMatch.currentPlayer);
    if (!inPlay) {
      tvObj_Show(child, 0.0f);
      continue;
    }
    const MatchPlayerRecord& p = tvMatchPlayers[i];
    const float px = MatchFinite(p.position[0]), py = MatchFinite(p.position[1]), pz = MatchFinite(p.position[2]);
    tvObj_Show(child, 1.0f);
    // The marker itself carries the opening scale and its first child the distance scale, so the
    // two multiply without overwriting each other.
    tvObj_SetScale(child, v, v, 1.0f);
    tvObj_SetPosition(child, px, py, pz);
    const int32_t face = tvObj_GetFirstChild(child);
    if (face <= 0) continue;
    const float dx = px - eye.x, dy = py - eye.y, dz = pz - eye.z;
    // A reference that is zero, negative or not finite gives ratio 0 instead of a division by it.
    const float ratio = std::isfinite(reference) && reference > 0.0f ? std::sqrt(dx * dx + dy * dy + dz * dz) / reference : 0.0f;
    // The scale grows with distance to offset perspective: at the reference distance it is 1, at
    // half of it 0.500625. The small floor keeps the scale above 0 at ratio 0.
    const float s = Lerp(ratio, 0.00125f, 1.0f);
    tvObj_SetScale(face, s, s, 1.0f);
    // Taking over the camera's own rotation keeps the face parallel to the screen.
    tvObj_SetRotation(face, euler[0], euler[1], euler[2]);
  }
}

void MarkersHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  if (stage == HudStage::kBeforeUpdate) {
    const float delay = PanelF(w, kMarkersDelayWord);
    // The clamp makes the delay end at exactly 0, which the row's condition tests by equality:
    // 0.01 left minus a frame of 0.016 gives 0, not -0.006.
    stateblock::SetF(w, kMarkersDelayWord, std::max(0.0f, delay - MatchFrameTime()));
    return;
  }
  if (stage != HudStage::kUpdate) return;
  const OpenCloseTween* t = Tween(w, r.layout);
  if (t->state != kTweenClosed) {
    // Placed on each update, not just when the window moves, because the camera and the balls keep
    // moving after the opening.
    MarkersPlace(tvObj_EvalAnim(r.curve, PanelWindow(w, r.layout.window)->progress));
  } else if (pass.tweenChanged) {
    // This row has no root to hide, so the markers are hidden one by one on the update that closes
    // them.
    for (int32_t c = tvObj_GetFirstChild(kMarkerRoot); c > 0; c = tvObj_GetNextSibling(c)) tvObj_Show(c, 0.0f);
  }
}

// ---- Container hooks: the ball drawer's labels and layout, the spin and bag panels' own
// steps (balllists.cpp, spinbag.cpp) ----

void DrawerContainerHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  if (stage == HudStage::kEnter) BallDrawerContainer_Step(w, kPhaseEnter, Tween(w, r.layout)->target);
  // The step has already overwritten the tween's target, so the drawer gets the one from before
  // it, for comparison with the current one.
  if (stage == HudStage::kUpdate) BallDrawerContainer_Step(w, kPhaseUpdate, pass.previousTarget);
}

// The request is settled before the target is decided, placement follows a canvas change, and the
// look is applied after the children have run, so it has the last word on objects they also write.
// The row itself names no place or motion.
void SpinContainerHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  switch (stage) {
    case HudStage::kEnter:
      SpinContainer_Enter(w);
      SpinContainer_GrowOffset(w);
      return;
    case HudStage::kBeforeUpdate:
      SpinContainer_BeforeChildren(w);
      SpinContainer_OpenRequest(w);
      return;
    case HudStage::kUpdate:
      if (pass.screenChanged) SpinContainer_Place(w, pass.screen.width, pass.screen.height, pass.screen.bottom);
      return;
    case HudStage::kAfterChildren: {
      const float progress = PanelWindow(w, r.layout.window)->progress;
      SpinContainer_Look(w, Tween(w, r.layout)->state, pass.tweenChanged, tvObj_EvalAnim(r.curve, progress), progress);
      return;
    }
    case HudStage::kExit: return;
  }
}

void BagContainerHook(const HudPanelRow&, int32_t* w, HudStage stage, const HudPass&) {
  // Made before the target is decided, so the bag panel reacts in the same update.
  if (stage == HudStage::kBeforeUpdate) BagContainer_OpenRequest(w);
}

// ---- The rows ----

constexpr float kSlide = 200.0f, kBottomSlide = 330.0f, kShareSlide = 650.0f;
constexpr int32_t kCurveSlide = 36, kCurveRise = 37, kCurveGrow = 39, kCurveFade = 43;
constexpr uint16_t kPanelWords = kHudPanelWords;

// A row's word count must cover the highest word its layout and hook use; the low layout gets by
// with 29 or 30. Zero switches a column off: no root to show, no button to disable, no inner state
// to run, no text to set, and for window the tween's full length. The table must stay in static
// storage, since the registered handlers point into it.
const HudPanelRow kRows[] = {
    // id, layout, root, place, duration, window, curve, motion, moving, from, condition, button, inner, text, hook, words
    {hud::kTopBar, kHudTopBarLayout, hudid::kTopBar, HudPlace::kNone, 0.5f, 0.375f, kCurveSlide, HudMotion::kSlideY,
     {hudid::kBarSlide, hudid::kChatSlide}, -200.0f, nullptr, 0, 0, 0, 0, HudTopBarHook, kTopBarWords},
    {hud::kSpinButtonPanel, kHudPanelLayout, 5531, HudPlace::kRightTop, kPanelDuration, 0, kCurveSlide, HudMotion::kSlideX,
     {5534}, kSlide, nullptr, hudid::kSpinButton, 0, 5538, 1493, nullptr, kPanelWords},
    {hud::kHoleBanner, kHudPanelLayout, hudid::kBanner, HudPlace::kRightTop, kPanelDuration, 0, kCurveSlide,
     HudMotion::kSlideX, {hudid::kBannerSlide}, kSlide, nullptr, hudid::kSpinButton, 0, hudid::kBannerText,
     hudid::kBannerGameText, HudHoleBannerHook, kPanelWords},
    {hud::kBallListContainer, kHudLowLayout, 0, HudPlace::kNone, kPanelDuration, 0, kCurveFade, HudMotion::kScale,
     {4617}, 0, nullptr, 0, 2259, 0, 0, nullptr, 29},
    {hud::kBallDrawerContainer, kHudLowLayout, 0, HudPlace::kNone, kPanelDuration, 0, 0, HudMotion::kNone, {}, 0,
     nullptr, 0, 2263, 0, 0, DrawerContainerHook, 30},
    {hud::kSpinContainer, kHudPanelLayout, 3636, HudPlace::kNone, kPanelDuration, 0, kCurveFade,
     HudMotion::kNone, {}, 0, nullptr, 0, 2268, 0, 0, SpinContainerHook, hud::kSpinContainerWords},
    {hud::kBagContainer, kHudPanelLayout, 5205, HudPlace::kCentreBottom, kPanelDuration, 0, kCurveFade,
     HudMotion::kScale, {5208}, 0, nullptr, 0, 2270, 0, 0, BagContainerHook, kPanelWords},
    {kClanChatContainer, kHudPanelLayout, kChatRoot, HudPlace::kCentreCanvasBottom, kPanelDuration, 0, kCurveFade,
     HudMotion::kNone, {}, 0, nullptr, kChatField, kChatBody, 0, 0, ChatContainerHook, kChatContainerWords},
    {kChatButtonPanel, kHudPanelLayout, 6143, HudPlace::kRightBottom, kPanelDuration, 0, kCurveRise, HudMotion::kSlideY,
     {6145}, kBottomSlide, nullptr, kChatButton, 0, 0, 0, ChatButtonHook, kChatButtonWords},
    {hud::kPanel2277, kHudPanelLayout, 3122, HudPlace::kCentreBottom, kPanelDuration, 0, kCurveRise,
     HudMotion::kSlideY, {3124}, kBottomSlide, SecondPromptClosed, 3126, 0, 3131, 756, nullptr, kPanelWords},
    {hud::kPanel2278, kHudPanelLayout, 3132, HudPlace::kCentreBottom, kPanelDuration, 0, kCurveRise,
     HudMotion::kSlideY, {3134}, kBottomSlide, FirstPromptClosed, 3136, 0, 3141, 755, nullptr, kPanelWords},
    {kShotViewPanel, kHudPanelLayout, 3142, HudPlace::kCentreBottom, kPanelDuration, 0, kCurveRise, HudMotion::kSlideY,
     {3144}, kBottomSlide, nullptr, kShotViewButton, 0, 3152, 602, ShotViewHook, kPanelWords},
    {kRecordPanel, kHudPanelLayout, 3154, HudPlace::kRightCanvasBottom, kPanelDuration, 0, kCurveSlide,
     HudMotion::kScaleSlideY, {3156}, kSlide, nullptr, 3157, 0, 3164, 599, nullptr, kPanelWords},
    {kRecordContainer, kHudPanelLayout, 3165, HudPlace::kRightCanvasBottom, kPanelDuration, 0, kCurveSlide,
     HudMotion::kScaleSlideY, {3167}, kSlide, nullptr, 0, kRecordPrompt, 0, 0, nullptr, kPanelWords},
    {kViewShift, kHudPanelLayout, 38110, HudPlace::kNone, kPanelDuration, 0, kCurveSlide, HudMotion::kNone, {}, 0,
     nullptr, 0, 0, 38125, 33, ViewShiftHook, kPanelWords},
    {kPulse, kHudPanelLayout, kPulseRoot, HudPlace::kNone, 0.5f, 0, 0, HudMotion::kNone, {}, 0, nullptr, 0, 0, 0, 0,
     PulseHook, kPulseWords},
    {hud::kSharePanel, kHudPanelLayout, 5619, HudPlace::kRightBottom, kPanelDuration, 0, kCurveSlide,
     HudMotion::kScaleSlideX, {5621}, kShareSlide, nullptr, 5623, 0, 5628, 1708, nullptr, kPanelWords},
    {kMarkers, kHudMarkersLayout, 0, HudPlace::kNone, kPanelDuration, 0, kCurveSlide, HudMotion::kNone, {}, 0,
     MarkersDelayDone, 0, 0, 0, 0, MarkersHook, kMarkersWords},
    {hud::kAimActive, kHudPanelLayout, 2974, HudPlace::kNone, 0.125f, 0, kCurveGrow, HudMotion::kScale, {2973}, 0,
     nullptr, 0, 0, 0, 0, nullptr, kPanelWords},
};

// ---- Groups and the screen-recording prompt ----

// The announcements' group also keeps their centre at the canvas centre.
constexpr int32_t kAnnounceScreenWord = 10, kAnnounceWords = 13;
void AnnounceGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kAnnounceWords);
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    // Word 0 is set at creation to mark the state as a group; the children run from the later
    // phases on.
    w[0] = kStateGroup;
    return;
  }
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kAnnounceScreenWord);
  if (tvGui_ScreenSizeChanged(screen)) {
    tvObj_SetPosX(kAnnounceCentre, screen->width * 0.5f);
    tvObj_SetPosY(kAnnounceCentre, screen->height * 0.5f);
  }
  tvState_RunChildren(id);
}

// The reward pop-ups' parent: their root stands out of sight above until one places it.
void RewardPopups(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  // Placed before the children run, so a pop-up that positions the root on its own enter is not
  // overwritten.
  if (HandlerPhase == kPhaseEnter) tvObj_SetPosition(kRewardPopupRoot, 0.0f, -300.0f, 0.0f);
  tvState_RunChildren(id);
}

// The screen-recording prompt: blinks its text while it waits up to 3 s for the recorder,
// then closes once the recording stops.
constexpr float kRecordBlinkPeriod = 1.0f, kRecordWaitLimit = 3.0f;
// Runs as the inner state of the recording container, so each opening begins with a new enter and
// a new wait. It closes panels by clearing their open words and leaves the tweens to their own
// handlers.
void RecordPrompt(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRpWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  const HudPanelWords panel = HudPanel_Words(kRecordPanel), box = HudPanel_Words(kRecordContainer);
  if (HandlerPhase == kPhaseEnter) {
    stateblock::SetF(w, kRpPhase, 0.0f);
    stateblock::SetF(w, kRpPeriod, kRecordBlinkPeriod);
    // The flag separates a recorder that has not started from one that has stopped; both report no
    // recording.
    w[kRpStarted] = 0;
    stateblock::SetF(w, kRpWait, 0.0f);
    stateblock::Text(kRecordText, kRecordGameText);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float period = PanelF(w, kRpPeriod);
    const float phase = GetTimeInCycle(PanelF(w, kRpPhase), period);
    stateblock::SetF(w, kRpPhase, phase);
    // The text shows in the first half of the period: phase 0.3 of 1 is visible, 0.7 hidden. The
    // period is checked first because it is the divisor.
    tvObj_Show(kRecordText, period > 0.0f && phase / period < 0.5f ? 1.0f : 0.0f);
    const bool recording = Plat_IsScreenRecording() != 0;
    if (w[kRpStarted] == 0) {
      // Once recording begins only the button panel closes; the container stays open with the
      // prompt until the recording ends.
      if (recording) {
        stateblock::SetWord(kRecordPanel, panel.open, 0);
        w[kRpStarted] = 1;
        stateblock::SetWord(kShotShare, kShotShareRecordingWord, 1);
      } else {
        const float waited = PanelF(w, kRpWait) + MatchFrameTime();
        stateblock::SetF(w, kRpWait, waited);
        // When no recording starts in time, both requests are cleared, since the later branch that
        // closes the container needs a recording to have begun.
        if (waited > kRecordWaitLimit) {
          stateblock::SetWord(kRecordPanel, panel.open, 0);
          stateblock::SetWord(kRecordContainer, box.open, 0);
        }
      }
    } else if (!recording) {
      stateblock::SetWord(kRecordContainer, box.open, 0);
    }
  }
  tvState_RunChildren(id);
}

}  // namespace

// For blocks that keep the tween at word 13. It ignores row layouts, so a block with the tween
// elsewhere must not be passed in.
const OpenCloseTween& HudPanel_StepTween(int32_t* w, int32_t target, int32_t root) {
  auto* t = reinterpret_cast<OpenCloseTween*>(w + kHudTween);
  StepTween(t, target, root);
  return *t;
}

void HudPanel_ClosingFlag(int32_t* w, int32_t closingWord, int32_t button) {
  // The closing word is passed separately because the top bar keeps its own further along than the
  // other panels.
  ClosingFlag(*reinterpret_cast<const OpenCloseTween*>(w + kHudTween), w + closingWord, button);
}

void tvHudPanel_Run(int32_t id, const void* params) {
  // The parameter is trusted to be a row of the table; a null one does nothing.
  const auto* r = static_cast<const HudPanelRow*>(params);
  if (!r) return;
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, r->words);
  if (!w || HandlerPhase == kPhaseCreate) return;
  HudPass pass;
  if (HandlerPhase == kPhaseEnter) Enter(*r, w);
  else if (HandlerPhase == kPhaseUpdate) pass = Update(*r, w);
  else if (HandlerPhase == kPhaseExit && r->hook) r->hook(*r, w, HudStage::kExit, HudPass{});
  // Children run after the panel's own step, in each phase except creation, and only for rows with
  // an inner state.
  if (r->inner > 0) tvState_RunChildren(id);
  // The hook gets the same pass as before the children ran, so it can still tell whether this
  // update changed the tween.
  if (HandlerPhase == kPhaseUpdate && r->inner > 0 && r->hook) r->hook(*r, w, HudStage::kAfterChildren, pass);
}

std::span<const HudPanelRow> HudPanel_Rows() { return kRows; }

const HudPanelRow* HudPanel_Row(int32_t id) {
  for (const HudPanelRow& r : kRows)
    if (r.id == id) return &r;
  return nullptr;
}

HudPanelWords HudPanel_Words(int32_t id) {
  // 2291 (the putting guide) is run elsewhere; its words are known.
  if (id == hud::kPuttingGuide) return {10, 26, hud::kGuideOpenWord, hud::kGuideHoldWord};
  const HudPanelRow* r = HudPanel_Row(id);
  // An id without a row gets -1 in each field, which must be checked before it is used as a word
  // index.
  if (!r) return {-1, -1, -1, -1};
  return {r->layout.tween, r->layout.closing, r->layout.open, r->layout.hold};
}

HudScreen HudPanel_Screen(float width, float height) {
  // Width and height are passed through unchanged. Without a safe-area record both insets are 0.
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  return {width, height, safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f,
          safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f};
}

void tvHud_SetClanChatUnreadQuery(int32_t (*query)()) { gUnreadQuery = query; }
void tvHud_SetClanChatIdleQuery(int32_t (*query)()) { gChatIdleQuery = query; }
void tvHud_SetClanChatConsentQuery(int32_t (*query)()) { gChatConsentQuery = query; }

void HudPanels_Decls(std::vector<HandlerDecl>& out) {
  // Sizes are declared in bytes, four per word, so a 32-word panel asks for 128. Each declaration
  // keeps the address of its row, hence the loop by reference; a copy would leave it dangling.
  for (const HudPanelRow& r : kRows) out.push_back({r.id, tvHudPanel_Run, &r, static_cast<uint32_t>(r.words) * 4u});
  out.push_back({kHudGroup, tvState_GroupHandler, nullptr, 10 * 4});
  out.push_back({kAnnounceGroup, AnnounceGroup, nullptr, kAnnounceWords * 4});
  out.push_back({kRewardPopups, RewardPopups, nullptr, 10 * 4});
  out.push_back({kRecordPrompt, RecordPrompt, nullptr, kRpWords * 4});
}
