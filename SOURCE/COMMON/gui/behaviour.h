#pragma once
#include <cstdint>

struct HandlerDecl;

// Behaviour scripts (ids 2429..2442): from the touch words of the button named by
// ElementOwner they decide its pressed (4), selected (5) and clicked (6) words. The
// button runtime runs the one named in the button's word 0 on both passes.

enum BehaviourId : int32_t {
  kBhvNone = 2429,
  kBhvTapOnDown = 2430,
  kBhvClickOnDownHold = 2431,
  kBhvToggleOnDown = 2432,
  kBhvStandard = 2433,
  kBhvReleaseAnywhere = 2434,
  kBhvToggleOnRelease = 2435,
  kBhvDelayedPress = 2436,
  kBhvClickOnDownLatch = 2437,
  kBhvAutoRepeat = 2438,
  kBhvDoubleTap = 2439,
  kBhvTapOrShortRelease = 2440,
  kBhvTouchOutside = 2441,
  kBhvStandardBackKey = 2442,
};

void tvBehaviour_None(int32_t id, const void* params);
void tvBehaviour_TapOnDown(int32_t id, const void* params);
void tvBehaviour_ClickOnDownHold(int32_t id, const void* params);
void tvBehaviour_ToggleOnDown(int32_t id, const void* params);
void tvBehaviour_Standard(int32_t id, const void* params);
void tvBehaviour_ReleaseAnywhere(int32_t id, const void* params);
void tvBehaviour_ToggleOnRelease(int32_t id, const void* params);
void tvBehaviour_DelayedPress(int32_t id, const void* params);
void tvBehaviour_ClickOnDownLatch(int32_t id, const void* params);
void tvBehaviour_AutoRepeat(int32_t id, const void* params);
void tvBehaviour_DoubleTap(int32_t id, const void* params);
void tvBehaviour_TapOrShortRelease(int32_t id, const void* params);
void tvBehaviour_TouchOutside(int32_t id, const void* params);
void tvBehaviour_StandardBackKey(int32_t id, const void* params);

// The behaviour scripts' and the click sounds' handler declarations, for the game's
// catalogue (the click sounds with controller blocks, the scripts with none).
const HandlerDecl* tvBehaviour_Decls(int32_t* count);
