/*
 * Moves a switch's knob between the two ends of its owner's touch area and turns taps and drags
 * into the owner's selected word. The script copies the knob's state out of its block, runs the
 * phases and copies it back. Snapping and grabbing from idle happen on any pass, while following,
 * releasing and settling wait for the input pass (event 0).
 */
#include "gui/buttonknob.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/maths.h"
#include "gui/motion.h"
#include "gui/touchtracker.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kOpRunSwitchKnob = 2455;
constexpr uint32_t kKnobPosX = objfield::kXformPosition;
constexpr uint32_t kKnobAreaX = 68, kKnobAreaWidth = 76;
constexpr float kKnobDragStart = 6.0f;

float KnobWorldX(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjTransform) return 0.0f;
  Vec3 v{};
  tvObj_GetWorldPos(&v, id);
  return v.x;
}

float KnobX(int32_t knob) {
  const GuiObject* o = tvGui_Object(knob);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, kKnobPosX) : 0.0f;
}
}  // namespace

void tvButton_SwitchKnobScript(int32_t id, const void*) {
  HandlerScope scope(id);
  // An instance of the knob runs this handler for its own id.
  int32_t self = tvHandler_CurrentId();
  int32_t* w = tvButton_BlockOf(self);
  if (!w) return;
  if (ElementEvent == -1) {
    w[4] = std::bit_cast<int32_t>(100.0f);
    return;
  }
  SwitchState s;
  // The state is worked on as a copy, so it has to be written back after the run or the phase and
  // grab offset are lost.
  memcpy(&s, w + 3, sizeof s);
  tvButton_RunSwitchKnob(self, &s);
  memcpy(w + 3, &s, sizeof s);
}

void tvButton_RunSwitchKnob(int32_t knob, SwitchState* s) {
  HandlerScope scope(kOpRunSwitchKnob);
  int32_t owner = ElementOwner;
  int32_t* b = owner >= 1 ? tvButton_Words(owner) : nullptr;
  const GuiObject* area = b ? tvGui_Object(owner) : nullptr;
  if (!b) return;
  float bx = area->type == kObjTouch ? tvObj_Field<float>(area, kKnobAreaX) : 0.0f;
  float bw = area->type == kObjTouch ? tvObj_Field<float>(area, kKnobAreaWidth) : 0.0f;
  float half = s->width / 2.0f;
  // The knob's centre stays half a width inside the area: x -150, width 300 and a knob of 100 give
  // ends -100 and 100, middle 0.
  float left = std::trunc(bx + half);
  float right = std::trunc(bx + bw - half);
  float middle = std::trunc(left + (right - left) / 2.0f);
  float touchX = tvTouch.x;
  // Keeps the finger on the spot it grabbed. With the transform at 500 and the knob at 440, a
  // touch at 450 grabs at 10; moving to 480 puts the knob at 480 - 500 - 10 = -30.
  auto follow = [&] {
    float x = touchX - KnobWorldX(b[kBtnTransform]) - s->grab;
    tvObj_SetPosX(knob, x < left ? left : x > right ? right : x);
  };
  auto grab = [&] {
    s->phase = 1;
    s->grab = touchX - KnobWorldX(knob);
  };

  if (b[kBtnChanged]) {
    tvObj_SetPosX(knob, b[kBtnSelected] ? right : left);
    s->phase = 0;
  }
  // A selection changed from outside while idle makes the knob travel to its new end.
  if (s->phase == 0) {
    if (b[kBtnAreaArmed] && !b[kBtnEffDisabled]) grab();
    else if (s->lastSelected != b[kBtnSelected]) s->phase = 3;
  }
  if (ElementEvent == 0) {
    if (s->phase == 1) {
      if (b[kBtnEffDisabled]) {
        s->phase = 3;
      } else if (std::fabs(TouchTracker_Float(kTrkDragX)) > kKnobDragStart) {
        s->phase = 2;
      } else if (!b[kBtnAreaArmed]) {
        // Lifted without a drag: a tap flips the switch.
        if (b[kBtnClicked]) b[kBtnSelected] = 1 - b[kBtnSelected];
        s->phase = 3;
      } else {
        follow();
      }
    }
    // Tested afresh, not as an else, so a drag that has just begun follows the finger in the same
    // pass; phase 3 below works likewise.
    if (s->phase == 2) {
      if (b[kBtnEffDisabled]) {
        s->phase = 3;
      } else if (!b[kBtnAreaArmed]) {
        // A release exactly on the middle selects. Without a click the selection stands and the
        // knob returns to its end.
        if (b[kBtnClicked]) b[kBtnSelected] = KnobX(knob) >= middle ? 1 : 0;
        s->phase = 3;
      } else {
        follow();
      }
    }
    if (s->phase == 3) {
      if (b[kBtnAreaArmed] && !b[kBtnEffDisabled]) {
        grab();
      } else {
        float target = b[kBtnSelected] ? right : left;
        float x = KnobX(knob);
        if (x == target) {
          s->phase = 0;
        } else if (tvFrame.stepTime > 0.0f) {
          x = FollowWithDeadZone(x, target, 0.25f, 0.5f);
          // One step for up to one unit of step time, then one more for each further unit begun:
          // 2.5 gives three steps.
          for (int32_t n = 1; tvFrame.stepTime > static_cast<float>(n); ++n) x = FollowWithDeadZone(x, target, 0.25f, 0.5f);
          tvObj_SetPosX(knob, x);
        }
      }
    }
  }
  if (b[kBtnChildCount] > 0 && b[kBtnFirstChild] >= 1) {
    if (int32_t* c = tvButton_Words(b[kBtnFirstChild])) {
      c[kBtnPressed] = b[kBtnPressed];
      c[kBtnSelected] = b[kBtnSelected];
    }
  }
  // Stored last, so the idle test above sees just the changes made between two runs.
  s->lastSelected = b[kBtnSelected];
}
