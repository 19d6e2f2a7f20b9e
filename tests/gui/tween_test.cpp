/*
 * Steps the GUI's time windows, open/close tweens, springs, pulses, random bursts and keyboard
 * panel by hand and checks each result against worked values. The fixture builds a small object
 * tree, clears the handler state and sets the globals the tweens run on: elapsed time, owner,
 * event, current controller and step count. A test then calls a tween once per simulated frame,
 * feeding back the velocity or state it got, and reads the outcome from the object's record or
 * from a state word. Sound channel and result word built-ins are checked at the end.
 */
#include "gui/tween.h"

#include "HOST/settings.h"
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "gui/motion.h"
#include "gui/builtins.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/snd.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// 1 the root state (its word 1: the elapsed time), 2 the owner button, 3 a transform the
// springs move, 4 a controller and 5 the transform after it with 6 its glow (a layered
// material), 7 a panel over 8, 9 a burst holder over 10 its emitter, 11 a particle
// definition.
enum : int32_t {
  // The values are object ids, given by the order of the Add calls in SetUp, where the plain root
  // node takes 0. Inserting, removing or moving an Add shifts the later ids, so both places must
  // change together.
  kRootState = 1, kOwner, kNode, kCtl, kCtlTarget, kGlow, kPanel, kPanelChild, kHolder, kBurstEmitter, kBurstDef
};

// Does no work of its own: the tests call the tweens directly, and a handler is declared only so
// that its id gets state words. Enter and Leave must stay paired.
void EmptyHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// The last value is the state size in bytes, four per word. The controllers' 32 bytes make eight
// words, which covers words 3 and 4 that the pulses and the wobble use; the root's 16 bytes cover
// the elapsed time in word 1.
const HandlerDecl kDecls[] = {
    {kRootState, EmptyHandler, nullptr, 16},
    {kOwner, EmptyHandler, nullptr, kButtonStateWords * 4},
    {kCtl, EmptyHandler, nullptr, 32},
    {kCtlTarget, EmptyHandler, nullptr, 32},
    {kPanel, EmptyHandler, nullptr, 32},
    {kHolder, EmptyHandler, nullptr, 32},
};

// This and the next two readers take fields by byte offset from the object record, so the offsets
// have to follow the record's layout. They read what a tween wrote, without going through the code
// under test.
float ScaleX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 68); }
float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 84); }
float RotZ(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 64); }

class Tween : public ::testing::Test {
 protected:
  // The order matters: the catalogue has to be set before the tables are installed, and the state
  // region is cleared only after that, so every test starts from zeroed words. The tree is loaded
  // next, and the shown flags are propagated once it exists.
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_SetCatalogue(kDecls, static_cast<int32_t>(std::size(kDecls)));
    tvHandler_InstallTables();
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);
    d.Add(kObjNode, 0);
    d.Add(kObjTransform, kOwner);
    d.Add(kObjScript, kOwner);
    d.Add(kObjTransform, kOwner);
    d.Add(kObjMaterial, kCtlTarget);
    d.Add(kObjTransform, 0);
    d.Add(kObjTransform, kPanel);
    d.Set(kPanelChild, "y", 100.0f);
    d.Add(kObjScript, 0);
    d.Add(kObjEmitter, kHolder);
    d.Add(kObjParticleDef, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_PropagateShown(0, 1, 0);
    // One step is 0.1 s, and most expected values in the tests below come from it. Event 1 stands
    // for the update pass; tests set it to 0 to get the input pass.
    SetElapsed(0.1f);
    ElementOwner = kOwner;
    ElementEvent = 1;
    CurrentController = kCtl;
    tvFrame.stepTime = 1;
  }
  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  // State words are integers, so a float is stored by its bit pattern; a plain conversion would
  // turn 0.1 into 0. F reads a word back in the same way.
  static void SetElapsed(float s) { W(kRootState)[1] = std::bit_cast<int32_t>(s); }
  static float F(int32_t id, int32_t word) { return std::bit_cast<float>(W(id)[word]); }
};

TEST_F(Tween, WindowReportsChangesOfItsLocalTime) {
  TimeWindow w{};
  std::vector<int32_t> changes;
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) changes.push_back(tvTween_UpdateWindow(&w, t, 0.25f, 0.5f));
  EXPECT_EQ(changes, (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(w.local, 0.5f);
  EXPECT_FLOAT_EQ(w.progress, 1.0f);
  EXPECT_FLOAT_EQ(w.end, 0.75f);
  EXPECT_EQ(tvTween_UpdateWindow(&w, 1.0f, 0.25f, 0.5f), 0);
  w.force = 1;
  EXPECT_EQ(tvTween_UpdateWindow(&w, 1.0f, 0.25f, 0.5f), 1);
  EXPECT_EQ(w.force, 0);

  // A new start recomputes the previous local time against it.
  TimeWindow m{};
  // Local time is 0.5 after both calls (1.0 - 0.5, then 1.5 - 1.0), so comparing the stored values
  // would miss the move. Measured against the new start, the previous time 1.0 becomes local 0,
  // and the change is reported.
  tvTween_UpdateWindow(&m, 1.0f, 0.5f, 1.0f);
  EXPECT_EQ(tvTween_UpdateWindow(&m, 1.5f, 1.0f, 1.0f), 1);
  EXPECT_FLOAT_EQ(m.previousLocal, 0.0f);
  EXPECT_FLOAT_EQ(m.local, 0.5f);

  // No length: progress 0, no division.
  TimeWindow z{};
  z.force = 1;
  EXPECT_EQ(tvTween_UpdateWindow(&z, 3.0f, 1.0f, 0.0f), 1);
  EXPECT_EQ(z.progress, 0.0f);
}

// With a length of 0.5 s each moving step adds 0.1 / 0.5 = 0.2 of progress. A step that leaves the
// closed state, or turns an opening round, only switches state; the movement begins with the next
// call.
TEST_F(Tween, StepOpenCloseRunsItsFourStates) {
  OpenCloseTween t{1, kTweenClosed, 0, 0, 0.5f, 0, 0};
  EXPECT_EQ(tvTween_StepOpenClose(&t), 0);  // the first step only starts opening
  EXPECT_EQ(t.state, kTweenOpening);
  EXPECT_EQ(t.position, 0.0f);
  EXPECT_EQ(tvTween_StepOpenClose(&t), 1);
  EXPECT_FLOAT_EQ(t.position, 0.1f);
  EXPECT_FLOAT_EQ(t.progress, 0.2f);
  tvTween_StepOpenClose(&t);
  t.target = 0;  // cleared at 0.2: the next step turns without moving
  EXPECT_EQ(tvTween_StepOpenClose(&t), 0);
  EXPECT_EQ(t.state, kTweenClosing);
  EXPECT_FLOAT_EQ(t.position, 0.2f);
  tvTween_StepOpenClose(&t);
  EXPECT_FLOAT_EQ(t.position, 0.1f);
  tvTween_StepOpenClose(&t);
  EXPECT_EQ(t.state, kTweenClosed);
  EXPECT_EQ(t.position, 0.0f);
  t.target = 1;
  // One step starts the opening and five of 0.1 s fill the 0.5 s, so eight leave some spare and
  // also show that an open tween stays at progress 1.
  for (int i = 0; i < 8; ++i) tvTween_StepOpenClose(&t);
  EXPECT_EQ(t.state, kTweenOpen);
  EXPECT_FLOAT_EQ(t.progress, 1.0f);
  t.force = 1;
  EXPECT_EQ(tvTween_StepOpenClose(&t), 1);
  EXPECT_EQ(t.force, 0);
  t.state = 7;  // unknown: nothing moves
  EXPECT_EQ(tvTween_StepOpenClose(&t), 0);
}

// With no length, progress cannot be position / duration, since 0 / 0 is NaN. Closing still takes
// two steps, one to turn and one to arrive, while InitOpenClose gets from closed to open in a
// single call.
TEST_F(Tween, ZeroDurationOpensAndClosesAtOnce) {
  OpenCloseTween t{1, kTweenOpening, 0, 0, 0.0f, 0, 0};
  tvTween_StepOpenClose(&t);
  EXPECT_EQ(t.state, kTweenOpen);
  EXPECT_EQ(t.progress, 1.0f);
  t.target = 0;
  tvTween_StepOpenClose(&t);
  tvTween_StepOpenClose(&t);
  EXPECT_EQ(t.state, kTweenClosed);
  EXPECT_FALSE(std::isnan(t.progress));
  OpenCloseTween out{};
  tvTween_InitOpenClose(&out, 1, kTweenClosed, 0, 0, 0.0f, 0, 0);
  EXPECT_EQ(out.state, kTweenOpen);
  EXPECT_EQ(out.progress, 1.0f);
}

TEST_F(Tween, InitOpenCloseMovesInTheStepThatOpens) {
  OpenCloseTween out{};
  tvTween_InitOpenClose(&out, 1, kTweenClosed, 0, 0, 0.5f, 0, 1);
  EXPECT_EQ(out.state, kTweenOpening);
  EXPECT_FLOAT_EQ(out.position, 0.1f);
  EXPECT_EQ(out.changed, 1);
  EXPECT_EQ(out.force, 1);  // passed through
  // 0.45 + 0.1 passes the length and is held at 0.5, which makes the state open. In the same way
  // 0.05 - 0.1 below is held at 0 and ends closed.
  tvTween_InitOpenClose(&out, 1, kTweenOpening, 0, 0.45f, 0.5f, 0.9f, 0);
  EXPECT_EQ(out.state, kTweenOpen);
  EXPECT_FLOAT_EQ(out.position, 0.5f);
  tvTween_InitOpenClose(&out, 0, kTweenOpen, 0, 0.5f, 0.5f, 1.0f, 0);
  EXPECT_EQ(out.state, kTweenClosing);
  EXPECT_EQ(out.changed, 0);
  tvTween_InitOpenClose(&out, 0, kTweenClosing, 0, 0.05f, 0.5f, 0.1f, 0);
  EXPECT_EQ(out.state, kTweenClosed);
  EXPECT_EQ(out.position, 0.0f);
  tvTween_InitOpenClose(&out, 1, kTweenClosing, 0, 0.3f, 0.5f, 0.6f, 0);
  EXPECT_EQ(out.state, kTweenOpening);
  EXPECT_FLOAT_EQ(out.position, 0.4f);
}

// Opening and closing have their own times and lengths here, 1.0 s and 0.5 s. The stale 0.7 values
// passed with the closed state are dropped, so the first opening step gives 0.1 and 0.
TEST_F(Tween, TwoTimerTweenRewindsItsClosingWhenReopened) {
  OpenCloseTween2 out{};
  tvTween_InitOpenClose2(&out, 1, kTweenClosed, 0, 0.7f, 1.0f, 0.7f, 0.5f);
  EXPECT_EQ(out.state, kTweenOpening);
  EXPECT_FLOAT_EQ(out.openTime, 0.1f);  // from closed both times start at 0
  EXPECT_FLOAT_EQ(out.closeTime, 0.0f);
  tvTween_InitOpenClose2(&out, 0, kTweenOpening, 0, 0.5f, 1.0f, 0.0f, 0.5f);
  EXPECT_EQ(out.state, kTweenClosing);
  // Closing: the opening keeps playing to its end while the closing runs.
  tvTween_InitOpenClose2(&out, 0, kTweenClosing, 0, 0.5f, 1.0f, 0.1f, 0.5f);
  EXPECT_FLOAT_EQ(out.openTime, 0.6f);
  EXPECT_FLOAT_EQ(out.closeTime, 0.2f);
  EXPECT_EQ(out.changed, 1);
  // The closing time decides the end: 0.45 + 0.1 reaches its length of 0.5, and the state becomes
  // closed. In the next call the opening time does, as 0.95 + 0.1 reaches 1.0.
  tvTween_InitOpenClose2(&out, 0, kTweenClosing, 0, 1.0f, 1.0f, 0.45f, 0.5f);
  EXPECT_EQ(out.state, kTweenClosed);
  tvTween_InitOpenClose2(&out, 1, kTweenOpening, 0, 0.95f, 1.0f, 0.05f, 0.5f);
  EXPECT_EQ(out.state, kTweenOpen);
  EXPECT_EQ(tvCalc_FlagToSign(0), -1);
  EXPECT_EQ(tvCalc_FlagToSign(5), 1);
}

// The spring keeps no velocity of its own: it returns the new one, and the caller passes it in at
// the next frame. While pressed, it holds the scale at 1.1 with velocity 0.
TEST_F(Tween, PressSpringHoldsOvershootsAndSettlesExactly) {
  float v = tvTween_SpringScale(kNode, 0.0f, 1.0f, 1.1f, 1);
  EXPECT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(ScaleX(kNode), 1.1f);
  float lowest = 2.0f;
  int frames = 0;
  // Ends only when scale and velocity are exactly at rest, so a spring that merely creeps towards
  // 1.0 runs into the limit of 400 frames and fails instead of hanging.
  while (frames < 400 && !(ScaleX(kNode) == 1.0f && v == 0.0f)) {
    v = tvTween_SpringScale(kNode, v, 1.0f, 1.1f, 0);
    lowest = std::min(lowest, ScaleX(kNode));
    ++frames;
  }
  EXPECT_LT(lowest, 1.0f);  // it overshoots
  EXPECT_EQ(ScaleX(kNode), 1.0f);
  EXPECT_LT(frames, 400);

  // Two steps in one frame integrate twice.
  tvTween_SpringScale(kNode, 0.0f, 1.0f, 1.1f, 1);
  float one = tvTween_SpringScale(kNode, 0.0f, 1.0f, 1.1f, 0);
  float afterOne = ScaleX(kNode);
  tvTween_SpringScale(kNode, 0.0f, 1.0f, 1.1f, 1);
  tvFrame.stepTime = 2;
  float two = tvTween_SpringScale(kNode, 0.0f, 1.0f, 1.1f, 0);
  // Rebuilds the second step from the first one's scale and velocity. One call with a step count
  // of 2 has to land on the same place as two calls with 1, so that the motion does not depend on
  // the frame rate.
  float p2 = afterOne + StepSpringVelocity(afterOne, 1.0f, 0.1f, 0.2f, one, 0.001f);
  EXPECT_FLOAT_EQ(ScaleX(kNode), p2);
  EXPECT_NE(two, one);
  tvFrame.stepTime = 0;
  EXPECT_EQ(tvTween_SpringPosY(kNode, 0.5f, 0.0f, 10.0f, 0), 0.5f);  // no step: nothing moves
  tvFrame.stepTime = 1;
  // A new or just shown owner snaps to the rest or pressed value.
  W(kOwner)[kBtnChanged] = 1;
  EXPECT_EQ(tvTween_SpringPosY(kNode, 3.0f, 0.0f, 10.0f, 0), 0.0f);
  EXPECT_EQ(PosY(kNode), 0.0f);
}

// The first call after a selection only resets. From then on the scale is 1.0625 + 0.0625 x sin(2
// pi x (phase + 0.75)), which is 1.0 at phase 0, and 0.1 s moves the phase in word 3 by 0.125.
TEST_F(Tween, SelectedPulseAndWobbleFollowTheOwner) {
  tvTween_SelectedPulse(1);  // a new selection: reset
  EXPECT_EQ(ScaleX(kCtlTarget), 1.0f);
  tvTween_SelectedPulse(1);
  EXPECT_FLOAT_EQ(ScaleX(kCtlTarget), 1.0f);  // phase 0: 1.0
  EXPECT_FLOAT_EQ(F(kCtl, 3), 0.125f);
  tvTween_SelectedPulse(1);
  EXPECT_NEAR(ScaleX(kCtlTarget), 1.0625f + 0.0625f * std::sin(2 * M_PI * 0.875), 1e-5);
  tvTween_SelectedPulse(0);  // deselected: back to 1.0 in the same pass
  EXPECT_EQ(ScaleX(kCtlTarget), 1.0f);

  // Clears words 3 and 4 together, the phase and the fade weight, because the pulse above left its
  // own phase in word 3.
  memset(W(kCtl) + 3, 0, 8);
  W(kOwner)[kBtnSelected] = 1;
  for (int i = 0; i < 5; ++i) tvTween_Wobble(1.0f, 1.0f, 45.0f);
  EXPECT_NEAR(F(kCtl, 4), 0.5f, 1e-5);  // faded in over the fade time
  for (int i = 0; i < 10; ++i) tvTween_Wobble(1.0f, 1.0f, 45.0f);
  EXPECT_FLOAT_EQ(F(kCtl, 4), 1.0f);
  // Taken before the call, since the angle is drawn from the old phase and the phase advances
  // afterwards. The ease turns weight 0 into 0 and weight 1 into 1; at 0.9 it is about 0.844.
  float phase = F(kCtl, 3);
  W(kOwner)[kBtnSelected] = 0;
  tvTween_Wobble(1.0f, 1.0f, 45.0f);
  EXPECT_NEAR(F(kCtl, 4), 0.9f, 1e-5);
  EXPECT_NEAR(F(kCtl, 3), std::fmod(phase + 0.1f, 1.0f), 1e-5);  // the rocking keeps its phase
  float ease = 1.0f + std::sin(2 * M_PI * (0.75f + 0.25f * 0.9f));
  EXPECT_NEAR(RotZ(kCtlTarget), 45.0f * ease * std::sin(2 * M_PI * phase), 1e-3);

  // Starts midway between the two scales, (1.0 + 1.25) / 2 = 1.125, and keeps its phase in word 3
  // of the object it is given. Ten more steps of 0.1 bring that to 1.1, which wraps to 0.1.
  tvTween_PulseScale(kCtlTarget, 1, 1.0f, 1.0f, 1.25f);
  EXPECT_FLOAT_EQ(ScaleX(kCtlTarget), 1.125f);
  EXPECT_FLOAT_EQ(F(kCtlTarget, 3), 0.1f);
  for (int i = 0; i < 10; ++i) tvTween_PulseScale(kCtlTarget, 1, 1.0f, 1.0f, 1.25f);
  EXPECT_NEAR(F(kCtlTarget, 3), 0.1f, 1e-5);  // wrapped at the period
  W(kOwner)[kBtnChanged] = 1;
  tvTween_PulseScale(kCtlTarget, 1, 1.0f, 1.0f, 1.25f);
  EXPECT_EQ(ScaleX(kCtlTarget), 1.0f);
  W(kOwner)[kBtnChanged] = 0;
  ElementEvent = 0;                     // input pass: the pulses wait for the update pass
  tvTween_SelectedPulse(1);
  EXPECT_EQ(ScaleX(kCtlTarget), 1.0f);
}

TEST_F(Tween, WobbleGlowIsFullWhilePressedThenPulsesWithTheFade) {
  auto layer0 = [](uint32_t k) { return tvObj_Field<float>(tvGui_Object(kGlow), 120 + 4 * k); };
  W(kOwner)[kBtnPressed] = 1;
  // Pressing sets the phase to 0.25, the top of the sine, and the weight to 1, so the pulse goes
  // on from full glow when the button is released.
  tvTween_WobbleGlow(1.0f, 1.0f, 45.0f);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(layer0(k), 1.0f) << k;
  EXPECT_EQ(F(kCtl, 3), 0.25f);
  EXPECT_EQ(F(kCtl, 4), 1.0f);
  W(kOwner)[kBtnPressed] = 0;
  tvTween_WobbleGlow(1.0f, 1.0f, 45.0f);  // released, not selected: the weight falls
  EXPECT_NEAR(F(kCtl, 4), 0.9f, 1e-6);
  float ease = 1.0f + std::sin(2 * M_PI * (0.75f + 0.25f * 0.9f));
  EXPECT_EQ(layer0(0), 1.0f);
  // The strength is cut to a whole byte before it is scaled: 45 x 0.844 is about 37.96, which
  // becomes 37 / 255.
  EXPECT_FLOAT_EQ(layer0(3), std::trunc(45.0f * ease) / 255.0f);  // phase 0.25: the pulse at its top
  EXPECT_NEAR(F(kCtl, 3), 0.35f, 1e-6);
  // Amplitudes beyond a byte stay opaque instead of wrapping.
  W(kOwner)[kBtnPressed] = 1;
  tvTween_WobbleGlow(1.0f, 1.0f, 45.0f);
  W(kOwner)[kBtnPressed] = 0;
  W(kOwner)[kBtnSelected] = 1;
  tvTween_WobbleGlow(1.0f, 1.0f, 1000.0f);
  EXPECT_EQ(layer0(3), 1.0f);
}

TEST_F(Tween, RandomBurstsStartTheEmitterAfterTheirDelayAndClearOnHiding) {
  testkit::ErrorCapture errors;
  GuiObject* e = tvGui_Object(kBurstEmitter);
  tvObj_SetParticleDef(kBurstEmitter, kBurstDef);
  float state[2] = {};
  tvCalc_SeedRandom(7);
  // One update pass of the holder as its controller run does it: the shown flag it saw.
  auto pass = [&state] {
    tvTween_RandomBursts(kHolder, state);
    W(kHolder)[kCtlWasShown] = tvGui_Object(kHolder)->shown;
  };
  // Clears byte 57 of the emitter, which a burst sets, and counts the passes until it is set
  // again. Without a burst it returns 100, beyond both upper limits below.
  auto untilBurst = [&] {
    int frames = 0;
    tvGui_Bytes(e)[57] = 0;
    while (frames < 100 && !tvGui_Bytes(e)[57]) {
      pass();
      ++frames;
    }
    return frames;
  };
  // The second round shows that hiding really restarts the timers: its first burst must again come
  // within the short first delay. The upper limits allow one frame more than 20 and 50.
  for (int round = 0; round < 2; ++round) {
    // Frames of 0.1 s: the first burst 1 to 2 s after being shown, the next ones 1 to 5 s apart.
    int first = untilBurst();
    EXPECT_GE(first, 10) << round;
    EXPECT_LE(first, 21) << round;
    int next = untilBurst();
    EXPECT_GE(next, 10) << round;
    EXPECT_LE(next, 51) << round;
    // Hiding stops the emitter and clears it at once; showing again starts the delay over.
    tvObj_SetField<int32_t>(e, 152, 4);
    tvObj_SetVisible(kHolder, 0);
    pass();
    EXPECT_EQ(tvGui_Bytes(e)[56], 0);
    EXPECT_EQ(tvGui_Bytes(e)[57], 0);
    EXPECT_EQ(tvObj_GetParticleCount(kBurstEmitter), 0);
    tvObj_SetVisible(kHolder, 1);
  }
  pass();            // shown again, seen
  ElementEvent = 0;  // the input pass runs no timer
  float before[2] = {state[0], state[1]};
  tvTween_RandomBursts(kHolder, state);
  EXPECT_EQ(state[0], before[0]);
  EXPECT_EQ(state[1], before[1]);
  EXPECT_TRUE(errors.Codes().empty());
}

// With a canvas of 1024 and a keyboard of 700 the panel ends at 1024 / 2 - 700 = -188. Each step
// covers a quarter of the remaining way, so the first goes from -100 to -122.
TEST_F(Tween, KeyboardPanelKeepsAboveTheKeyboardInQuarterSteps) {
  tvSettings.canvasHeight = 1024;
  host::Settings_Set("keyboard.height", "0");
  W(kPanel)[kCtlBecameShown] = 1;
  tvTween_KeepAboveKeyboard(kPanel);
  EXPECT_EQ(PosY(kPanel), -100.0f);  // just shown: at -yc at once
  W(kPanel)[kCtlBecameShown] = 0;
  tvTween_KeepAboveKeyboard(kPanel);
  EXPECT_EQ(PosY(kPanel), -100.0f);  // no keyboard: stays
  host::Settings_Set("keyboard.height", "700");
  tvTween_KeepAboveKeyboard(kPanel);
  EXPECT_FLOAT_EQ(PosY(kPanel), -100.0f + (-188.0f + 100.0f) * 0.25f);
  tvFrame.stepTime = 2;
  tvTween_KeepAboveKeyboard(kPanel);
  // Three quarter steps have run by now, one before and two in this call, so 0.75 cubed of the
  // original 88 remains.
  EXPECT_FLOAT_EQ(PosY(kPanel), -188.0f + 88.0f * 0.75f * 0.75f * 0.75f);
  for (int i = 0; i < 40; ++i) tvTween_KeepAboveKeyboard(kPanel);
  EXPECT_EQ(PosY(kPanel), -188.0f);
  // The host setting outlives the fixture, and SetUp does not reset it.
  host::Settings_Set("keyboard.height", "0");
}

TEST_F(Tween, MotionHelpers) {
  // Distance and velocity are both under the 0.001 limit, so the spring returns exactly the
  // remaining distance and the caller lands on the target. From rest at distance 1, the next line
  // gets 1 x 0.1 x (1 - 0.2) = 0.08.
  EXPECT_FLOAT_EQ(StepSpringVelocity(0.9995f, 1.0f, 0.1f, 0.2f, 0.0005f, 0.001f), 1.0f - 0.9995f);
  EXPECT_FLOAT_EQ(StepSpringVelocity(0.0f, 1.0f, 0.1f, 0.2f, 0.0f, 0.001f), 0.08f);
  EXPECT_EQ(FollowWithDeadZone(9.6f, 10.0f, 0.25f, 0.5f), 10.0f);  // within the band: snaps
  EXPECT_FLOAT_EQ(FollowWithDeadZone(0.0f, 10.0f, 0.25f, 0.5f), 2.5f);
}

TEST_F(Tween, SoundAndResultBuiltIns) {
  testkit::ErrorCapture errors;
  // The channel table is global and is pointed at a local array below, so the saved pointer and
  // count must be put back before the array goes out of scope.
  SoundChannelRecord* saved = tvSoundContext.channels;
  int32_t savedCount = tvSoundContext.channelCount;
  tvSoundContext.channels = nullptr;
  tvSnd_SetVolume(0, 0.5f, 0);  // no records yet: nothing, no error
  EXPECT_EQ(tvSnd_IsMusicPlaying(0), 0);
  EXPECT_TRUE(errors.Codes().empty());
  SoundChannelRecord records[4] = {};
  tvSoundContext.channels = records;
  tvSoundContext.channelCount = 4;
  tvSnd_SetVolume(1, 1.5f, 1);
  EXPECT_EQ(records[1].volume, 1.0f);
  EXPECT_EQ(records[1].flag, 1);
  tvSnd_SetVolume(1, -0.2f, 0);
  EXPECT_EQ(records[1].volume, 0.0f);
  tvSnd_SetVolume(1, 0.5f, 2);
  EXPECT_EQ(records[1].volume, 0.0f);
  tvSnd_SetVolume(4, 0.5f, 0);
  tvSnd_Unload(-1);
  // Code 36 comes from the flag value 2, which leaves the volume as it was; the two 34s come from
  // channels 4 and -1, outside the four records.
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{36, 34, 34}));
  tvSoundContext.channels = saved;
  tvSoundContext.channelCount = savedCount;

  tvSys_SetResultWord(1);
  // 1 | 4 = 5, and 5 & 6 = 4. Each call returns the new word, and the result is also left as a
  // float in HandlerResult.
  EXPECT_EQ(tvSys_OrResultWord(4), 5);
  EXPECT_EQ(HandlerResult, 5.0f);
  EXPECT_EQ(tvSys_AndResultWord(6), 4);
  char buffer[512] = "junk";
  tvSys_GetDeviceString(7, buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(tvStr_Empty(), "");
  int32_t a = tvSys_ElapsedMs();
  usleep(20000);
  EXPECT_GE(tvSys_ElapsedMs() - a, 15000);  // microseconds, as the callers expect
}

}  // namespace
