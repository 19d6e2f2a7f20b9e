/*
 * Runs the tween, value, scroll and motion templates. Each entry point takes its variant from a
 * constant record and keeps its running state in the element's own word block, so one function
 * serves many elements. Where a template needs set-up it happens at event -1, and event 1 advances
 * it; scrolling also hands on the other events, and the loop slide updates on them too. The tweens
 * and the motions with a clock of their own draw from the current clock first and step it last, so
 * a step shows on the next pass.
 */
#include "scripts/templates/templates.h"

#include "engine/frame.h"
#include "gui/motion.h"
#include "gui/scalar.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/buttonknob.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/style.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
constexpr int32_t kTplGapBlock = 2504;  // word 0: the two-row gap, the layout height value
constexpr uint32_t kTplImageColour = 108, kTplUvTop = 132, kTplUvBottom = 140;
constexpr uint32_t kTplTextBoxY = 124, kTplTextBoxH = 132;
constexpr uint32_t kTplRectWidth = 76;  // image elements and touch areas

// Blocks hold int32 words, so a float is kept as its bit pattern: 1.0f is stored as 0x3F800000. A
// numeric cast in place of these helpers would read that as 1065353216.
float TplAnimF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void TplAnimSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
const int32_t* TplAnimWords(int32_t id, uint32_t words) { return tvTpl_Words(id, words); }

// Null for an absent object and for one of another type. Field offsets only have meaning per type:
// 132 is the texture top on an image but the box height on a text, so check the type before using
// them.
GuiObject* TplAnimTyped(int32_t id, uint8_t type) {
  GuiObject* r = tvGui_Object(id);
  return r && r->type == type ? r : nullptr;
}

// Top and bottom stay 1 apart, so the texture slides without stretching: top 0.25 gives bottom
// 1.25.
void TplAnimTexSlide(int32_t self, float top) {
  if (GuiObject* r = TplAnimTyped(self, kObjImage)) {
    tvObj_SetField<float>(r, kTplUvTop, top);
    tvObj_SetField<float>(r, kTplUvBottom, top + 1.0f);
  }
}

// Word 13 is the clock, word 14 the duration and word 15 the clock's target, which is the duration
// times the source flag. With duration 0.375 the clock runs up to 0.375 while the flag is 1 and
// back to 0 when it is 0.
void TplAnimSlideOrScale(const TplTween& t, int32_t self, int32_t* w, const int32_t* o) {
  int32_t source = 0;
  if (t.source == TplTweenSource::kOwner) {
    source = o[kBtnSelected];
  } else {
    // Word 16 is the row's id, which tvTpl_Tween stores at -1. Asking for 12 words makes word 11
    // readable.
    const int32_t* row = TplAnimWords(w[16], 12);
    if (!row) return;  // no row record above the element: the tween is skipped
    source = row[11];
  }
  if (o[kBtnChanged] != 0) w[2] = 1;
  // A change jumps instead of animating: the first word of the window is raised so that it is
  // evaluated, and the clock goes straight to its end, 0 or the full duration.
  if (w[2] != 0) {
    // Has to come before the clock is set, which multiplies by it. The slide uses the duration
    // that word 14 already holds.
    if (t.kind == TplTweenKind::kScale) TplAnimSetF(w, 14, 0.375f);
    w[3] = 1;
    TplAnimSetF(w, 13, TplAnimF(w, 14) * static_cast<float>(source));
  }
  if (w[12] != source) w[12] = source;
  TplAnimSetF(w, 15, TplAnimF(w, 14) * static_cast<float>(w[12]));
  auto* window = reinterpret_cast<TimeWindow*>(w + 3);
  bool scale = t.kind == TplTweenKind::kScale;
  // The scale's window can start late within its 0.375 clock: a start of 0.125 with length 0.25
  // ends exactly at 0.375. The slide's window covers the whole duration.
  if (tvTween_UpdateWindow(window, TplAnimF(w, 13), scale ? t.windowStart : 0.0f, scale ? 0.25f : TplAnimF(w, 14)) ==
      1) {
    float v = tvObj_EvalAnim(t.curve, window->progress);
    if (scale) tvObj_SetScale(self, v, v, 1.0f);
    else tvObj_SetPosY(self, Lerp(v, t.from, t.to));
    // Tests the raw progress and not the eased value, so the curve's shape cannot decide whether
    // the element shows.
    tvObj_Show(self, window->progress > 0 ? 1.0f : 0.0f);
  }
  // When the flag flips midway the clock turns round where it stands: from 0.2 it runs back to 0
  // without a jump.
  TplAnimSetF(w, 13, StepToward(TplAnimF(w, 13), TplAnimF(w, 15)));
}

// The pager's step: content and page width, then page i at x = i x page width and its
// first child's rectangle width half a page, stored without a redraw request (a resting
// strip costs nothing). A page without a child is skipped.
void TplAnimLayOutPages(const TplScroll& s, int32_t* r) {
  // Indexes count from the scroll record, which begins at own word 3, so these are own words 12
  // and 15. They are set before the strip is looked up, so the scroll has its sizes even without a
  // strip.
  TplAnimSetF(r, 9, s.extent);
  TplAnimSetF(r, 12, s.pageWidth);
  if (!tvGui_Object(s.pageStrip)) return;
  int32_t i = 0;
  // The sibling walk is bounded by the object count: a broken chain cannot loop for ever.
  for (int32_t page = tvObj_GetFirstChild(s.pageStrip); page > 0 && i < tvGui_IdLimit();
       page = tvObj_GetNextSibling(page), ++i) {
    if (!tvGui_Object(page)) break;
    // The index advances for a page that is not a transform too, so later pages keep their places:
    // at width 640 the third page stands at 1280.
    if (TplAnimTyped(page, kObjTransform)) tvObj_SetPosX(page, static_cast<float>(i) * s.pageWidth);
    int32_t first = tvObj_GetFirstChild(page);
    GuiObject* c = first > 0 ? tvGui_Object(first) : nullptr;
    if (c && (c->type == kObjImage || c->type == kObjTouch))
      tvObj_SetField<float>(c, kTplRectWidth, s.pageWidth * 0.5f);
  }
}

// Shows at once and fades out slowly. Word 3 keeps the last trigger flag, the window starts at
// word 4, and words 13 and 14 are the clock and duration as in the slide.
void TplAnimFade(const TplTween& t, int32_t self, int32_t* w, const int32_t* o) {
  if (o[kBtnChanged] != 0) w[2] = 1;
  if (t.kind == TplTweenKind::kFadePressed) {
    if (w[3] != o[kBtnPressed] || w[2] != 0) {
      w[4] = 1;
      w[3] = o[kBtnPressed];
    }
  } else if (w[3] != o[kBtnPressed] || w[3] != o[kBtnSelected] || w[2] != 0) {
    // While pressed and selected differ, word 3 cannot equal both, so this branch runs and forces
    // the window on each such pass.
    w[4] = 1;
    w[3] = o[kBtnPressed] != 0 || o[kBtnSelected] != 0 ? 1 : 0;
  }
  // Puts the clock back to the full duration while the flag is set, undoing the step toward 0 at
  // the end of the previous pass. Once the flag clears, those steps add up to the fade.
  if (w[3] != 0) TplAnimSetF(w, 13, TplAnimF(w, 14) * static_cast<float>(w[3]));
  auto* window = reinterpret_cast<TimeWindow*>(w + 4);
  if (tvTween_UpdateWindow(window, TplAnimF(w, 13), 0.0f, TplAnimF(w, 14)) == 1) {
    if (GuiObject* r = TplAnimTyped(self, kObjImage)) {
      float p = window->progress;
      // Clamped before the cast, because converting an out-of-range float to unsigned is
      // undefined. Progress 0.5 gives 127.
      auto alpha = static_cast<uint32_t>((p > 0.0f ? (p < 1.0f ? p : 1.0f) : 0.0f) * 255.0f);  // NaN: 0
      tvObj_SetField<uint32_t>(r, kTplImageColour, tvCalc_PackColour(alpha, 255, 255, 255));
    }
  }
  if (t.fitToOwner) {
    // The kOwner gate reads only owner words 28 and 10, so own word 2, raised above on a change,
    // does not open it.
    TplLayout fit{TplFit::kRect, {TplRef::kOwner, 0}, -1, -1, 2, 2, TplHeight::kFixed, TplGate::kOwner};
    tvTpl_LayoutStep(fit, self, w);
  }
  TplAnimSetF(w, 13, StepToward(TplAnimF(w, 13), 0.0f));
}
}  // namespace

// The row ancestor is looked up once, at -1, and its block is fetched again on each update. An
// owner with fewer than 15 words leaves the tween and its clock standing.
void tvTpl_Tween(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const auto& t = *static_cast<const TplTween*>(params);
  int32_t self = tvHandler_CurrentId();
  if (w && ElementEvent == -1 && t.source == TplTweenSource::kRow) {
    w[16] = tvTpl_Resolve({TplRef::kAncestorLike, t.rowModel}, self);
  } else if (w && ElementEvent == 1) {
    if (const int32_t* o = TplAnimWords(ElementOwner, 15)) {
      if (t.kind == TplTweenKind::kSlide || t.kind == TplTweenKind::kScale) TplAnimSlideOrScale(t, self, w, o);
      else TplAnimFade(t, self, w, o);
    }
  }
  tvHandler_Leave();
}

void tvTpl_Value(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const auto& v = *static_cast<const TplValue*>(params);
  if (w && ElementEvent == 1) {
    int32_t self = tvHandler_CurrentId();
    switch (v.kind) {
      // The state structs overlay the block from word 3, so its declared size must cover them;
      // words 0 to 2 stay outside.
      case TplValueKind::kProgressFill: tvObj_SetProgressFill(self, reinterpret_cast<ProgressState*>(w + 3)); break;
      case TplValueKind::kSegmentBar: tvObj_UpdateSegmentBar(self, reinterpret_cast<SegmentBarState*>(w + 3)); break;
      case TplValueKind::kRandomBursts: tvTween_RandomBursts(self, reinterpret_cast<float*>(w + 3)); break;
      case TplValueKind::kCentreTwoRows: tvObj_CentreTwoRows(self); break;
      case TplValueKind::kKeepAboveKeyboard: tvTween_KeepAboveKeyboard(self); break;
      case TplValueKind::kGapOffset:
      case TplValueKind::kHalfScreenY:
        // Both kinds halve the same word and move only on passes where own word 2 is set: 300
        // gives y = 150.
        if (w[2] != 0) {
          if (const int32_t* gap = TplAnimWords(kTplGapBlock, 1)) tvObj_SetPosY(self, TplAnimF(gap, 0) * 0.5f);
        }
        break;
    }
  }
  tvHandler_Leave();
}

void tvTpl_Scroll(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const auto& s = *static_cast<const TplScroll*>(params);
  int32_t event = ElementEvent;
  int32_t owner = ElementOwner;
  if (w) {
    int32_t self = tvHandler_CurrentId();
    int32_t* r = w + 3;  // the record's words
    if (event == -1) {
      // The view's size as the owner's area has it now; the screen sets the real content.
      float width = tvPlace_Width(owner), height = tvPlace_Height(owner);
      switch (s.kind) {
        case TplScrollKind::kKineticX:
        case TplScrollKind::kKineticXInitOnly:
          // Integer 0 has the same bits as 0.0f, so zeros are stored directly while other floats
          // need the helper.
          TplAnimSetF(r, 0, 1.0f), r[1] = 0;
          TplAnimSetF(r, 6, width), TplAnimSetF(r, 7, height);
          // These widths are fixed at the start. A pager replaces both with extent and pageWidth
          // before its scroll update; a plain X scroll does not read extent here.
          TplAnimSetF(r, 9, 2000.0f), TplAnimSetF(r, 10, height), TplAnimSetF(r, 12, 100.0f);
          break;
        case TplScrollKind::kKineticY:
        case TplScrollKind::kKineticYInitOnly:
          r[0] = 0, TplAnimSetF(r, 1, 1.0f);
          TplAnimSetF(r, 6, width), TplAnimSetF(r, 7, height);
          TplAnimSetF(r, 9, width), TplAnimSetF(r, 10, s.extent), r[12] = 0, r[13] = 0;
          break;
        case TplScrollKind::kPanZoom:
          // Unlike the kinetic records, the axis flags here are integers, not floats.
          r[0] = s.horizontal ? 1 : 0, r[1] = s.horizontal ? 0 : 1;
          TplAnimSetF(r, 3, width), TplAnimSetF(r, 4, height);
          // Only the scrolling axis gets the extent: a horizontal view of 600 by 400 with extent
          // 2000 has content of 2000 by 400.
          TplAnimSetF(r, 5, s.horizontal ? s.extent : width), TplAnimSetF(r, 6, s.horizontal ? height : s.extent);
          TplAnimSetF(r, 38, 1.0f), TplAnimSetF(r, 41, 1.0f);
          break;
        case TplScrollKind::kSwitchKnob: TplAnimSetF(r, 1, s.knobWidth); break;
      }
    } else {
      switch (s.kind) {
        case TplScrollKind::kKineticX:
          // Pages are laid out first so that the scroll update works with this pass's widths.
          if (s.pageStrip > 0) TplAnimLayOutPages(s, r);
          tvScroll_UpdateX(self, owner, reinterpret_cast<ScrollState*>(r), tvButton_HasDragTouch(owner, 0),
                           tvTouch_IsDraggingX(0), event);
          break;
        case TplScrollKind::kKineticY:
          tvScroll_UpdateY(self, owner, reinterpret_cast<ScrollState*>(r), tvButton_HasDragTouch(owner, 1),
                           tvTouch_IsDraggingY(1), event);
          break;
        case TplScrollKind::kPanZoom:
          tvScroll_UpdatePanZoom(self, owner, reinterpret_cast<PanZoomState*>(r), event);
          break;
        case TplScrollKind::kSwitchKnob: tvButton_RunSwitchKnob(self, reinterpret_cast<SwitchState*>(r)); break;
        case TplScrollKind::kKineticXInitOnly:
        case TplScrollKind::kKineticYInitOnly: break;  // the screen drives it
      }
    }
  }
  tvHandler_Leave();
}

namespace {
// Word n needs a block of n + 1 words. The sign test comes first because -1 would wrap to a need
// of 0 words and pass the size check.
const int32_t* TplMotionClock(const TplMotion& m) {
  return m.clockWord >= 0 ? TplAnimWords(m.clockObject, static_cast<uint32_t>(m.clockWord) + 1u) : nullptr;
}

void TplMotionInit(const TplMotion& m, int32_t self, int32_t* w) {
  switch (m.kind) {
    case TplMotionKind::kShineSweep:
    case TplMotionKind::kCycleScroll:
    case TplMotionKind::kCycleSweep: {
      int32_t mask = m.target > 0 ? tvTpl_Resolve({TplRef::kFixed, m.target}, self)
                                  : tvTpl_Resolve({TplRef::kGrandparent, 0}, self);
      if (mask >= 0) {
        tvObj_SetMaskObject(self, mask);
        tvObj_SetMaskMode(self, 1);
      }
      break;
    }
    case TplMotionKind::kHeaderStack:
    case TplMotionKind::kHeaderStackPlain: {
      // Both children are checked before anything is written, so a header is never left half laid
      // out.
      int32_t a = tvGui_Object(self) ? tvObj_GetFirstChild(self) : 0;
      int32_t b = a > 0 && tvGui_Object(a) ? tvObj_GetNextSibling(a) : 0;
      if (a <= 0 || b <= 0 || !tvGui_Object(b)) break;
      float h = 0.5f * tvPlace_Height(b);
      tvPlace_SetWidth(a, tvPlace_Width(b));
      // With heights 40 and 100 and offset 60, h is 50: the second child goes to y = -10 and the
      // first to 10. The plain form puts the second at 40 and leaves the first's y alone.
      if (m.kind == TplMotionKind::kHeaderStack) {
        tvPlace_SetY(b, tvPlace_Height(a) - h);
        tvPlace_SetY(a, m.offset - h);
      } else {
        tvPlace_SetY(b, tvPlace_Height(a));
      }
      break;
    }
    default: break;
  }
  (void)w;
}

void TplMotionUpdate(const TplMotion& m, int32_t self, int32_t* w) {
  auto posY = [](int32_t id) {
    const GuiObject* r = TplAnimTyped(id, kObjTransform);
    return r ? tvObj_Field<float>(r, objfield::kXformPosition + 4) : 0.0f;
  };
  switch (m.kind) {
    case TplMotionKind::kSpinner: {
      const int32_t* c = TplMotionClock(m);
      // With factor 360 a phase of 0.25 gives 90; with -360 it gives -90.
      if (c) tvObj_SetRotZ(self, TplAnimF(c, m.clockWord) * m.factor);
      break;
    }
    case TplMotionKind::kShineSweep: {
      const int32_t* c = TplMotionClock(m);
      if (!c) break;
      float t = TplAnimF(c, m.clockWord) * m.factor;
      // The slide takes the first eighth of a cycle and then rests at 1: a fraction of 0.0625
      // gives 0.5, and 0.125 or more gives 1.
      TplAnimTexSlide(self, tvCalc_Min((t - tvCalc_Floor(t)) * 8.0f, 1.0f));
      break;
    }
    case TplMotionKind::kCycleScroll: {
      float v = 0;
      if (w[2] != 0) TplAnimSetF(w, 3, 0.0f);
      else v = TplAnimF(w, 3) / m.period;
      TplAnimTexSlide(self, v);
      TplAnimSetF(w, 3, GetTimeInCycle(TplAnimF(w, 3), m.period));
      break;
    }
    case TplMotionKind::kCycleSweep: {
      auto* window = reinterpret_cast<TimeWindow*>(w + 4);
      // Forced because the clock alone may not show the window that a restart took place.
      if (w[2] != 0) window->force = 1, TplAnimSetF(w, 3, 0.0f);
      float clock = TplAnimF(w, 3);
      // Another block's clock replaces the own one for drawing. If that block is missing, the
      // break also skips the step of the own clock.
      if (m.clockObject > 0) {
        const int32_t* c = TplMotionClock(m);
        if (!c) break;
        clock = TplAnimF(c, m.clockWord);
      }
      if (tvTween_UpdateWindow(window, clock, m.start, m.length) == 1) TplAnimTexSlide(self, window->progress);
      TplAnimSetF(w, 3, GetTimeInCycle(TplAnimF(w, 3), m.period));
      break;
    }
    case TplMotionKind::kLoopSlideY: {
      float clock = TplAnimF(w, 3);
      // The local copy is reset too, so this pass already draws from 0. With start 2 the slide
      // runs from clock 2 to 3.5, crossing y = 0 halfway, and the cycle wraps at 16.
      if (w[2] != 0) TplAnimSetF(w, 4, 16.0f), TplAnimSetF(w, 3, 0.0f), clock = 0.0f;
      auto* window = reinterpret_cast<TimeWindow*>(w + 5);
      if (tvTween_UpdateWindow(window, clock, m.start, 1.5f) == 1)
        tvObj_SetPosY(self, Lerp(window->progress, 1024.0f, -1024.0f));
      TplAnimSetF(w, 3, GetTimeInCycle(TplAnimF(w, 3), TplAnimF(w, 4)));
      break;
    }
    case TplMotionKind::kSpringSlideY: {
      int32_t owner = ElementOwner;
      if (!tvGui_Object(owner) || !TplAnimTyped(self, kObjTransform)) break;
      float target = -0.5f * tvPlace_Height(owner);
      // Truncated to whole steps: 2 runs the spring twice and a value below 1 leaves it still.
      // Word 3 carries the velocity, and y is read again in each turn because the turn before
      // moved it.
      auto steps = static_cast<int32_t>(tvFrame.stepTime);
      for (int32_t i = 0; i < steps; ++i) {
        float y = posY(self);
        TplAnimSetF(w, 3, StepSpringVelocity(y, target, 0.1f, 0.3f, TplAnimF(w, 3), 0.1f));
        tvObj_SetPosY(self, y + TplAnimF(w, 3));
      }
      break;
    }
    case TplMotionKind::kCentreOnParent:
    case TplMotionKind::kCentreOnNext: {
      int32_t ref = m.kind == TplMotionKind::kCentreOnParent ? tvTpl_Resolve({TplRef::kParent, 0}, self)
                                                             : (tvGui_Object(self) ? tvObj_GetNextSibling(self) : 0);
      const GuiObject* r = ref > 0 ? TplAnimTyped(ref, kObjText) : nullptr;
      if (!r || !TplAnimTyped(self, kObjTransform)) break;
      // A text box at y 20 with height 30 gives 35. The position is written only when it differs.
      float t = tvObj_Field<float>(r, kTplTextBoxY) + tvObj_Field<float>(r, kTplTextBoxH) * 0.5f;
      if (posY(self) != t) tvObj_SetPosY(self, t);
      break;
    }
    case TplMotionKind::kFollowX: {
      const GuiObject* k = TplAnimTyped(m.target, kObjTransform);
      const GuiObject* s = TplAnimTyped(self, kObjTransform);
      if (!k || !s) break;
      float x = tvObj_Field<float>(k, objfield::kXformPosition);
      if (tvObj_Field<float>(s, objfield::kXformPosition) != x) tvObj_SetPosX(self, x);
      break;
    }
    case TplMotionKind::kHeaderStack:
    case TplMotionKind::kHeaderStackPlain: break;
  }
}
}  // namespace

void tvTpl_Motion(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const auto& m = *static_cast<const TplMotion*>(params);
  int32_t event = ElementEvent;
  if (w) {
    int32_t self = tvHandler_CurrentId();
    // The loop slide runs on both passes (its clock so runs twice as fast, as shipped).
    bool loop = m.kind == TplMotionKind::kLoopSlideY;
    // Event -1 is tested first, so the loop slide's wider rule cannot pull the initialise pass
    // into the update.
    if (event == -1) TplMotionInit(m, self, w);
    else if (event == 1 || loop) TplMotionUpdate(m, self, w);
  }
  tvHandler_Leave();
}
