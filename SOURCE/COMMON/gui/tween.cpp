/*
 * Advances timed windows and open-close tweens, whose records belong to the callers, so nothing
 * about a single tween is kept here. The window function is given its time, while the tween
 * functions add or subtract the elapsed time read from the root state's block. The step function
 * changes a record in place; the two init functions build a whole record from the values passed
 * in, moving it on by one update as they do so.
 */
#include "gui/tween.h"

#include "engine/handler.h"
#include "gui/ids.h"

#include <bit>

namespace {
constexpr int32_t kRootElapsedWord = 1;

enum TweenOpId : int32_t { kOpUpdateWindow = 16, kOpInitOpenClose = 22, kOpStepOpenClose = 24, kOpInitOpenClose2 = 25 };

inline float TweenClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
// A zero or negative duration gives 0 rather than a division by zero.
inline float TweenRatio(float p, float d) { return d > 0.0f ? p / d : 0.0f; }
}  // namespace

float tvTween_ElapsedTime() {
  const int32_t* root = tvStateTable ? tvHandler_StateById(kRootStateId) : nullptr;
  return root ? std::bit_cast<float>(root[kRootElapsedWord]) : 0.0f;
}

int32_t ClosingPanelCount = 0;

int32_t tvTween_UpdateWindow(TimeWindow* w, float time, float start, float duration) {
  HandlerScope scope(kOpUpdateWindow);
  float old = w->time;
  w->start = start;
  w->previousTime = old;
  w->end = start + duration;
  // The old time is measured from the new start, so both local times share one origin. With start
  // 2, duration 4, old time 3 and new time 5, the local times are 1 and 3 and progress is 0.75.
  w->previousLocal = TweenClamp(old - start, 0.0f, duration);
  w->local = TweenClamp(time - start, 0.0f, duration);
  w->changed = w->force;
  // While the time stays before the start or past the end, both clamped values are equal, so no
  // change is reported and progress keeps its last value unless force is set.
  if (w->local != w->previousLocal) w->changed = 1;
  if (w->changed) w->progress = TweenRatio(w->local, duration);
  // Force works for one update, so it is cleared once it has been copied into the result.
  w->force = 0;
  w->time = time;
  return w->changed;
}

int32_t tvTween_StepOpenClose(OpenCloseTween* t) {
  HandlerScope scope(kOpStepOpenClose);
  float p = t->position;
  float dt = tvTween_ElapsedTime();
  switch (t->state) {
    case kTweenClosing:
      // Turning round takes one step without movement. The position is kept, so a half-closed
      // tween reopens from where it stands.
      if (t->target) {
        t->state = kTweenOpening;
      } else {
        // Stopping at exactly 0 lets the next line detect the end: 0.1 left with a step of 0.25
        // gives 0 and the closed state.
        t->position = p - dt > 0.0f ? p - dt : 0.0f;
        if (t->position == 0.0f) t->state = kTweenClosed;
      }
      t->progress = TweenRatio(t->position, t->duration);
      break;
    case kTweenClosed:
      if (t->target) t->state = kTweenOpening;
      t->position = 0.0f;
      t->progress = 0.0f;
      break;
    case kTweenOpening:
      if (!t->target) {
        t->state = kTweenClosing;
      } else {
        t->position = p + dt < t->duration ? p + dt : t->duration;
        if (t->position >= t->duration) {
          t->position = t->duration;
          t->state = kTweenOpen;
        }
      }
      // A tween of no length opens in one step, without dividing by its duration.
      t->progress = t->duration > 0.0f ? t->position / t->duration : (t->state == kTweenOpen ? 1.0f : 0.0f);
      break;
    case kTweenOpen:
      if (!t->target) t->state = kTweenClosing;
      t->position = t->duration;
      t->progress = 1.0f;
      break;
    default:
      break;
  }
  // Only a moved position or force counts as a change; a new state by itself does not.
  t->changed = (t->position != p || t->force) ? 1 : 0;
  t->force = 0;
  return t->changed;
}

// Separate tests in the order closing, closed, opening, open let one call pass through several
// states. With duration 1, position 0.5, state closing, a set target and an elapsed 0.25, it turns
// to opening and reaches 0.75 at once. Going from opening to closing waits for the next call, as
// the closing test has already been passed. Force is stored in the record but does not affect
// changed.
void tvTween_InitOpenClose(OpenCloseTween* out, int32_t target, int32_t state, int32_t, float position,
                           float duration, float progress, int32_t force) {
  HandlerScope scope(kOpInitOpenClose);
  float dt = tvTween_ElapsedTime();
  float p = position;
  int32_t s = state;
  float g = progress;
  if (s == kTweenClosing) {
    if (target) {
      s = kTweenOpening;
      g = TweenRatio(p, duration);
    } else {
      p = TweenClamp(p - dt, 0.0f, duration);
      s = p == 0.0f ? kTweenClosed : kTweenClosing;
      g = TweenRatio(p, duration);
    }
  }
  if (s == kTweenClosed) {
    p = 0.0f;
    g = 0.0f;
    if (target) s = kTweenOpening;
  }
  if (s == kTweenOpening) {
    if (target) {
      p = TweenClamp(p + dt, 0.0f, duration);
      // The exact comparison holds because the clamp returns duration itself at the end. With
      // duration 0 it is met at once, and the open block below then sets progress to 1.
      s = p == duration ? kTweenOpen : kTweenOpening;
    } else {
      s = kTweenClosing;
    }
    g = TweenRatio(p, duration);
  }
  if (s == kTweenOpen) {
    p = duration;
    g = 1.0f;
    if (!target) s = kTweenClosing;
  }
  *out = OpenCloseTween{target, s, p != position ? 1 : 0, p, duration, g, force};
}

void tvTween_InitOpenClose2(OpenCloseTween2* out, int32_t target, int32_t state, int32_t, float openTime,
                            float openDuration, float closeTime, float closeDuration) {
  HandlerScope scope(kOpInitOpenClose2);
  float dt = tvTween_ElapsedTime();
  float a = openTime, b = closeTime;
  int32_t s = state;
  // Two clocks run here. Closing moves both forward and ends when the close time is full; opening
  // moves the open time forward and the close time back, and ends when one is full and the other
  // 0. With both durations 0.5, both times 0.25 and an elapsed 0.25, closing ends closed at 0.5
  // and 0.5, and opening ends open at 0.5 and 0. The else-if chain handles one state per call.
  if (s == kTweenClosing) {
    if (target) {
      s = kTweenOpening;
    } else {
      a = a + dt < openDuration ? a + dt : openDuration;
      b = b + dt < closeDuration ? b + dt : closeDuration;
      s = b == closeDuration ? kTweenClosed : kTweenClosing;
    }
  } else if (s == kTweenOpening || (s == kTweenClosed && target)) {
    if (target) {
      // Opening from closed starts both clocks afresh, since closing leaves them at their ends.
      if (s == kTweenClosed) a = b = 0.0f;
      s = kTweenOpening;
      a = a + dt < openDuration ? a + dt : openDuration;
      b = b - dt > 0.0f ? b - dt : 0.0f;
      s = (b == 0.0f && a == openDuration) ? kTweenOpen : kTweenOpening;
    } else {
      s = kTweenClosing;
    }
  } else if (s == kTweenOpen && !target) {
    s = kTweenClosing;
  }
  *out = OpenCloseTween2{target, s, (a != openTime || b != closeTime) ? 1 : 0, a, openDuration, b, closeDuration};
}
