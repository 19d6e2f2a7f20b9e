#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"

// Timed animation steps of the clan screens: each step owns a handler slot whose block
// keeps a TimeWindow per element (the step's object, or that many of its children) and a
// few free words for once-flags. A step is called with a time, a start and a duration and
// returns start + duration; its effect sees every call, and the window's change flag says
// whether the local time moved (effects that only redraw on a change test it).
namespace cltimeline {

constexpr int32_t kMaxElements = 6, kWindowWords = 9, kFlagWords = 4;
constexpr int32_t kStepWords = kMaxElements * kWindowWords + kFlagWords;

struct Step;

// What an effect gets for one element in one call.
struct StepCall {
  int32_t element;               // 0, or the child index
  float time, start, duration;   // start and duration of this element's window
  float p;                       // window progress, 0..1
  float local;                   // clamp(time - start, 0, duration)
  bool changed;                  // the window reported a change (local time moved or forced)
  bool before;                   // time < start
  int32_t* flags;                // kFlagWords words of the step, kept between calls
};
using StepEffect = void (*)(const Step&, const StepCall&);

// One step: its slot, its effect with the effect's own parameters, and its default window.
struct Step {
  int32_t id;
  StepEffect effect;
  float start, duration;  // the window a table run uses
  int32_t fx;             // the effect's own selector
  int32_t curve, curve2;  // animation curves of the GUI definition, 0: none
  int32_t object, object2, object3;
  float k;
  int32_t dim;            // the effect's own scale selector
  int32_t children;       // 0: one window; else that many children of `object`, one window each
  float childStep;        // child i starts childStep x i later (x (children - i) with countDown)
  bool countDown;
};

// One call of a step over [start, start + duration]; force makes every window report a
// change in this call. Returns start + duration.
float RunStep(const Step& s, float time, float start, float duration, int32_t force = 0);
// One call over the step's own window.
inline float RunStep(const Step& s, float time, int32_t force = 0) { return RunStep(s, time, s.start, s.duration, force); }
// Every step of a table, in table order.
void RunSteps(std::span<const Step> steps, float time, int32_t force = 0);
// Makes the step's windows report a change on their next call and clears its flags.
void ForceStep(int32_t id);
// The slots of a table of steps (no handler function: steps are called, not run).
void StepDecls(std::span<const Step> steps, std::vector<HandlerDecl>& out);

}  // namespace cltimeline
