/*
 * Slides a panel in and out over the match and, while it is not fully closed, runs the buttons
 * that start, stop and query a system broadcast. The outer state steps an open/close tween and
 * switches the content state on as the panel leaves closed and off once it is closed again. The
 * content state keeps its progress in its handler block and moves from awaiting the picker's
 * answer to a countdown and then to polling, at most one of these per update.
 */
#include "game/match/livestream.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/match/hudbars.h"
#include "game/match/matchdecls.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <cstring>

namespace {
using namespace livestreamid;
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kLiveCurve = 36;
constexpr float kLiveDuration = 0.25f, kLiveSlideFrom = 200.0f;
// Where the camera's picture goes over the game view (points).
constexpr int32_t kCameraX = 10, kCameraY = 10, kCameraSide = 300;

// A zero, negative, NaN or huge elapsed time counts as 0, so the timers stand still for that frame
// instead of jumping.
float LiveFrameTime() {
  const float t = tvTween_ElapsedTime();
  return t > 0.0f && t < 1.0e6f ? t : 0.0f;
}

// An error text of the platform on the status line, as text, ending on a whole character.
void ShowPlatformText(char (&text)[kPlatBroadcastTextBytes]) {
  // The terminator goes in first so that strlen stays inside the buffer.
  text[kPlatBroadcastTextBytes - 1] = 0;
  text[tvUtf8_WholePrefix(text, std::strlen(text))] = 0;
  tvObj_SetTextC(kStatusLine, text);
}

void StopShown() {
  tvObj_SetTextColour(kBroadcastLabel, kLiveIdleColour);
  tvObj_Show(kIndicator, 0.0f);
}

void ContentEnter(int32_t* w) {
  tvObj_Show(kPanel, 1.0f);
  tvObj_SetTextC(kBroadcastLabel, "broadcast");
  tvObj_SetTextC(kFaceTimeLabel, "Face time");
  tvObj_SetTextC(kCheckLabel, "Check");
  StopShown();
  w[kLiveStreaming] = 0;
  w[kLivePickerShown] = 0;
}

// Seconds are cut, not rounded: from 3.5 the line shows 3 for half a second, then 2, 1 and 0 for a
// second each. The first poll waits 3 more seconds, so that a broadcast still starting is not
// taken for one that has ended.
void Countdown(int32_t* w, float dt) {
  const float left = F(w, kLiveCountdown) - dt;
  if (left <= 0.0f) {
    SetF(w, kLiveCountdown, 0.0f);
    tvObj_SetTextC(kStatusLine, "");
    Plat_StartBroadcast();
    SetF(w, kLivePollDelay, kLiveFirstPoll);
    tvObj_Show(kIndicator, 1.0f);
    return;
  }
  SetF(w, kLiveCountdown, left);
  char line[64];
  tvStr_Format(std::span<char>(line), "Streaming starts in %i", static_cast<int32_t>(left));
  tvObj_SetTextC(kStatusLine, line);
}

// Once the delay has run out it stays at 0, so the platform is asked on every update until it
// reports no broadcast.
void Poll(int32_t* w, float dt) {
  const float delay = F(w, kLivePollDelay);
  if (delay > 0.0f) {
    SetF(w, kLivePollDelay, std::max(0.0f, delay - dt));
    return;
  }
  char text[kPlatBroadcastTextBytes] = {};
  if (Plat_GetBroadcastState(text)) {
    tvObj_SetTextColour(kBroadcastLabel, kLiveOnAirColour);
  } else {
    Plat_StopBroadcast();
    StopShown();
    w[kLiveStreaming] = 0;
  }
  if (text[0]) ShowPlatformText(text);
}

void ContentUpdate(int32_t* w) {
  const float dt = LiveFrameTime();
  if (stateblock::Clicked(kBroadcastButton)) {
    if (w[kLiveStreaming]) {
      // The streaming word stays until the next poll finds no broadcast.
      Plat_StopBroadcast();
      StopShown();
    } else if (!w[kLivePickerShown]) {
      Plat_OpenBroadcastPicker();
      w[kLivePickerShown] = 1;
    }
  }
  if (stateblock::Clicked(kFaceTimeButton)) {
    const int32_t on = w[kLiveCameraOn] ? 0 : 1;
    Plat_SetBroadcastCamera(on);
    Plat_SetBroadcastMicrophone(on);
    if (on) Plat_PlaceBroadcastCamera(kCameraX, kCameraY, kCameraSide, kCameraSide);
    w[kLiveCameraOn] = on;
  }
  // The countdown is tested first because the streaming word is already set while it runs; polling
  // then would find no broadcast and clear the word.
  if (F(w, kLiveCountdown) > 0.0f) {
    Countdown(w, dt);
  } else if (w[kLiveStreaming]) {
    Poll(w, dt);
  } else if (w[kLivePickerShown]) {
    char text[kPlatBroadcastTextBytes] = {};
    // Without an answer the picker word stays set and the question is repeated next update. Text
    // means an error and lets the button open the picker again; an empty text starts the
    // countdown.
    if (Plat_GetBroadcastError(text)) {
      w[kLivePickerShown] = 0;
      if (text[0]) {
        ShowPlatformText(text);
      } else {
        SetF(w, kLiveCountdown, kLiveCountdownSeconds);
        w[kLiveStreaming] = 1;
      }
    }
  }
  // Setting the streaming word is what makes Poll run: after a second it either turns the label
  // red or clears the word and hides the indicator.
  if (stateblock::Clicked(kCheckButton) && !w[kLiveStreaming]) {
    tvObj_Show(kIndicator, 1.0f);
    tvObj_SetTextC(kStatusLine, "");
    w[kLiveStreaming] = 1;
    SetF(w, kLivePollDelay, kLiveCheckPoll);
    SetF(w, kLiveCountdown, 0.0f);
    w[kLivePickerShown] = 0;
  }
}

void PanelUpdate(int32_t id, int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kHudScreen);
  if (tvGui_ScreenSizeChanged(screen)) {
    tvObj_SetPosX(kPanel, screen->width);
    tvObj_SetPosY(kPanel, screen->height);
  }
  const int32_t target = w[kHudOpen] != 0 && w[kHudHold] == 0 && tvMatch.tutorialStage < 0 ? 1 : 0;
  auto* tween = reinterpret_cast<OpenCloseTween*>(w + kHudTween);
  // Read before the step changes it, so that the content starts only on leaving closed, not when a
  // half-closed panel opens again.
  const int32_t before = tween->state;
  const OpenCloseTween& t = HudPanel_StepTween(w, target, 0);
  if (t.changed && before == kTweenClosed && t.state != kTweenClosed) tvState_SwitchNow(id, kContentState);
  else if (t.changed && t.state == kTweenClosed) tvState_SwitchNow(id, 0);
  auto* window = reinterpret_cast<TimeWindow*>(w + kHudWindow);
  // A curve value of 0.25 puts the slide at 150, on its way from 200 to 0.
  if (tvTween_UpdateWindow(window, t.position, 0.0f, t.duration))
    tvObj_SetPosX(kSlide, Lerp(tvObj_EvalAnim(kLiveCurve, window->progress), kLiveSlideFrom, 0.0f));
  HudPanel_ClosingFlag(w, kHudClosing, 0);
}
}  // namespace

void UpdateLiveStreamPanel(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kHudPanelWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    reinterpret_cast<TimeWindow*>(w + kHudWindow)->force = 1;
    reinterpret_cast<OpenCloseTween*>(w + kHudTween)->duration = kLiveDuration;
  } else if (HandlerPhase == kPhaseUpdate) {
    PanelUpdate(id, w);
  }
  tvState_RunChildren(id);
}

void RunLiveStreamContent(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kLiveStreamWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) {
    ContentEnter(w);
  } else if (HandlerPhase == kPhaseUpdate) {
    ContentUpdate(w);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kPanel, 0.0f);
    tvObj_Show(kIndicator, 0.0f);
  }
}

// Block sizes are in bytes, four per word, and must cover the word counts the handlers ask for.
void LiveStreamStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kPanelState, UpdateLiveStreamPanel, nullptr, kHudPanelWords * 4});
  out.push_back({kContentState, RunLiveStreamContent, nullptr, kLiveStreamWords * 4});
}
