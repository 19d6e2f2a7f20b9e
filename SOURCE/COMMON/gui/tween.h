#pragma once
#include <cstdint>

// Timed windows and open-close tweens: small records in the callers' state blocks,
// advanced once per update pass by the elapsed time.

struct TimeWindow {
  int32_t force;    // non-zero: the next update reports a change
  int32_t changed;  // result of the last update
  float start;
  float end;
  float previousTime;
  float time;
  float previousLocal;
  float local;
  float progress;
};
static_assert(sizeof(TimeWindow) == 36);

struct OpenCloseTween {
  int32_t target;  // non-zero asks for open
  int32_t state;   // 0 closed, 1 opening, 2 open, -1 closing
  int32_t changed;
  float position;  // seconds
  float duration;  // seconds
  float progress;
  int32_t force;
};
static_assert(sizeof(OpenCloseTween) == 28);

struct OpenCloseTween2 {
  int32_t target;
  int32_t state;
  int32_t changed;
  float openTime;
  float openDuration;
  float closeTime;
  float closeDuration;
};
static_assert(sizeof(OpenCloseTween2) == 28);

enum TweenState : int32_t { kTweenClosing = -1, kTweenClosed = 0, kTweenOpening = 1, kTweenOpen = 2 };

// The seconds the current update covers: word 1 of the root state's (object 1) block,
// which the root state sets to the step time x the frame time. 0 without that block.
float tvTween_ElapsedTime();

// Open-and-close panels in the closing state, game-wide: each panel moves it by +1 as it
// starts closing and -1 as it stops.
extern int32_t ClosingPanelCount;

int32_t tvTween_UpdateWindow(TimeWindow* window, float time, float start, float duration);
int32_t tvTween_StepOpenClose(OpenCloseTween* tween);
void tvTween_InitOpenClose(OpenCloseTween* out, int32_t target, int32_t state, int32_t changed, float position,
                           float duration, float progress, int32_t force);
void tvTween_InitOpenClose2(OpenCloseTween2* out, int32_t target, int32_t state, int32_t changed, float openTime,
                            float openDuration, float closeTime, float closeDuration);

// Press springs and small animations: integrated ones run once per engine step of the
// frame, the others advance by the elapsed time. They read the owner button's words
// through ElementOwner.
float tvTween_SpringScale(int32_t object, float velocity, float rest, float pressed, int32_t pressedFlag);
float tvTween_SpringPosY(int32_t object, float velocity, float rest, float pressed, int32_t pressedFlag);
void tvTween_KeepAboveKeyboard(int32_t panel);
// state: timer and next interval (two floats). The holder's first child is the emitter:
// bursts start 1 to 2 s after the holder is shown, then every 1 to 5 s; hiding the holder
// stops the emitter and clears its particles: on the first pass that sees the change of
// shown (input or update); the timer runs on the update pass only.
void tvTween_RandomBursts(int32_t holder, float* state);
void tvTween_SelectedPulse(int32_t selected);
void tvTween_PulseScale(int32_t object, int32_t on, float period, float low, float high);
void tvTween_Wobble(float fadeTime, float period, float amplitude);
// Slot 2463: with the wobble's arguments, the layer-0 colour of the first child of the
// object after CurrentController: opaque white while the owner is pressed, else white
// pulsing with alpha amplitude x ease x 0.5 x (1 + sin(2 pi phase / period)) out of 255.
void tvTween_WobbleGlow(float fadeTime, float period, float amplitude);
