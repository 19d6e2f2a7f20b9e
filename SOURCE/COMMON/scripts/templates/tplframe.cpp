/*
 * Turns a record's symbolic target into an object id and fits an element to that object.
 * tvTpl_Resolve walks the object tree from the element and answers -1 for a target it can't find.
 * tvTpl_LayoutStep takes the gate, the reference and the height correction in that order and gives
 * up at the first that fails, leaving the element as it was.
 */
#include "scripts/templates/templates.h"

#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/place.h"
#include "gui/query.h"

#include <algorithm>
#include <cstdint>

namespace {
// The parent of a present object, -1 for the root or an absent id.
int32_t TplFrameParentOf(int32_t id) {
  if (id < 0 || !tvGui_Object(id)) return -1;
  int32_t p = tvObj_GetParent(id);
  // An object that is its own parent counts as the root, so a walk upwards ends there.
  return tvGui_Object(p) && p != id ? p : -1;
}

// Stops at the first missing step: two steps up from a child of the root give -1, not the root.
int32_t TplFrameUp(int32_t id, int steps) {
  for (int i = 0; i < steps && id >= 0; ++i) id = TplFrameParentOf(id);
  return id;
}

int32_t TplFramePresent(int32_t id) { return id >= 0 && tvGui_Object(id) ? id : -1; }
}  // namespace

int32_t tvTpl_Resolve(TplTarget t, int32_t self) {
  switch (t.ref) {
    case TplRef::kNone: return -1;
    case TplRef::kSelf: return TplFramePresent(self);
    case TplRef::kOwner: return TplFramePresent(ElementOwner);
    case TplRef::kParent: return TplFrameUp(self, 1);
    case TplRef::kGrandparent: return TplFrameUp(self, 2);
    case TplRef::kGreatGrandparent: return TplFrameUp(self, 3);
    case TplRef::kGreatGreatGrandparent: return TplFrameUp(self, 4);
    case TplRef::kSelfMinus2: return TplFramePresent(self - 2);
    case TplRef::kPrevSiblingFirstChild: {
      if (!tvGui_Object(self)) return -1;
      int32_t prev = tvObj_GetPrevSibling(self);
      if (prev < 0 || !tvGui_Object(prev)) return -1;
      int32_t child = tvObj_GetFirstChild(prev);
      // A first child of 0 is taken as none here, although the other references accept id 0.
      return child > 0 ? TplFramePresent(child) : -1;
    }
    case TplRef::kFixed: return TplFramePresent(t.id);
    case TplRef::kAncestorLike:
      if (!tvGui_Object(self) || !tvGui_Object(t.id)) return -1;
      return TplFramePresent(tvObj_FindAncestorWithName(self, t.id));
  }
  return -1;
}

int32_t* tvTpl_WordsOfInstance(int32_t id, uint32_t words) {
  // The instance's own size: its block has its class's size, not its source's.
  int32_t* block = tvHandler_StateById(id);
  // A block shorter than asked gives null, so a caller with a result may index up to words - 1.
  return block && tvHandler_StateWords(id) >= words ? block : nullptr;
}

// A record height of 20 against an object 100 high gives 20 - 50 = -30.
int32_t tvTpl_HalfHeight(int32_t k, float h) {
  return tvCalc_Truncate(static_cast<float>(k) + h * -0.5f);  // a record's height may be anything
}

void tvTpl_LayoutStep(const TplLayout& l, int32_t self, const int32_t* own) {
  if (l.fit == TplFit::kNone) return;
  // The gate reads only state words, so it is tested first: a closed gate (the usual
  // pass) resolves nothing, and the fits do nothing at 0 anyway.
  int32_t owner = ElementOwner;
  // Stays 1 only until the kRefStandard test below, which has to wait for the reference.
  int32_t gate = 1;
  if (l.gate != TplGate::kRefStandard) {
    gate = tvTpl_Gate(l.gate, own, owner, -1);
    if (gate <= 0) return;
  }
  int32_t ref = tvTpl_Resolve(l.ref, self);
  if (ref < 0) return;
  int32_t dh = l.dh;
  if (l.height != TplHeight::kFixed && l.height != TplHeight::kHalfReference) {
    const int32_t* o = tvTpl_Words(owner, 25);
    if (!o) return;
    // Half of the owner's height, or else all of it, is taken off: 8 with an owner height of 100
    // gives -92 in the second case. That subtraction is done in 64 bits and clamped, as an extreme
    // owner word would overflow an int.
    dh = l.height == TplHeight::kHalfOwner
             ? tvTpl_HalfHeight(l.dh, static_cast<float>(o[24]))
             : static_cast<int32_t>(std::clamp<int64_t>(int64_t{l.dh} - o[24], INT32_MIN, INT32_MAX));
  } else if (l.height == TplHeight::kHalfReference) {
    dh = tvTpl_HalfHeight(l.dh, tvPlace_Height(ref));
  }
  if (l.gate == TplGate::kRefStandard) {
    gate = tvTpl_Gate(l.gate, own, owner, ref);
    if (gate <= 0) return;
  }
  // The gate's value is passed on to the fit, so it must be the positive result found above and
  // not merely a flag.
  switch (l.fit) {
    case TplFit::kRect: tvObj_FitToRef(self, ref, l.dx, l.dy, l.dw, dh, gate); break;
    case TplFit::kRectB: tvObj_FitToRefB(self, ref, l.dx, l.dy, l.dw, dh, gate); break;
    case TplFit::kTextBox: tvObj_FitTextBoxToRef(self, ref, l.dx, l.dy, l.dw, dh, gate); break;
    case TplFit::kClip: tvObj_FitClipToRef(self, ref, l.dx, l.dy, l.dw, dh, gate); break;
    case TplFit::kNone: break;
  }
}
