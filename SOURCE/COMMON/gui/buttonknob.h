#pragma once
#include <cstdint>

// The switch knob: a transform node moved along x inside its owner button's area,
// following a drag and settling at either end.

struct SwitchState {
  int32_t phase;       // 0 idle, 1 touched, 2 dragging, 3 settling
  float width;         // knob width, 100 by default
  int32_t lastSelected;
  float grab;          // touch x minus the knob's world x when grabbed
};
static_assert(sizeof(SwitchState) == 16);

// Controller 2454: its words 3..6 are the knob's SwitchState.
void tvButton_SwitchKnobScript(int32_t id, const void* params);
void tvButton_RunSwitchKnob(int32_t knob, SwitchState* s);
