/*
 * Lights a button's face from the owner's words and a highlight flag. Both entry points repaint
 * layers when the face has just become shown or the owner has changed, aim the open/close tween at
 * the highlight, then step it into layer 1. The repaint has to come first, since it puts layer 1
 * back to plain brightness, which the step may then raise.
 */
#include "gui/buttonface.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"

namespace {
enum FaceOpId : int32_t { kOpUpdateFace = 2516, kOpUpdateFaceGlow = 2517 };
constexpr float kFaceFadeSeconds = 0.375f;

// Layer 1 brightens by a quarter at full highlight.
void FaceStep(int32_t face, FaceState* f) {
  // Layer 1 keeps its values when the tween reports no step; a progress of 0.5 gives 1.125.
  if (!tvTween_StepOpenClose(&f->tween)) return;
  float v = 1.0f + 0.25f * f->tween.progress;
  tvObj_SetLayerA(face, 1, v);
  tvObj_SetLayerB(face, 1, v);
  tvObj_SetLayerC(face, 1, v);
}

// A reset restarts the tween in the state matching the highlight; otherwise switching off changes
// the target alone and leaves the closing to the step.
void FaceTarget(FaceState* f, bool reset, int32_t highlight, int32_t force) {
  OpenCloseTween& t = f->tween;
  t.target = highlight;
  if (reset) {
    t.duration = kFaceFadeSeconds;
    t.force = force;
    t.state = highlight ? kTweenOpen : kTweenClosed;
  } else if (highlight) {
    t.state = kTweenOpen;  // on at once, off by the fade
  }
}
}  // namespace

void tvButton_UpdateFace(int32_t face, int32_t owner, const int32_t* faceBlock, FaceState* f, int32_t highlight) {
  HandlerScope scope(kOpUpdateFace);
  const int32_t* ow = tvButton_Words(owner);
  if (!ow || !f) return;
  bool reset = (faceBlock && faceBlock[kCtlBecameShown]) || ow[kBtnChanged];
  // A change of the effective blocked word repaints the layers without resetting the tween, so a
  // fade under way goes on.
  bool refresh = ow[kBtnEffBlocked] != ow[kBtnPrevBlocked];
  if (reset || refresh) {
    tvObj_SetLayerTex(face, 0, 3);
    tvObj_SetLayerTex(face, 1, 1);
    tvObj_SetLayerTex2(face, 1, 1);
    bool blocked = ow[kBtnEffBlocked] != 0;
    tvObj_SetLayerTex2(face, 0, blocked ? 1.0f : 0.0f);
    tvObj_SetLayerE(face, 0, blocked ? 0.0f : 1.0f);
    tvObj_SetLayerA(face, 1, 1);
    tvObj_SetLayerB(face, 1, 1);
    tvObj_SetLayerC(face, 1, 1);
    tvObj_SetLayerD(face, 1, 1);
  }
  FaceTarget(f, reset, highlight, 1);
  FaceStep(face, f);
}

void tvButton_UpdateFaceGlow(int32_t face, int32_t owner, const int32_t* faceBlock, FaceState* f, int32_t highlight) {
  HandlerScope scope(kOpUpdateFaceGlow);
  const int32_t* ow = tvButton_Words(owner);
  if (!ow || !f) return;
  bool reset = (faceBlock && faceBlock[kCtlBecameShown]) || ow[kBtnChanged];
  if (reset) {
    tvObj_SetLayerTex(face, 1, 1);
    tvObj_SetLayerTex2(face, 1, 1);
    tvObj_SetLayerD(face, 1, 1);
  }
  FaceTarget(f, reset, highlight, 0);
  FaceStep(face, f);
}
