/*
 * Turns a touch on a vertical track into a value, and a value back into a knob position. The input
 * pass (event 0) places the knob under the touch and derives the value; the update pass (event 1)
 * places a released knob from the value and trims the knob button at the ends. Value and grab
 * carry over between passes in the returned record. The scroll bar wraps the same update around a
 * view's offset.
 */
#include "gui/slider.h"

#include "engine/handler.h"
#include "engine/maths.h"
#include "gui/touchtracker.h"
#include "gui/button.h"
#include "gui/ctrl.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"

#include <algorithm>
#include <cstring>

namespace {
// The height of a placed rectangle (image or touch area); other types have none.
constexpr uint32_t kSliderRectHeight = 80;

float SliderFrameY(int32_t id) {
  if (!tvGui_Object(id)) return 0.0f;
  Mat44 m{};
  tvObj_GetFrameMatrix(&m, id);
  float e[9];
  tvCalc_AxesToEuler(e, m);
  return e[7];
}

float SliderPosY(int32_t knob) {
  const GuiObject* o = tvGui_Object(knob);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, objfield::kXformPosition + 4) : 0.0f;
}

void SliderSetHeight(int32_t id, float height) {
  GuiObject* o = tvGui_Object(id);
  if (!o || (o->type != kObjTouch && o->type != kObjImage)) return;
  if (tvObj_Field<float>(o, kSliderRectHeight) == height) return;
  tvObj_SetField<float>(o, kSliderRectHeight, height);
  tvObj_MarkChanged(id);
}
}  // namespace

void tvCtrl_Slider(int32_t id, const void*) {
  tvCtrl_RunOwn<SliderRecord>(id, [](int32_t self, int32_t*, SliderRecord& r) {
    r = tvSlider_Update(self, r.steps, r.length, r.knob, r.first, r.last, r.step, r.value, r.grab);
  });
}

SliderRecord tvSlider_Update(int32_t knob, int32_t steps, float length, float knobSize, float first, float last,
                             float, float value, float grab) {
  HandlerScope scope(kOpSliderUpdate);
  const float half = knobSize / 2.0f;
  const float high = length - half;
  const float travel = length - knobSize;
  const float step = steps >= 1 ? (last - first) / static_cast<float>(steps) : 0.0f;
  // With length 200, knob 40 and values 0 to 10, half is 20, travel 160 and scale 16, so a knob at
  // 100 means (100 - 20) / 16 = 5. Equal ends give scale 0, tested before dividing.
  const float scale = last != first ? travel / (last - first) : 0.0f;
  SliderRecord r{steps, length, knobSize, first, last, 0.0f, value, grab};
  int32_t* b = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  if (!b) return r;
  const int32_t knobButton = b[kBtnFirstChild] >= 1 ? b[kBtnFirstChild] : 0;
  int32_t* n = knobButton ? tvButton_Words(knobButton) : nullptr;

  if (ElementEvent == 0) {
    if (n && b[kBtnClicked]) {
      if (n[kBtnPressed]) {
        // Holds the touch's distance from the knob, so a grabbed knob does not jump to the touch.
        r.grab = TouchTracker_Float(kTrkCentreY) - SliderFrameY(knobButton);
      } else {
        n[kBtnAreaArmed] = 1;
        r.grab = 0.0f;
      }
    }
    if (b[kBtnPressed]) {
      // Low above high (a knob longer than its track) leaves the knob at the high end.
      float p = tvCalc_Clamp(TouchTracker_Float(kTrkCentreY) - r.grab - SliderFrameY(ElementOwner), half, high);
      tvObj_SetPosY(knob, tvCalc_Round(p));
      if (scale != 0.0f) {
        r.value = (p - half) / scale + first;
        r.value = std::clamp(r.value, std::min(first, last), std::max(first, last));
      }
    } else {
      r.grab = 0.0f;
    }
  }
  // Falls back to 1 so the division below has no zero divisor; a negative step count thus snaps to
  // whole numbers.
  r.step = step != 0.0f ? step : 1.0f;
  if (steps != 0) r.value = r.step * tvCalc_Round(r.value / r.step);
  if (ElementEvent == 1) {
    if (!b[kBtnPressed])
      tvObj_SetPosY(knob, last != first ? half + tvCalc_Round(scale * r.value) - scale * first : high);
    if (knobButton) {
      float y = SliderPosY(knob);
      // Shrinks by twice the overshoot, as the height is centred on y: with high 180, size 40 and
      // y 190 it is 20, which still ends at 200.
      float h = y > high ? knobSize - 2.0f * (y - high) : y < half ? knobSize - 2.0f * (half - y) : knobSize;
      SliderSetHeight(knobButton, h);
    }
  }
  return r;
}

SliderRecord tvSlider_UpdateViewScrollBar(int32_t knob, int32_t view, int32_t steps, float, float, float first,
                                          float, float, float value, float grab) {
  HandlerScope scope(kOpSliderViewScrollBar);
  const int32_t* b = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  int32_t* vw = view >= 1 ? tvButton_BlockOf(view) : nullptr;
  if (!b || !vw) return SliderRecord{steps, 0.0f, 0.0f, first, 0.0f, 0.0f, value, grab};
  PanZoomState v;
  memcpy(&v, vw + kCtlOwnWords, sizeof v);
  const float length = static_cast<float>(b[kBtnSavedHeight]);
  // A view of 300 over content of 1200 gives a 400 track a knob of 100.
  const float knobSize = v.contentH != 0.0f ? v.viewH / v.contentH * length : length;
  const float last = v.lowestY;
  // Without a press the view's applied offset replaces the passed value, and the view is only
  // read.
  if (!b[kBtnPressed]) return tvSlider_Update(knob, steps, length, knobSize, first, last, 0.0f, v.applied[1], grab);
  SliderRecord r = tvSlider_Update(knob, steps, length, knobSize, first, last, 0.0f, value, grab);
  // Every copy of the offset takes the dragged value and all motion is zeroed, so no earlier
  // target or speed remains in the view's state.
  v.position[0] = v.applied[0] = v.base[0] = 0.0f;
  v.position[1] = v.applied[1] = v.base[1] = r.value;
  v.position[2] = v.applied[2] = v.base[2] = 0.0f;
  v.targetX = 0.0f;
  v.targetY = r.value;
  for (float& d : v.velocity) d = 0.0f;
  for (float& d : v.direction) d = 0.0f;
  memcpy(vw + kCtlOwnWords, &v, sizeof v);
  return r;
}
