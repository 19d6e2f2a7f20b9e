/*
 * Turns the touch words that the button runtime has just scanned into pressed, selected and
 * clicked words, with one rule per behaviour id. A script enters through BhvRun, which finds the
 * words of the button named by ElementOwner and hands them to the rule with a few flags worked out
 * beforehand. Most rules act only on the input pass, while a few steps also run on the other
 * events. Rules that need time share the button's single timer word, so its meaning depends on the
 * behaviour in use. The table at the end binds the ids to the functions.
 */
#include "gui/behaviour.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/touchtracker.h"
#include "gui/button.h"
#include "gui/clicksound.h"
#include "gui/tween.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {
constexpr int32_t kClickPress2 = 2450;  // "buttonPress" at pitch 2
constexpr int32_t kClickPress1 = 2451;  // "buttonPress" at pitch 1

// The button whose script runs, and the inputs the rules read.
struct BhvInput {
  int32_t* w;
  bool input;  // the input pass
  bool enabled;
  bool lifted;
};

// The timer is a float kept by its bits in an integer word. An integer 0 written there, as the
// touch scan does, therefore reads back as 0.0f.
inline float BhvTimer(const int32_t* w) { return std::bit_cast<float>(w[kBtnTimer]); }
inline void BhvSetTimer(int32_t* w, float v) { w[kBtnTimer] = std::bit_cast<int32_t>(v); }

// Runs rule on the owner's words inside the script's handler bracket.
template <typename Rule>
void BhvRun(int32_t id, Rule rule) {
  HandlerScope scope(id);
  // An owner below 1 means no button, and an owner without a full state block gives null; in both
  // cases the rule is skipped.
  int32_t* w = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  if (!w) return;
  // Event 0 is the input pass, 1 the update pass and -1 creation. Enabled uses the effective
  // words, so a disabled or blocked parent counts too.
  BhvInput in{w, ElementEvent == 0, w[kBtnEffDisabled] == 0 && w[kBtnEffBlocked] == 0, w[kBtnAreaLifted] == 1};
  rule(in);
}

inline void BhvClearOnChange(int32_t* w) {
  // The changed word can also be raised in the update pass, when the button becomes shown there,
  // so rules call this before they test the pass.
  if (w[kBtnChanged]) w[kBtnClicked] = w[kBtnPressed] = 0;
}

inline void BhvDefaultClickSound(int32_t* w, int32_t sound) {
  // Creation leaves -1 in the sound word, so a sound chosen by the button itself is kept.
  if (tvFrame.startFlag != 0.0f && w[kBtnClickSound] == -1) w[kBtnClickSound] = sound;
}

// 2433 and 2442 after their click-sound defaults.
void BhvStandardRule(const BhvInput& in) {
  int32_t* w = in.w;
  BhvClearOnChange(w);
  if (!in.input) return;
  w[kBtnClicked] = 0;
  // A pressed child takes the press away from its parent.
  if (w[kBtnEffDisabled] || w[kBtnChildPressed] != 0) w[kBtnPressed] = 0;
  else if (w[kBtnAreaHit] && w[kBtnAreaArmed]) w[kBtnPressed] = 1;
  else if (w[kBtnPressed] && in.lifted) w[kBtnClicked] = 1;
  else w[kBtnPressed] = 0;
}
}  // namespace

void tvBehaviour_None(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

void tvBehaviour_TapOnDown(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    BhvClearOnChange(w);
    if (!in.input) return;
    w[kBtnClicked] = w[kBtnPressed] = 0;
    // Both words hold for one pass, because the began word is set only on the pass in which the
    // touch starts.
    if (in.enabled && w[kBtnAreaBegan]) w[kBtnPressed] = w[kBtnClicked] = 1;
  });
}

void tvBehaviour_ClickOnDownHold(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    BhvClearOnChange(w);
    if (!in.input) return;
    w[kBtnClicked] = w[kBtnPressed] = 0;
    if (!in.enabled) return;
    if (w[kBtnAreaBegan]) w[kBtnClicked] = 1;
    // The armed word survives the finger leaving the area, so the button stays pressed until the
    // touch ends.
    if (w[kBtnAreaArmed]) w[kBtnPressed] = 1;
  });
}

void tvBehaviour_ToggleOnDown(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    BhvClearOnChange(w);
    if (!in.input) return;
    w[kBtnPressed] = w[kBtnClicked] = 0;
    if (in.enabled && w[kBtnAreaBegan]) {
      w[kBtnPressed] = 1;
      // Flips 0 and 1, so the selected word must hold one of these two.
      w[kBtnSelected] = 1 - w[kBtnSelected];
      w[kBtnClicked] = 1;
    }
  });
}

void tvBehaviour_Standard(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    BhvDefaultClickSound(in.w, kClickPress2);
    BhvStandardRule(in);
  });
}

void tvBehaviour_ReleaseAnywhere(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    BhvDefaultClickSound(w, kClickPress2);
    if (!in.input) return;
    w[kBtnClicked] = w[kBtnPressed] = 0;
    if (!in.enabled) return;
    if (w[kBtnAreaArmed]) w[kBtnPressed] = 1;
    // Lifted does not ask where the finger is: a touch that began inside and ended outside still
    // clicks.
    if (in.lifted) w[kBtnClicked] = 1;
  });
}

void tvBehaviour_ToggleOnRelease(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if (!in.input) return;
    BhvClearOnChange(w);
    w[kBtnClicked] = w[kBtnPressed] = 0;
    // Unlike the release-anywhere rule, this one needs the area to be hit on the release pass as
    // well, so sliding off cancels the toggle.
    if (!in.enabled || !w[kBtnAreaHit]) return;
    if (w[kBtnAreaArmed]) w[kBtnPressed] = 1;
    if (in.lifted) {
      w[kBtnClicked] = w[kBtnPressed] = 1;
      w[kBtnSelected] = 1 - w[kBtnSelected];
    }
  });
}

void tvBehaviour_DelayedPress(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if ((tvFrame.startFlag != 0.0f || ElementEvent == -1) && w[kBtnClickSound] == -1) w[kBtnClickSound] = kClickPress2;
    BhvClearOnChange(w);
    if (!in.input) return;
    w[kBtnClicked] = w[kBtnPressed] = 0;
    if (w[kBtnEffDisabled] != 0 || !w[kBtnAreaHit]) return;
    if (w[kBtnAreaArmed]) {
      // The test comes before the time is added, and the sum is capped at exactly 0.1. With steps
      // of 0.04 the timer goes 0.04, 0.08, 0.1, and the press shows on the fourth pass.
      if (BhvTimer(w) >= 0.1f) w[kBtnPressed] = 1;
      float t = BhvTimer(w) + tvTween_ElapsedTime();
      BhvSetTimer(w, t < 0.1f ? t : 0.1f);
    } else {
      BhvSetTimer(w, 0.0f);
    }
    // A tap shorter than the delay still shows as pressed on its release pass, together with the
    // click.
    if (in.lifted) w[kBtnClicked] = w[kBtnPressed] = 1;
  });
}

void tvBehaviour_ClickOnDownLatch(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if (!in.input) return;
    w[kBtnClicked] = 0;
    if (in.enabled && w[kBtnAreaBegan]) {
      BhvSetTimer(w, 0.0f);
      w[kBtnPressed] = 1;
    }
    // A pressed word becomes one click and is cleared in the same pass, whether the touch above
    // set it or it was already set on entry.
    if (w[kBtnPressed]) {
      w[kBtnClicked] = 1;
      w[kBtnPressed] = 0;
      if (tvTouch.down == 0.0f) w[kBtnSelected] = 0;
    }
  });
}

void tvBehaviour_AutoRepeat(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if (!in.input) return;
    w[kBtnPressed] = w[kBtnClicked] = 0;
    if (!in.enabled) return;
    if (w[kBtnAreaBegan]) {
      w[kBtnClicked] = 1;
      // The first repeat waits 0.5; the countdown below already starts on this same pass.
      BhvSetTimer(w, 0.5f);
    }
    if (w[kBtnAreaArmed]) {
      w[kBtnPressed] = 1;
      if (BhvTimer(w) > 0.0f) {
        BhvSetTimer(w, BhvTimer(w) - tvTween_ElapsedTime());
      } else {
        // Adding to the timer, rather than setting it, keeps the overshoot: at -0.01 it becomes
        // 0.02125. A timer far below zero clicks on successive passes until it has caught up.
        BhvSetTimer(w, BhvTimer(w) + 0.03125f);
        w[kBtnClicked] = 1;
      }
    } else {
      w[kBtnPressed] = 0;
      BhvSetTimer(w, 0.0f);
    }
  });
}

void tvBehaviour_DoubleTap(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    w[kBtnSelected] = w[kBtnClicked] = 0;
    if (w[kBtnAreaBegan] && w[kBtnEffBlocked] == 0) {
      w[kBtnSelected] = 1;
      if (BhvTimer(w) > 0.0f) {
        w[kBtnClicked] = 1;
        BhvSetTimer(w, 0.0f);
      } else {
        BhvSetTimer(w, 0.25f);
      }
    }
    if (BhvTimer(w) > 0.0f) {
      float t = BhvTimer(w) - tvTween_ElapsedTime();
      // Stops at 0, which the test above reads as not running.
      BhvSetTimer(w, t > 0.0f ? t : 0.0f);
    }
  });
}

void tvBehaviour_TapOrShortRelease(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if (!in.input) return;
    w[kBtnClicked] = 0;
    if (in.enabled && w[kBtnAreaBegan]) {
      BhvSetTimer(w, 0.0f);
      w[kBtnPressed] = 1;
    }
    // The drag must stay under 6 on both axes: (5, -5) counts as a tap, (6, 0) does not.
    if (w[kBtnEffDisabled] == 0 && in.lifted && std::fabs(TouchTracker_Float(kTrkReleaseDragX)) < 6.0f &&
        std::fabs(TouchTracker_Float(kTrkReleaseDragY)) < 6.0f) {
      BhvSetTimer(w, 0.0f);
      w[kBtnPressed] = 1;
      w[kBtnClicked] = 2;
    }
    if (w[kBtnPressed]) {
      w[kBtnClicked] = 1;
      w[kBtnPressed] = 0;
      if (tvTouch.down == 0.0f) w[kBtnSelected] = 0;
    }
  });
}

void tvBehaviour_TouchOutside(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    int32_t* w = in.w;
    if (!in.input) return;
    w[kBtnClicked] = 0;
    if (w[kBtnChanged]) w[kBtnPressed] = 0;
    if (!in.enabled) return;
    // Remembers where the touch started: 1 inside the button or its child buttons, -1 outside them
    // all.
    if (tvTouch.began != 0.0f) w[kBtnPressed] = w[kBtnTreeHits] != 0 ? 1 : -1;
    if (tvTouch.ended != 0.0f) {
      // Clicks with -1 only when the touch both started and ended outside. The parent takes a
      // clicked value only from a 1, so this one does not change a group's choice.
      if (w[kBtnPressed] == -1 && w[kBtnTreeHits] == 0) w[kBtnClicked] = -1;
      w[kBtnPressed] = 0;
    }
  });
}

void tvBehaviour_StandardBackKey(int32_t id, const void*) {
  BhvRun(id, [](const BhvInput& in) {
    // Apart from this sound, the rule is the same as the standard one.
    BhvDefaultClickSound(in.w, kClickPress1);
    // This platform reports no back key, so the press the key would give never comes.
    BhvStandardRule(in);
  });
}

namespace {
// Click sounds are controllers: the runtime's three words (chain link, shown flags) and
// nothing of their own; 2448's block starts with word 2 set.
constexpr uint32_t kBhvClickBlockBytes = kCtlOwnWords * 4;
void BhvClickBlockDefaults(int32_t* block) { block[kCtlBecameShown] = 1; }
}  // namespace

// The table is static, so the returned pointer stays valid after the call. The six click sounds
// share one function and differ in their parameters.
const HandlerDecl* tvBehaviour_Decls(int32_t* count) {
  static const HandlerDecl kDecls[] = {
      {kBhvNone, tvBehaviour_None},
      {kBhvTapOnDown, tvBehaviour_TapOnDown},
      {kBhvClickOnDownHold, tvBehaviour_ClickOnDownHold},
      {kBhvToggleOnDown, tvBehaviour_ToggleOnDown},
      {kBhvStandard, tvBehaviour_Standard},
      {kBhvReleaseAnywhere, tvBehaviour_ReleaseAnywhere},
      {kBhvToggleOnRelease, tvBehaviour_ToggleOnRelease},
      {kBhvDelayedPress, tvBehaviour_DelayedPress},
      {kBhvClickOnDownLatch, tvBehaviour_ClickOnDownLatch},
      {kBhvAutoRepeat, tvBehaviour_AutoRepeat},
      {kBhvDoubleTap, tvBehaviour_DoubleTap},
      {kBhvTapOrShortRelease, tvBehaviour_TapOrShortRelease},
      {kBhvTouchOutside, tvBehaviour_TouchOutside},
      {kBhvStandardBackKey, tvBehaviour_StandardBackKey},
      {2448, tvClickSound_Run, tvClickSound_Params(2448), kBhvClickBlockBytes, BhvClickBlockDefaults},
      {2449, tvClickSound_Run, tvClickSound_Params(2449), kBhvClickBlockBytes},
      {2450, tvClickSound_Run, tvClickSound_Params(2450), kBhvClickBlockBytes},
      {2451, tvClickSound_Run, tvClickSound_Params(2451), kBhvClickBlockBytes},
      {2452, tvClickSound_Run, tvClickSound_Params(2452), kBhvClickBlockBytes},
      {2453, tvClickSound_Run, tvClickSound_Params(2453), kBhvClickBlockBytes},
  };
  *count = static_cast<int32_t>(std::size(kDecls));
  return kDecls;
}
