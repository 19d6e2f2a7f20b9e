#pragma once
#include <cstdint>

#include "gui/tween.h"

// Button faces: a layered material (type 19) that shows its owner button's state and
// lights up while a highlight is on, fading out over 0.375 s after it.

struct FaceState {
  int32_t unused;
  OpenCloseTween tween;
};
static_assert(sizeof(FaceState) == 32);

// Called by face element handlers on the update pass. faceBlock is the face's own state
// block (word 2: it became shown).
void tvButton_UpdateFace(int32_t face, int32_t owner, const int32_t* faceBlock, FaceState* f, int32_t highlight);
// The same with a smaller reset (layer 1 only), no force and no refresh on word 31.
void tvButton_UpdateFaceGlow(int32_t face, int32_t owner, const int32_t* faceBlock, FaceState* f, int32_t highlight);
