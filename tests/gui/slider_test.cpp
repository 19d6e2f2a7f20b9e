#include "gui/slider.h"

#include "gui/panzoom.h"

#include "viewfixture.h"

namespace {
using namespace viewtest;

constexpr uint32_t kSliderBlockBytes = (kCtlOwnWords + sizeof(SliderRecord) / 4) * 4;

// The panel is the track, Content the knob's transform (controller 2469's place) and Row
// the knob button.
class Slider : public ViewScreen {
 protected:
  void Make(SliderRecord config) {
    Build(tvCtrl_Slider, kSliderBlockBytes, &kReleaseAnywhere);
    Create();
    Put(config);
    Step();
  }
  static SliderRecord Get() {
    SliderRecord r;
    memcpy(&r, W(Content) + kCtlOwnWords, sizeof r);
    return r;
  }
  static void Put(const SliderRecord& r) { memcpy(W(Content) + kCtlOwnWords, &r, sizeof r); }
  static float KnobHeight() { return tvObj_Field<float>(tvGui_Object(Row), 80); }
};

// Four steps from 0 to 100 on a 400-unit track with a 40-unit knob: the knob's centre
// runs from 20 to 380, 3.6 units a value.
constexpr SliderRecord kFourSteps{4, 400.0f, 40.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f};

TEST_F(Slider, ValuesSnapToStepsAndPlaceTheKnob) {
  struct Case {
    int32_t steps;
    float value;
    float snapped, step, knobY;
  };
  const Case cases[] = {
      {4, 62.5f, 75.0f, 25.0f, 290.0f},
      {4, 60.0f, 50.0f, 25.0f, 200.0f},
      {0, 60.0f, 60.0f, 1.0f, 236.0f},
      {4, 0.0f, 0.0f, 25.0f, 20.0f},
  };
  Make(kFourSteps);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ElementOwner = Panel;
    ElementEvent = 1;
    SliderRecord r = tvSlider_Update(Content, c.steps, 400.0f, 40.0f, 0.0f, 100.0f, 99.0f, c.value, 0.0f);
    EXPECT_EQ(r.value, c.snapped);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(PosY(Content), c.knobY);
  }
  // Equal ends: no scale, the knob rests at the high end.
  SliderRecord r = tvSlider_Update(Content, 4, 400.0f, 40.0f, 5.0f, 5.0f, 0.0f, 5.0f, 0.0f);
  EXPECT_EQ(r.step, 1.0f);
  EXPECT_EQ(PosY(Content), 380.0f);
}

TEST_F(Slider, TheKnobButtonShrinksBeyondEitherEnd) {
  // 140-unit track, 40-unit knob, values 0..100: one unit a value, centre 20..120.
  Make({0, 140.0f, 40.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f});
  struct Case {
    float value, height;
  };
  for (const Case& c : {Case{105.0f, 30.0f}, Case{-5.0f, 30.0f}, Case{50.0f, 40.0f}, Case{100.0f, 40.0f}}) {
    SCOPED_TRACE(c.value);
    SliderRecord r = Get();
    r.value = c.value;
    Put(r);
    Step();
    EXPECT_EQ(KnobHeight(), c.height);
  }
}

TEST_F(Slider, DraggingTheTrackMovesTheKnobAndTheValue) {
  struct Case {
    int32_t y;
    float knobWhileHeld, value, knobAfter;
  };
  const Case cases[] = {
      {200, 200.0f, 50.0f, 200.0f},
      {250, 250.0f, 75.0f, 290.0f},
      {5, 20.0f, 0.0f, 20.0f},
      {399, 380.0f, 100.0f, 380.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Make(kFourSteps);
    Down(300, c.y);
    Step();
    EXPECT_EQ(W(Panel)[kBtnPressed], 1);
    EXPECT_EQ(PosY(Content), c.knobWhileHeld);
    EXPECT_EQ(Get().value, c.value);
    Up(300, c.y);
    Step();
    Step();
    EXPECT_EQ(PosY(Content), c.knobAfter);
    EXPECT_EQ(Get().value, c.value);
    EXPECT_EQ(Get().grab, 0.0f);
  }
}

TEST_F(Slider, ATrackClickArmsTheKnobOrKeepsItsGrab) {
  Make(kFourSteps);
  tvObj_SetPosY(Content, 200.0f);
  Down(300, 230);
  tvInput_Update();
  tvHandler_CallById(kTouchTrackerId);
  ElementOwner = Panel;
  ElementEvent = 0;
  W(Panel)[kBtnClicked] = 1;
  W(Panel)[kBtnPressed] = 1;
  // Knob button not pressed: armed, no grab, so the knob's centre comes under the touch.
  SliderRecord r = tvSlider_Update(Content, 4, 400.0f, 40.0f, 0.0f, 100.0f, 0.0f, 50.0f, 7.0f);
  EXPECT_EQ(W(Row)[kBtnAreaArmed], 1);
  EXPECT_EQ(r.grab, 0.0f);
  EXPECT_EQ(PosY(Content), 230.0f);
  // Knob button pressed: the grab keeps the distance between the touch and the knob.
  tvObj_SetPosY(Content, 200.0f);
  W(Row)[kBtnPressed] = 1;
  r = tvSlider_Update(Content, 0, 400.0f, 40.0f, 0.0f, 100.0f, 0.0f, 50.0f, 0.0f);
  EXPECT_EQ(r.grab, 30.0f);
  EXPECT_EQ(PosY(Content), 200.0f);
}

TEST_F(Slider, AScrollBarFollowsItsViewAndMovesItWhenDragged) {
  // Content is a pan and zoom view (600 x 400 showing 620 of height); the panel is its
  // 400-unit track: knob 400 / 620 x 400, values 0 at the top to -220 at the bottom.
  Build(tvCtrl_PanZoom, (kCtlOwnWords + sizeof(PanZoomState) / 4) * 4, &kReleaseAnywhere);
  Create();
  Step();
  ASSERT_EQ(W(Panel)[kBtnSavedHeight], 400);
  PanZoomState v;
  memcpy(&v, W(Content) + kCtlOwnWords, sizeof v);
  ASSERT_EQ(v.lowestY, -220.0f);
  v.applied[1] = -55.0f;
  memcpy(W(Content) + kCtlOwnWords, &v, sizeof v);
  ElementOwner = Panel;
  ElementEvent = 0;
  SliderRecord r = tvSlider_UpdateViewScrollBar(Content, Content, 0, 0, 0, 0.0f, 0, 0, 7.0f, 0.0f);
  EXPECT_EQ(r.value, -55.0f);
  EXPECT_NEAR(r.knob, 400.0f / 620.0f * 400.0f, 1e-3f);
  EXPECT_EQ(r.last, -220.0f);
  // Held at the track's middle: the view moves to the middle value and stops there.
  Down(300, 200);
  tvInput_Update();
  tvHandler_CallById(kTouchTrackerId);
  W(Panel)[kBtnPressed] = 1;
  r = tvSlider_UpdateViewScrollBar(Content, Content, 0, 0, 0, 0.0f, 0, 0, 0.0f, 0.0f);
  EXPECT_NEAR(r.value, -110.0f, 1e-3f);
  memcpy(&v, W(Content) + kCtlOwnWords, sizeof v);
  for (float word : {v.position[1], v.applied[1], v.base[1], v.targetY}) EXPECT_EQ(word, r.value);
  for (float word : {v.position[0], v.velocity[1], v.direction[1]}) EXPECT_EQ(word, 0.0f);
}

}  // namespace
