/*
 * Runs the button template and the press effect that sits under a button. At event -1 a button
 * stores its settings in its block; on later events the shared button runtime runs first and
 * refreshes the state words, and on update the growth step turns them into a height and, for some,
 * a width. The press handler works from the other side: it reads the owner's block and keeps only
 * its own effect state.
 */
#include "scripts/templates/templates.h"

#include "engine/settings.h"
#include "gui/layercolour.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/buttonface.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/tween.h"

#include <bit>

namespace {
constexpr int32_t kTplTweenWord = 66;  // a growing button's OpenCloseTween, words 66..72
constexpr uint32_t kTplButtonWidth = 76, kTplRectHeight = 80;

float TplButtonF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void TplButtonSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

void TplButtonSetHeight(int32_t self, float height) {
  GuiObject* r = tvGui_Object(self);
  // Straight into the record: the runtime sees the new height as word 28 next pass.
  if (r && (r->type == kObjTouch || r->type == kObjImage)) tvObj_SetField<float>(r, kTplRectHeight, height);
}
void TplButtonSetWidth(int32_t self, float width) {
  GuiObject* r = tvGui_Object(self);
  if (r && (r->type == kObjTouch || r->type == kObjImage)) tvObj_SetField<float>(r, kTplButtonWidth, width);
}

// A growing row: a window clock stepped toward duration x selected; marked changed, it
// jumps to its end state. Reversing runs the clock back from where it stands.
constexpr int32_t kTplRowWindow = 66, kTplRowClock = 75, kTplRowLength = 76, kTplRowTarget = 77;
// Clock and target are the duration times the selected flag, so 0.375 seconds runs between 0 and
// 0.375. Heights 100 and 300 give 200 at an eased value of 0.5.
void TplButtonGrowRow(const TplButton& b, int32_t self, int32_t* w) {
  auto selected = static_cast<float>(w[kBtnSelected]);
  if (w[kBtnChanged] != 0) {
    // The length is stored before the window and target below read it.
    TplButtonSetF(w, kTplRowLength, b.growTime);
    w[kTplRowWindow] = 1;
    TplButtonSetF(w, kTplRowClock, b.growTime * selected);
  }
  TplButtonSetF(w, kTplRowTarget, TplButtonF(w, kTplRowLength) * selected);
  auto* window = reinterpret_cast<TimeWindow*>(w + kTplRowWindow);
  if (tvTween_UpdateWindow(window, TplButtonF(w, kTplRowClock), 0.0f, TplButtonF(w, kTplRowLength)) == 1)
    TplButtonSetHeight(self, Lerp(tvObj_EvalAnim(b.curve, window->progress), b.closedHeight, b.openHeight));
  TplButtonSetF(w, kTplRowClock, StepToward(TplButtonF(w, kTplRowClock), TplButtonF(w, kTplRowTarget)));
}

// The growing button's height tween, after the runtime's own update pass.
void TplButtonGrow(const TplButton& b, int32_t self, int32_t* w) {
  auto* tween = reinterpret_cast<OpenCloseTween*>(w + kTplTweenWord);
  tween->force = w[kBtnChanged];
  // Selection opens the button; a press does so too unless growWhileSelectedOnly is set.
  tween->target = w[kBtnSelected] != 0 ? 1 : (!b.growWhileSelectedOnly && w[kBtnPressed] != 0 ? 1 : 0);
  // State 2 is fully open and 0 closed. Setting it before the step makes a changed button appear
  // at its end size instead of growing into it.
  if (b.grow == TplGrow::kSnapWhenNew && w[kBtnChanged] != 0) tween->state = w[kBtnSelected] != 0 ? 2 : 0;
  if (tvTween_StepOpenClose(tween) != 1) return;
  const float s = tvObj_EvalAnim(b.curve, tween->progress);
  TplButtonSetHeight(self, Lerp(s, b.closedHeight, b.openHeight));
  // An openWidth of 0 means the width is left alone.
  if (b.openWidth > 0) TplButtonSetWidth(self, Lerp(s, b.closedWidth, b.openWidth));
}
}  // namespace

void tvTpl_Button(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const auto& b = *static_cast<const TplButton*>(params);
  int32_t event = ElementEvent;
  if (w) {
    int32_t self = tvHandler_CurrentId();
    // Tested ahead of the event, so a hidden debug button does not even store its behaviour at -1.
    if (b.debugOnly && tvSettings.debugFlag == 0) {
      tvObj_Show(self, 0.0f);
    } else if (event == -1) {
      // Stored for the click-sound controllers of the GUI definition, which play it;
      // running it here too would sound twice.
      if (b.clickSound != -1) w[kBtnClickSound] = b.clickSound;
      w[kBtnBehaviour] = b.behaviour;
      // Word 70 is the open-close tween's. kRow is left out because its window covers words 66 to
      // 74; its duration goes to word 76.
      if (b.grow == TplGrow::kAnimate || b.grow == TplGrow::kSnapWhenNew) TplButtonSetF(w, kTplTweenWord + 4, 0.25f);
    } else {
      // Must precede the growth step, which reads the pressed, selected and changed words.
      tvButton_RunEvent(self, event);
      if (b.grow == TplGrow::kRow && ElementEvent == 1) TplButtonGrowRow(b, self, w);
      else if (b.grow != TplGrow::kNone && ElementEvent == 1) TplButtonGrow(b, self, w);
    }
  }
  tvHandler_Leave();
}

void tvTpl_Press(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  const auto& p = *static_cast<const TplPress*>(params);
  if (own && ElementEvent == 1) {
    int32_t self = tvHandler_CurrentId();
    int32_t owner = ElementOwner;
    // Requires a full button block, so an owner that is not a button leaves the element as it is.
    const int32_t* o = tvTpl_Words(owner, kButtonStateWords);
    if (o) {
      switch (p.kind) {
        case TplPressKind::kFace:
          tvButton_UpdateFace(self, owner, own, reinterpret_cast<FaceState*>(own + 3), o[kBtnPressed]);
          break;
        case TplPressKind::kFaceGlow:
          tvButton_UpdateFaceGlow(self, owner, own, reinterpret_cast<FaceState*>(own + 3), o[kBtnPressed]);
          break;
        case TplPressKind::kSpringScale:
          // The returned value is kept in word 3 and handed back on the next update, so the spring
          // carries on from there.
          TplButtonSetF(own, 3, tvTween_SpringScale(self, TplButtonF(own, 3), p.rest, p.pressed, o[kBtnPressed]));
          break;
        case TplPressKind::kSpringY:
          TplButtonSetF(own, 3, tvTween_SpringPosY(self, TplButtonF(own, 3), p.rest, p.pressed, o[kBtnPressed]));
          break;
      }
      if (p.dimmed) {
        // Written in both cases, so the child returns to 255 once the owner is no longer blocked.
        uint32_t alpha = o[kBtnBlocked] != 0 ? 128u : 255u;
        SetChildLayerColourARGB(self, tvCalc_PackColour(alpha, 255, 255, 255));
      }
    }
  }
  tvHandler_Leave();
}
