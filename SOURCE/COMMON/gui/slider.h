#pragma once
#include <cstdint>

// The vertical slider (controller 2469). Its own object is the knob's transform node; its
// owner button is the track and the track's first child button the knob button. Lengths
// run along the track's y axis: the knob's centre moves from half the knob size (first
// value) to the track length minus half the knob size (last value).

// Words 3..10 of controller 2469's block.
struct SliderRecord {
  int32_t steps;      // 0: continuous
  float length;       // track length
  float knob;         // knob size
  float first, last;  // values at the low and the high end
  float step;         // an output; the input word is ignored
  float value;
  float grab;         // touch centre minus the knob button's frame y while the knob is held
};
static_assert(sizeof(SliderRecord) == 8 * 4);

enum SliderOpId : int32_t { kCtlSlider = 2469, kOpSliderUpdate = 2470, kOpSliderViewScrollBar = 2471 };

void tvCtrl_Slider(int32_t id, const void* params);
SliderRecord tvSlider_Update(int32_t knob, int32_t steps, float length, float knobSize, float first, float last,
                             float ignored, float value, float grab);
// A scroll bar for the pan and zoom controller view (its PanZoomState at word 3): a drag
// of the track moves the view, otherwise the knob follows the view.
SliderRecord tvSlider_UpdateViewScrollBar(int32_t knob, int32_t view, int32_t steps, float ignored1, float ignored2,
                                          float first, float ignored3, float ignored4, float value, float grab);
