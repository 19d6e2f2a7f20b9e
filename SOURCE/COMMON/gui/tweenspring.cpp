// Press springs and small animations on the objects that show a button.
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/calc.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/tween.h"

#include <bit>
#include <cmath>

namespace {
enum SpringOpId : int32_t {
  kOpSelectedPulse = 2459,
  kOpWobble = 2461,
  kOpWobbleGlow = 2463,
  kOpSpringScale = 2464,
  kOpSpringPosY = 2465,
  kOpKeepAboveKeyboard = 2466,
  kOpPulseScale = 2468,
  kOpRandomBursts = 2502,
};
constexpr float kSpringStiffness = 0.1f;
constexpr float kSpringDamping = 0.2f;
constexpr float kSpringEpsilon = 0.001f;
constexpr uint32_t kXformScaleX = objfield::kXformScale;
// The position's y lies one float, four bytes, after its x.
constexpr uint32_t kXformPosY = objfield::kXformPosition + 4;
constexpr float kTwoPi = 6.283185307179586f;

// Without an owner, or without words for it, this reads as unchanged and the next helper as 0, so
// callers need no check of their own.
inline bool SprOwnerChanged() {
  const int32_t* w = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  return w && w[kBtnChanged] != 0;
}
inline int32_t SprOwnerWord(int32_t word) {
  const int32_t* w = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  return w ? w[word] : 0;
}
// An object that is missing or not a transform reads as 0.
inline float SprField(int32_t object, uint32_t offset) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, offset) : 0.0f;
}
inline float SprFloat(const int32_t* block, int32_t word) { return std::bit_cast<float>(block[word]); }
inline void SprSetFloat(int32_t* block, int32_t word, float v) { block[word] = std::bit_cast<int32_t>(v); }
// The fraction is dropped: a step time of 2.7 gives two steps, and one below 1 gives none.
inline int32_t SprSteps() { return static_cast<int32_t>(tvFrame.stepTime); }

// The wobble's fade weight in word 4, towards 1 while the owner is selected, else towards
// 0; returns its ease factor, 0 at weight 0 and 1 at weight 1.
float SprFadeIn(int32_t* cw, float fadeTime, float dt) {
  // The weight crosses its whole range in fadeTime seconds, so fadeTime must not be 0.
  float w = SprFloat(cw, 4) + (SprOwnerWord(kBtnSelected) ? dt / fadeTime : -dt / fadeTime);
  w = w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
  SprSetFloat(cw, 4, w);
  // The last quarter of a sine, from -1 up to 0, is shifted up by 1, which makes the fade start
  // gently: weight 0 gives 0, 0.5 gives about 0.29 and 1 gives 1.
  return 1.0f + tvMath_Sin(kTwoPi * (0.75f + 0.25f * w));
}
void SprAdvancePhase(int32_t* cw, float period, float dt) {
  float phase = SprFloat(cw, 3) + dt;
  // The phase is in seconds, and subtracting the period keeps the overshoot: with period 2, a
  // phase of 1.75 and a step of 0.5 give 0.25.
  if (phase >= period) phase -= period;
  SprSetFloat(cw, 3, phase);
}

// The wobbles' controller words on the update pass, or null; a changed owner resets
// their phase and weight and moves nothing this pass.
int32_t* SprWobbleWords() {
  if (ElementEvent != 1) return nullptr;
  int32_t ctl = CurrentController;
  int32_t* cw = ctl >= 1 ? tvButton_BlockOf(ctl) : nullptr;
  if (!cw) return nullptr;
  if (SprOwnerChanged()) {
    SprSetFloat(cw, 3, 0.0f);
    SprSetFloat(cw, 4, 0.0f);
    return nullptr;
  }
  return cw;
}

// Shared by both springs, which differ only in what they read and write. The caller keeps the
// returned velocity and passes it in on the next call. A changed owner or a held press places the
// object directly and returns 0, so old motion does not carry on; otherwise the object springs
// towards rest.
template <typename Read, typename Write>
float SprSpring(float velocity, float rest, float pressed, int32_t pressedFlag, Read read, Write write) {
  if (SprOwnerChanged()) {
    write(pressedFlag ? pressed : rest);
    return 0.0f;
  }
  if (pressedFlag) {
    write(pressed);
    return 0.0f;
  }
  int32_t steps = SprSteps();
  // A frame without a whole step writes nothing and hands the velocity back, so the spring resumes
  // where it was.
  if (steps <= 0) return velocity;
  float position = read();
  // Each step takes its velocity from the position the last step left, so the steps cannot be
  // merged into one larger one.
  for (int32_t i = 0; i < steps; ++i) {
    velocity = StepSpringVelocity(position, rest, kSpringStiffness, kSpringDamping, velocity, kSpringEpsilon);
    position += velocity;
  }
  write(position);
  return velocity;
}
}  // namespace

float tvTween_SpringScale(int32_t object, float velocity, float rest, float pressed, int32_t pressedFlag) {
  HandlerScope scope(kOpSpringScale);
  return SprSpring(
      velocity, rest, pressed, pressedFlag, [object] { return SprField(object, kXformScaleX); },
      [object](float v) {
        tvObj_SetScaleX(object, v);
        tvObj_SetScaleY(object, v);
      });
}

float tvTween_SpringPosY(int32_t object, float velocity, float rest, float pressed, int32_t pressedFlag) {
  HandlerScope scope(kOpSpringPosY);
  return SprSpring(
      velocity, rest, pressed, pressedFlag, [object] { return SprField(object, kXformPosY); },
      [object](float v) { tvObj_SetPosY(object, v); });
}

void tvTween_SelectedPulse(int32_t selected) {
  HandlerScope scope(kOpSelectedPulse);
  if (ElementEvent != 1) return;
  int32_t ctl = CurrentController;
  int32_t* cw = ctl >= 1 ? tvButton_BlockOf(ctl) : nullptr;
  if (!cw) return;
  int32_t target = ctl + 1;
  // Word 4 holds the last selected value as an integer, where the wobbles keep a float weight in
  // it, so one controller block cannot serve both. A difference restarts the pulse at scale 1.
  if (SprOwnerChanged() || cw[4] != selected) {
    SprSetFloat(cw, 3, 0.0f);
    cw[4] = selected;
    tvObj_SetScaleX(target, 1.0f);
    tvObj_SetScaleY(target, 1.0f);
  } else if (selected) {
    float phase = SprFloat(cw, 3);
    // Phase is a fraction of a cycle. The offset of 0.75 starts the sine at its lowest point, so
    // the pulse leaves scale 1 without a jump: phase 0 gives 1.0 and phase 0.5 gives 1.125.
    float scale = 1.0625f + 0.0625f * tvMath_Sin(kTwoPi * (phase + 0.75f));
    tvObj_SetScaleX(target, scale);
    tvObj_SetScaleY(target, scale);
    // 1.25 cycles a second make one pulse last 0.8 s. Subtracting the floor keeps the phase below
    // 1 however long the step was.
    phase += 1.25f * tvTween_ElapsedTime();
    SprSetFloat(cw, 3, phase - std::floor(phase));
  }
}

void tvTween_PulseScale(int32_t object, int32_t on, float period, float low, float high) {
  HandlerScope scope(kOpPulseScale);
  if (ElementEvent != 1) return;
  // The phase lives in the object's own block, not the controller's, so several objects can pulse
  // independently.
  int32_t* own = tvButton_BlockOf(object);
  if (!own) return;
  if (SprOwnerChanged()) {
    SprSetFloat(own, 3, 0.0f);
    tvObj_SetScaleX(object, low);
    // While the pulse is off, neither branch runs: scale and phase stay as they are, and it later
    // goes on from the same point.
    tvObj_SetScaleY(object, low);
  } else if (on) {
    float phase = SprFloat(own, 3);
    // Phase is in seconds here, so period must not be 0. With low 1 and high 1.5, phase 0 gives
    // 1.25, a quarter period gives 1.5 and three quarters give 1.
    float scale = low + (high - low) * (0.5f + 0.5f * tvMath_Sin(kTwoPi * phase / period));
    tvObj_SetScaleX(object, scale);
    tvObj_SetScaleY(object, scale);
    phase += tvTween_ElapsedTime();
    if (phase >= period) phase -= period;
    SprSetFloat(own, 3, phase);
  }
}

void tvTween_Wobble(float fadeTime, float period, float amplitude) {
  HandlerScope scope(kOpWobble);
  int32_t* cw = SprWobbleWords();
  if (!cw) return;
  int32_t ctl = CurrentController;
  float dt = tvTween_ElapsedTime();
  float ease = SprFadeIn(cw, fadeTime, dt);
  float phase = SprFloat(cw, 3);
  // The angle is set from the phase before it advances, so the first pass after a reset gives 0.
  // The ease factor brings the swing back to 0 as the owner loses its selection.
  tvObj_SetRotZ(ctl + 1, amplitude * ease * tvMath_Sin(kTwoPi * phase / period));
  SprAdvancePhase(cw, period, dt);
}

// The wobble's companion: the glow of the first child of the object after the controller
// pulses with the same fade and phase, and is full while the owner is pressed.
void tvTween_WobbleGlow(float fadeTime, float period, float amplitude) {
  HandlerScope scope(kOpWobbleGlow);
  int32_t* cw = SprWobbleWords();
  if (!cw) return;
  int32_t ctl = CurrentController;
  if (SprOwnerWord(kBtnPressed)) {
    SetChildLayerColourARGB(ctl + 1, 0xFFFFFFFFu);
    SprSetFloat(cw, 3, 0.25f / period);
    // Full weight makes the glow fade from its full strength once the press ends, instead of
    // growing from nothing.
    SprSetFloat(cw, 4, 1.0f);
    return;
  }
  float dt = tvTween_ElapsedTime();
  float ease = SprFadeIn(cw, fadeTime, dt);
  // The sine is lifted to run from 0 to 2 and then halved. With amplitude 255 and ease 1, phase 0
  // gives 127.5, cut to 127, and a quarter period gives 255.
  float alpha = amplitude * ease * 0.5f * (1.0f + tvMath_Sin(kTwoPi * SprFloat(cw, 3) / period));
  // The clamp must come before the shift, so that alpha fits the top byte: 127 gives 0x7FFFFFFF.
  auto a = static_cast<uint32_t>(tvCalc_Truncate(tvCalc_Clamp(alpha, 0.0f, 255.0f)));
  SetChildLayerColourARGB(ctl + 1, a << 24 | 0xFFFFFFu);
  SprAdvancePhase(cw, period, dt);
}

void tvTween_RandomBursts(int32_t holder, float* state) {
  HandlerScope scope(kOpRandomBursts);
  if ((ElementEvent != 0 && ElementEvent != 1) || !state) return;
  const GuiObject* h = tvGui_Object(holder);
  int32_t* block = h ? tvButton_BlockOf(holder) : nullptr;
  if (!block) return;
  int32_t emitter = h->firstChild;
  int32_t shown = h->shown ? 1 : 0;
  // The runtime refreshes word 1 after every pass, so a change of shown is seen by the
  // input pass, and a holder hidden with its button gets no update pass at all.
  if (shown != block[kCtlWasShown]) {
    if (shown) {
      // The timer restarts on each showing, so time left from an earlier one cannot set off a
      // burst at once.
      state[0] = 0.0f;
      state[1] = 1.0f + tvCalc_RandomFloat(1.0f);
    } else {
      tvObj_EmitterStop(emitter);
      tvObj_EmitterClear(emitter);
    }
  }
  if (ElementEvent != 1) return;
  // The test comes before the time is added, so a burst starts on the update after its interval
  // has run out.
  if (state[0] >= state[1]) {
    // Taking off the interval rather than setting 0 carries the overshoot on: 1.75 against 1.5
    // leaves 0.25 for the next wait.
    state[0] -= state[1];
    tvObj_EmitterStart(emitter);
    state[1] = 1.0f + tvCalc_RandomFloat(4.0f);
  }
  state[0] += tvTween_ElapsedTime();
}

void tvTween_KeepAboveKeyboard(int32_t panel) {
  HandlerScope scope(kOpKeepAboveKeyboard);
  const GuiObject* p = tvGui_Object(panel);
  int32_t* block = p ? tvButton_BlockOf(panel) : nullptr;
  if (!block || p->firstChild < 0) return;
  float yc = SprField(p->firstChild, kXformPosY);
  // A panel that has just appeared is placed at once, so it does not slide in from an old
  // position.
  if (block[kCtlBecameShown]) {
    tvObj_SetPosY(panel, -yc);
    return;
  }
  float above = tvSettings.canvasHeight / 2.0f - Plat_GetKeyboardHeight();
  // The smaller y wins. With canvas height 800 and yc 100, no keyboard gives a limit of 400 and a
  // target of -100; a keyboard of 600 gives a limit of -200, which becomes the target.
  float target = -yc < above ? -yc : above;
  float y = SprField(panel, kXformPosY);
  // Following once per engine step ties the speed to the steps and not to the frame rate; a frame
  // without steps leaves y as it was.
  for (int32_t i = 0; i < SprSteps(); ++i) y = FollowWithDeadZone(y, target, 0.25f, 0.1f);
  tvObj_SetPosY(panel, y);
}
