// The runner of the clan screens' timed steps (introduction, entrance, welcome reveal).
#include "screens/clan/timeline.h"

#include "game/data/stateblock.h"
#include "gui/tween.h"

#include <algorithm>

namespace cltimeline {

// Each element's window is updated before its effect is called, so the effect sees this call's
// progress. With childStep 0.1 and three children the offsets are 0, 0.1 and 0.2, or 0.3, 0.2 and
// 0.1 with countDown.
float RunStep(const Step& s, float time, float start, float duration, int32_t force) {
  HandlerScope scope(s.id);
  int32_t* w = tvHandler_StateAtLeast(s.id, kStepWords);
  // A step with no block or no effect still returns its end time, so a caller that chains starts
  // keeps its timing.
  if (!w || !s.effect) return start + duration;
  // The flags follow the 6 x 9 window words, so they begin at word 54 and are shared by the step's
  // elements.
  int32_t* flags = w + kMaxElements * kWindowWords;
  const int32_t elements = s.children ? std::clamp(s.children, 1, kMaxElements) : 1;
  for (int32_t i = 0; i < elements; ++i) {
    TimeWindow* window = stateblock::Window(w, i * kWindowWords);
    if (force) window->force = 1;
    const float offset = s.childStep * static_cast<float>(s.countDown ? s.children - i : i);
    const float elementStart = start + (s.children ? offset : 0.0f);
    const bool changed = tvTween_UpdateWindow(window, time, elementStart, duration) != 0;
    StepCall call{i,
                  time,
                  elementStart,
                  duration,
                  std::clamp(window->progress, 0.0f, 1.0f),
                  window->local,
                  changed,
                  time < elementStart,
                  flags};
    s.effect(s, call);
  }
  // The child offsets are not counted here: staggered children may still be moving at the returned
  // time.
  return start + duration;
}

void RunSteps(std::span<const Step> steps, float time, int32_t force) {
  for (const Step& s : steps) RunStep(s, time, force);
}

void ForceStep(int32_t id) {
  int32_t* w = tvHandler_StateAtLeast(id, kStepWords);
  if (!w) return;
  for (int32_t i = 0; i < kMaxElements; ++i) stateblock::Window(w, i * kWindowWords)->force = 1;
  // With its flags cleared, an effect's once-only work can happen again.
  std::fill(w + kMaxElements * kWindowWords, w + kStepWords, 0);
}

void StepDecls(std::span<const Step> steps, std::vector<HandlerDecl>& out) {
  for (const Step& s : steps) out.push_back({s.id, nullptr, nullptr, kStepWords * 4});
}

}  // namespace cltimeline
