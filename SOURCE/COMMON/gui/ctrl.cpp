/*
 * Runs the small controller scripts that animate or lay out parts of a button, and declares them
 * for the handler catalogue. A handler opens a HandlerScope for its id, directly or through
 * tvCtrl_RunOwn, and leaves the real work to a tween, button or placement helper. State that must
 * last between passes sits in the controller's block after the shared words; tvCtrl_RunOwn copies
 * it out and stores it back. tvCtrl_Decls sets the block sizes and defaults, so a state struct and
 * its declaration must agree.
 */
#include "gui/ctrl.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/buttonface.h"
#include "gui/buttonknob.h"
#include "gui/gui.h"
#include "gui/pager.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/slider.h"
#include "gui/style.h"
#include "gui/tween.h"

#include <cstring>
#include <iterator>

namespace {
// The first input pass recomputes word 2 (parent became shown).
void CtrlBecameShownDefault(int32_t* block) { block[kCtlBecameShown] = 1; }

// The bars lay themselves out on their first update: applied values that no request
// equals, and the changed flag (progress) or pending counter (segments) set.
void CtrlProgressDefaults(int32_t* block) {
  CtrlBecameShownDefault(block);
  ProgressState s{-1.0f, 0.0f, 0, 0, 1};
  memcpy(block + kCtlOwnWords, &s, sizeof s);
}
void CtrlSegmentDefaults(int32_t* block) {
  CtrlBecameShownDefault(block);
  SegmentBarState s{};
  // Only entries 0, 2, 4 and 6 become -1; the odd ones keep the 0 of the initialisation.
  for (int k = 0; k < 8; k += 2) s.value[k] = -1.0f;
  s.pending = 1;
  memcpy(block + kCtlOwnWords, &s, sizeof s);
}

// Takes words and returns bytes, with the shared leading words included: with own data from word
// 3, two own words need (3 + 2) * 4 = 20 bytes.
constexpr uint32_t CtrlBlockBytes(uint32_t ownWords) { return (kCtlOwnWords + ownWords) * 4; }

// One word, matching the CtrlBlockBytes(1) of its declaration. A new field needs that count
// raised, because tvCtrl_RunOwn copies the whole struct to and from the block.
struct CtrlLastWidth {
  float width;
};
struct CtrlBurstTimer {
  float state[2];  // timer, next interval
};
}  // namespace

void tvCtrl_SelectedPulse(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t* ow = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  // Also called with 0 when the owner is unselected or has no words, so the tween learns that the
  // selection ended.
  tvTween_SelectedPulse(ow ? ow[kBtnSelected] : 0);
}

// Serves both kCtlWobble and kCtlWobbleB; id only sets the scope, and each has its own declared
// block.
void tvCtrl_Wobble(int32_t id, const void*) {
  HandlerScope scope(id);
  tvTween_Wobble(1.0f, 1.0f, 45.0f);
}

void tvCtrl_PulseScale(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t self = tvHandler_CurrentId();
  const GuiObject* o = tvGui_Object(self);
  // A hidden object still gets the call, with 0 for visible; only a missing object skips it.
  if (o) tvTween_PulseScale(self, o->visible ? 1 : 0, 1.0f, 1.0f, 1.25f);
}

// Has no ElementEvent test, so it runs on whichever pass calls it, unlike the layout handlers
// below.
void tvCtrl_RandomBursts(int32_t id, const void*) {
  tvCtrl_RunOwn<CtrlBurstTimer>(id, [](int32_t self, int32_t*, CtrlBurstTimer& t) {
    tvTween_RandomBursts(self, t.state);
  });
}

void tvCtrl_ProgressFill(int32_t id, const void*) {
  // Tested before tvCtrl_RunOwn, so other passes neither open a scope nor copy the state.
  if (ElementEvent != 1) return;
  tvCtrl_RunOwn<ProgressState>(id, [](int32_t self, int32_t*, ProgressState& s) { tvObj_SetProgressFill(self, &s); });
}

void tvCtrl_SegmentBar(int32_t id, const void*) {
  if (ElementEvent != 1) return;
  tvCtrl_RunOwn<SegmentBarState>(id,
                              [](int32_t self, int32_t*, SegmentBarState& s) { tvObj_UpdateSegmentBar(self, &s); });
}

void tvCtrl_CentreTwoRows(int32_t id, const void*) {
  if (ElementEvent != 1) return;
  HandlerScope scope(id);
  tvObj_CentreTwoRows(tvHandler_CurrentId());
}

void tvCtrl_SizeFromThirdChild(int32_t id, const void*) {
  if (ElementEvent != 1) return;
  tvCtrl_RunOwn<CtrlLastWidth>(id, [](int32_t self, int32_t*, CtrlLastWidth& s) {
    // Last pass's width goes in and the returned one replaces it, ready for the next pass.
    s.width = tvObj_SizeFromThirdChild(self, s.width);
  });
}

void tvCtrl_Face(int32_t id, const void*) {
  if (ElementEvent != 1) return;
  tvCtrl_RunOwn<FaceState>(id, [](int32_t self, int32_t* w, FaceState& f) {
    // Without an owner, or without its words, the face is updated as not pressed.
    const int32_t* ow = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
    tvButton_UpdateFace(self, ElementOwner, w, &f, ow ? ow[kBtnPressed] : 0);
  });
}

// The step returns its pair as it came, so the write-back leaves words 3 and 4 as they were. It
// opens its own scope, kOpCtrlIdleStep, inside this handler's.
void tvCtrl_Idle(int32_t id, const void*) {
  tvCtrl_RunOwn<CtrlIdlePair>(id, [](int32_t, int32_t*, CtrlIdlePair& p) { p = tvCtrl_IdleStep(p.a, p.b); });
}

CtrlIdlePair tvCtrl_IdleStep(int32_t a, int32_t b) {
  HandlerScope scope(kOpCtrlIdleStep);
  return {a, b};
}

// count must not be null. The table is static, so the returned pointer stays valid after the call.
const HandlerDecl* tvCtrl_Decls(int32_t* count) {
  constexpr uint32_t kPhaseWords = 2;  // phase time and selected value or fade weight
  // Most sizes follow from sizeof the state struct, so a struct that grows takes its block with
  // it; the literal counts must be changed by hand. The two scroll operations at the end have no
  // handler and are listed only for their blocks, sized in bytes without the controller words.
  static const HandlerDecl kDecls[] = {
      {2454, tvButton_SwitchKnobScript, nullptr, CtrlBlockBytes(sizeof(SwitchState) / 4), CtrlBecameShownDefault},
      {kCtlPager, tvCtrl_Pager, nullptr, CtrlBlockBytes(sizeof(PagerState) / 4)},
      {kCtlSelectedPulse, tvCtrl_SelectedPulse, nullptr, CtrlBlockBytes(kPhaseWords)},
      {kCtlWobble, tvCtrl_Wobble, nullptr, CtrlBlockBytes(kPhaseWords)},
      {kCtlWobbleB, tvCtrl_Wobble, nullptr, CtrlBlockBytes(kPhaseWords)},
      {kCtlPulseScale, tvCtrl_PulseScale, nullptr, CtrlBlockBytes(kPhaseWords)},
      {kCtlSlider, tvCtrl_Slider, nullptr, CtrlBlockBytes(sizeof(SliderRecord) / 4), CtrlBecameShownDefault},
      {kCtlPanZoom, tvCtrl_PanZoom, nullptr, CtrlBlockBytes(sizeof(PanZoomState) / 4), CtrlBecameShownDefault},
      {kCtlIdle, tvCtrl_Idle, nullptr, CtrlBlockBytes(2), CtrlBecameShownDefault},
      {kCtlProgressFill, tvCtrl_ProgressFill, nullptr, CtrlBlockBytes(sizeof(ProgressState) / 4),
       CtrlProgressDefaults},
      {kCtlSegmentBar, tvCtrl_SegmentBar, nullptr, CtrlBlockBytes(sizeof(SegmentBarState) / 4), CtrlSegmentDefaults},
      {kCtlRandomBursts, tvCtrl_RandomBursts, nullptr, CtrlBlockBytes(sizeof(CtrlBurstTimer) / 4),
       CtrlBecameShownDefault},
      {kCtlCentreTwoRows, tvCtrl_CentreTwoRows, nullptr, CtrlBlockBytes(0), CtrlBecameShownDefault},
      {kCtlSizeFromThirdChild, tvCtrl_SizeFromThirdChild, nullptr, CtrlBlockBytes(1), CtrlBecameShownDefault},
      {kCtlScrollX, tvCtrl_ScrollX, nullptr, CtrlBlockBytes(kScrollStateWords), CtrlBecameShownDefault},
      {kCtlFace, tvCtrl_Face, nullptr, CtrlBlockBytes(sizeof(FaceState) / 4), CtrlBecameShownDefault},
      {kOpScrollUpdateX, nullptr, nullptr, kScrollPageInfoBytes},
      {kOpScrollUpdateY, nullptr, nullptr, kScrollPageInfoBytes},
  };
  *count = static_cast<int32_t>(std::size(kDecls));
  return kDecls;
}
