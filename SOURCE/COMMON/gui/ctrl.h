#pragma once
#include <cstdint>
#include <cstring>

#include "engine/handler.h"
#include "gui/button.h"

// The controller library: scripts placed in a button's subtree that the button runtime
// chains at creation and runs after each of its passes (CurrentController, ElementOwner).
// Each keeps its own data from word 3 of its block; scroller, pan-zoom view, pager and
// slider live in their own files.

enum CtrlOpId : int32_t {
  kCtlSelectedPulse = 2458,
  kCtlWobble = 2460,
  kCtlWobbleB = 2462,
  kCtlPulseScale = 2467,
  kCtlIdle = 2495,
  kOpCtrlIdleStep = 2496,
  kCtlProgressFill = 2497,
  kCtlSegmentBar = 2499,
  kCtlRandomBursts = 2501,
  kCtlCentreTwoRows = 2503,
  kCtlSizeFromThirdChild = 2505,
  kCtlFace = 2515,
};

struct CtrlIdlePair {
  int32_t a, b;
};

// Runs body(self, block, state) on a controller's words from 3 on, read as T and stored
// back after it. An instance runs its class's handler for its own id, so self is the
// current id, not the slot; the catalogue sizes the block for T.
template <typename T, typename Body>
void tvCtrl_RunOwn(int32_t id, Body body) {
  HandlerScope scope(id);
  int32_t self = tvHandler_CurrentId();
  int32_t* w = tvButton_BlockOf(self);
  if (!w) return;
  T s;
  memcpy(&s, w + kCtlOwnWords, sizeof s);
  body(self, w, s);
  memcpy(w + kCtlOwnWords, &s, sizeof s);
}

// Controller 2495: words 3 and 4 pass through its step unchanged.
void tvCtrl_Idle(int32_t id, const void* params);
CtrlIdlePair tvCtrl_IdleStep(int32_t a, int32_t b);

// Small animations of the owner's look: the pulse (2458) and the wobble (2460, 2462) act
// on the object after the controller while the owner is selected; 2467 pulses its own
// scale while it is visible; 2501 fires its first child's emitter at random.
void tvCtrl_SelectedPulse(int32_t id, const void* params);
void tvCtrl_Wobble(int32_t id, const void* params);
void tvCtrl_PulseScale(int32_t id, const void* params);
void tvCtrl_RandomBursts(int32_t id, const void* params);
// Update pass only, on the controller's own object with its words from 3 on: the
// progress fill (ProgressState), the segment bar (SegmentBarState), two-row centring,
// sizing around the third child (word 3: the last width) and the button face (FaceState,
// highlighted while the owner is pressed).
void tvCtrl_ProgressFill(int32_t id, const void* params);
void tvCtrl_SegmentBar(int32_t id, const void* params);
void tvCtrl_CentreTwoRows(int32_t id, const void* params);
void tvCtrl_SizeFromThirdChild(int32_t id, const void* params);
void tvCtrl_Face(int32_t id, const void* params);

// Declarations of the controller library but the click sounds (which the behaviour
// scripts' list carries): switch knob, pager, animations, slider, pan-zoom, idle, bars,
// placement helpers, scroller and face, with their blocks' generated defaults (word 2 = 1
// where the first input pass recomputes it), and the scroller operations whose blocks
// hold the page info, for the game's catalogue.
const HandlerDecl* tvCtrl_Decls(int32_t* count);
