// The controller library as the game's catalogue declares it: every controller id has
// its handler and generated block, and each runs its operation on a written screen.
#include "gui/ctrl.h"

#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/style.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 1 the root state (word 1: the elapsed time), 2 the screen button, 3 the owner button
// (a touch area); the controller under test sits at its own id under the owner, the
// objects it works on right after it.
enum : int32_t { kCtlRootState = 1, kCtlScreen = 2, kCtlOwner = 3 };
constexpr int32_t kCtlObjectCount = 2520;

void CtlTestEmpty(int32_t id, const void*) { HandlerScope scope(id); }

// A button with no behaviour script: the tests set its pressed and selected words.
void CtlTestButton(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (ElementEvent == -1) {
    w[kBtnBehaviour] = kBhvNone;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

float CtlTestWidth50(int32_t) { return 50.0f; }

float F(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
int32_t* W(int32_t id) { return tvHandler_StateById(id); }
float Field(int32_t id, uint32_t offset) { return tvObj_Field<float>(tvGui_Object(id), offset); }
float ScaleX(int32_t id) { return Field(id, objfield::kXformScale); }
float RotZ(int32_t id) { return Field(id, 64); }
float PosY(int32_t id) { return Field(id, objfield::kXformPosition + 4); }
float LayerA(int32_t id, int32_t n) { return Field(id, 120 + 32 * n); }
void Unit(guiwriter::Definition& d, int32_t id) {
  for (const char* f : {"scaleX", "scaleY", "scaleZ"}) d.Set(id, f, 1.0f);
}
int32_t Image(guiwriter::Definition& d, int32_t parent, float width, float height) {
  int32_t id = d.Add(kObjImage, parent);
  d.Set(id, "width", width);
  d.Set(id, "height", height);
  return id;
}
void SetElapsed(float s) { SetF(W(kCtlRootState), 1, s); }
// One frame: the input pass, then the update pass, covering `elapsed` seconds.
void Frame(float elapsed) {
  SetElapsed(elapsed);
  tvButton_RunEvent(kCtlScreen, 0);
  tvButton_RunEvent(kCtlScreen, 1);
}
void Frames(int n, float elapsed) {
  for (int i = 0; i < n; ++i) Frame(elapsed);
}

class CtrlScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_RemoveTables();
    decls_ = {
        {kCtlRootState, CtlTestEmpty, nullptr, 16},
        {kCtlScreen, CtlTestButton, nullptr, kButtonStateWords * 4},
        {kCtlOwner, CtlTestButton, nullptr, kButtonStateWords * 4},
    };
    for (auto list : {tvBehaviour_Decls, tvCtrl_Decls, tvPlace_Decls, tvStyle_Decls}) {
      int32_t n = 0;
      const HandlerDecl* d = list(&n);
      decls_.insert(decls_.end(), d, d + n);
    }
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_BuildProgram();
    tvGlobals_Reset();
    tvFrame.startFlag = 0;
    tvFrame.stepTime = 1;
  }
  void TearDown() override { tvPlace_SetTextWidthQuery(nullptr); }

  // Writes and loads a screen with the controller `ctl` of the given type under the owner,
  // extra adding the objects after it, then creates the button tree (the controllers are
  // chained and run their create event and first two passes).
  void Build(int32_t ctl, uint8_t type, void (*extra)(guiwriter::Definition&, int32_t)) {
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);
    d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);
    d.SetScriptClass(d.Add(kObjTouch, kCtlScreen), kScriptClassButton);
    d.Set(kCtlOwner, "width", 100.0f);
    d.Set(kCtlOwner, "height", 40.0f);
    while (d.Count() < ctl) d.Add(kObjScript, kCtlOwner);
    d.SetScriptClass(d.Add(type, kCtlOwner), kScriptClassController);
    if (type == kObjTransform) Unit(d, ctl);
    if (extra) extra(d, ctl);
    while (d.Count() < kCtlObjectCount) d.Add(kObjScript, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_UpdateAncestorLinks(0);
    tvObj_PropagateShown(0, 1, 0);
    SetElapsed(0.0f);
    tvButton_CreateTree(kCtlScreen, 0, 0, 0, 0, 0);
  }

  std::vector<HandlerDecl> decls_;
};

TEST_F(CtrlScreen, EveryControllerHasItsHandlerAndGeneratedBlock) {
  const int32_t ids[] = {2448, 2449, 2450, 2451, 2452, 2453, 2454, 2456, 2458, 2460, 2462, 2467,
                         2469, 2472, 2495, 2497, 2499, 2501, 2503, 2505, 2511, 2515};
  // Word 2 starts set where the first input pass recomputes it.
  const int32_t becameShown[] = {2448, 2454, 2469, 2472, 2495, 2497, 2499, 2501, 2503, 2505, 2511, 2515};
  for (int32_t id : ids) {
    SCOPED_TRACE(id);
    EXPECT_NE(tvHandlerTable->slots[id].fn, nullptr);
    const int32_t* w = tvStateTable->blocks[id];
    ASSERT_NE(w, nullptr);
    bool set = std::find(std::begin(becameShown), std::end(becameShown), id) != std::end(becameShown);
    EXPECT_EQ(w[kCtlBecameShown], set ? 1 : 0);
  }
  // So do the frame and text prototypes' blocks.
  for (int32_t id : {90, 100, 105, 112, 208, 210}) {
    SCOPED_TRACE(id);
    const int32_t* w = tvStateTable->blocks[id];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[kCtlBecameShown], 1);
  }
  // The bars' own defaults: applied values that no request equals, the layout pending.
  const int32_t* p = tvStateTable->blocks[kCtlProgressFill];
  EXPECT_EQ(F(p, 3), -1.0f);
  EXPECT_EQ(p[7], 1);
  const int32_t* s = tvStateTable->blocks[kCtlSegmentBar];
  for (int32_t word : {3, 5, 7, 9}) EXPECT_EQ(F(s, word), -1.0f) << word;
  for (int32_t word : {4, 6, 8, 10, 11, 12, 24}) EXPECT_EQ(s[word], 0) << word;
  EXPECT_EQ(s[25], 1);
}

// A controller of the library on its screen: the type of its own object, the objects
// after it, and what its passes must do to them.
struct CtrlCase {
  const char* name;
  int32_t id;
  uint8_t type;
  void (*extra)(guiwriter::Definition& d, int32_t ctl);
  void (*run)(int32_t ctl);
};

// The object after the controller, which the pulse and the wobble move.
void ExtraTarget(guiwriter::Definition& d, int32_t) { Unit(d, d.Add(kObjTransform, kCtlOwner)); }

void RunSelectedPulse(int32_t ctl) {
  W(kCtlOwner)[kBtnSelected] = 1;
  Frames(12, 1.0f / 60.0f);
  EXPECT_GT(ScaleX(ctl + 1), 1.0f);
  EXPECT_LE(ScaleX(ctl + 1), 1.125f);
  W(kCtlOwner)[kBtnSelected] = 0;
  Frame(1.0f / 60.0f);
  EXPECT_EQ(ScaleX(ctl + 1), 1.0f);  // back at rest in the same pass
}

void RunWobble(int32_t ctl) {
  W(kCtlOwner)[kBtnSelected] = 1;
  Frames(75, 1.0f / 60.0f);  // faded in after 1 s; 0.25 s into the 1 s rocking period
  EXPECT_NEAR(RotZ(ctl + 1), 45.0f * std::sin(6.2831853f * 74.0f / 60.0f), 0.05f);
  W(kCtlOwner)[kBtnSelected] = 0;
  Frames(70, 1.0f / 60.0f);
  EXPECT_NEAR(RotZ(ctl + 1), 0.0f, 1e-3f);
}

void RunPulseScale(int32_t ctl) {
  Frame(0.25f);  // phase 0: half way between 1.0 and 1.25
  EXPECT_FLOAT_EQ(ScaleX(ctl), 1.125f);
  Frame(0.25f);
  EXPECT_FLOAT_EQ(ScaleX(ctl), 1.25f);
  tvObj_SetVisible(ctl, 0);  // its own visible flag stops it, the owner still shown
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(ScaleX(ctl), 1.25f);
}

// Frame 200 x 20 right after the bar, the fill after the frame.
void ExtraProgress(guiwriter::Definition& d, int32_t) {
  Image(d, kCtlOwner, 200.0f, 20.0f);
  Image(d, kCtlOwner, 0.0f, 0.0f);
}
void RunProgressFill(int32_t ctl) {
  int32_t* w = W(ctl);
  w[5] = ctl + 1;
  w[6] = ctl + 2;
  SetF(w, 4, 1.3f);
  SetElapsed(0.0f);
  tvButton_RunEvent(kCtlScreen, 0);  // the input pass leaves the bar alone
  EXPECT_EQ(F(w, 4), 1.3f);
  tvButton_RunEvent(kCtlScreen, 1);
  EXPECT_EQ(F(w, 3), 1.0f);
  EXPECT_EQ(F(w, 4), 1.0f);
  EXPECT_EQ(w[7], 1);
  EXPECT_EQ(tvPlace_Width(ctl + 2), 200.0f);
  EXPECT_EQ(tvPlace_X(ctl + 2), -100.0f);
  EXPECT_EQ(tvPlace_Height(ctl + 2), 20.0f);
}

// Frame 200 x 20, then P11.
void RunSegmentBar(int32_t ctl) {
  int32_t* w = W(ctl);
  w[3 + 9] = ctl + 1;
  w[3 + 11] = ctl + 2;
  SetF(w, 3 + 5, 0.5f);  // V3 requested
  Frame(1.0f / 60.0f);
  EXPECT_EQ(F(w, 3 + 4), 0.5f);
  EXPECT_EQ(tvPlace_Width(ctl + 2), 100.0f);
  EXPECT_EQ(tvPlace_X(ctl + 2), -100.0f);
  EXPECT_NE(tvGui_Object(ctl + 2)->visible, 0);
  SetF(w, 3 + 5, 0.0f);
  Frame(1.0f / 60.0f);
  EXPECT_EQ(tvGui_Object(ctl + 2)->visible, 0);
}

// An emitter under the holder, and a particle definition for it.
void ExtraBursts(guiwriter::Definition& d, int32_t ctl) {
  d.Add(kObjEmitter, ctl);
  d.Add(kObjParticleDef, kCtlOwner);
}
void RunRandomBursts(int32_t ctl) {
  int32_t emitter = ctl + 1;
  tvObj_SetParticleDef(emitter, ctl + 2);
  tvCalc_SeedRandom(7);
  auto framesToBurst = [emitter] {
    int frames = 0;
    while (frames < 100 && !tvObj_GetEmitterByte(emitter)) {
      Frame(0.1f);
      ++frames;
    }
    return frames;
  };
  for (int round = 0; round < 2; ++round) {
    int first = framesToBurst();  // 1 to 2 s after being shown
    EXPECT_GE(first, 10) << round;
    EXPECT_LE(first, 21) << round;
    // Hidden with its button: the runtime runs it for one more input pass only, and
    // that pass must stop the emitter and clear it.
    tvObj_SetVisible(kCtlOwner, 0);
    Frames(2, 0.1f);
    EXPECT_EQ(tvGui_Bytes(tvGui_Object(emitter))[56], 0) << round;
    EXPECT_EQ(tvObj_GetEmitterByte(emitter), 0) << round;
    tvObj_SetVisible(kCtlOwner, 1);
  }
}

// Rows a and b (transforms), each over an image: fa 50 x 30, fb 80 x 40.
void ExtraRows(guiwriter::Definition& d, int32_t ctl) {
  Image(d, d.Add(kObjTransform, ctl), 50.0f, 30.0f);
  Image(d, d.Add(kObjTransform, ctl), 80.0f, 40.0f);
}
void RunCentreTwoRows(int32_t ctl) {
  int32_t b = ctl + 3, fa = ctl + 2, fb = ctl + 4;
  EXPECT_EQ(PosY(ctl), -(40.0f + 130.0f) / 2.0f);  // laid out when it was shown
  EXPECT_EQ(PosY(b), 130.0f);
  EXPECT_EQ(tvPlace_Width(fa), 80.0f);
  tvPlace_SetHeight(fb, 60.0f);
  Frame(1.0f / 60.0f);
  EXPECT_EQ(PosY(ctl), -85.0f);  // not again while it stays shown
}

// Two images and the text they frame.
void ExtraThreeChildren(guiwriter::Definition& d, int32_t ctl) {
  Image(d, ctl, 10.0f, 10.0f);
  Image(d, ctl, 10.0f, 10.0f);
  d.Add(kObjText, ctl);
}
void RunSizeFromThirdChild(int32_t ctl) {
  tvPlace_SetTextWidthQuery(CtlTestWidth50);
  Frame(1.0f / 60.0f);
  EXPECT_EQ(F(W(ctl), 3), 50.0f);
  EXPECT_EQ(tvPlace_Width(ctl + 1), 82.0f);  // the text and 32 units of border
  tvPlace_SetWidth(ctl + 1, 5.0f);
  Frame(1.0f / 60.0f);
  EXPECT_EQ(tvPlace_Width(ctl + 1), 5.0f);  // the same width: nothing laid out again
}

void RunFace(int32_t ctl) {
  W(kCtlOwner)[kBtnPressed] = 1;
  Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(LayerA(ctl, 1), 1.25f);  // lit at once
  W(kCtlOwner)[kBtnPressed] = 0;
  Frames(12, 1.0f / 60.0f);
  EXPECT_GT(LayerA(ctl, 1), 1.0f);
  EXPECT_LT(LayerA(ctl, 1), 1.25f);
  Frames(12, 1.0f / 60.0f);  // faded out after 0.375 s
  EXPECT_FLOAT_EQ(LayerA(ctl, 1), 1.0f);
}

TEST_F(CtrlScreen, EachControllerRunsItsOperation) {
  const CtrlCase cases[] = {
      {"selected pulse", kCtlSelectedPulse, kObjScript, ExtraTarget, RunSelectedPulse},
      {"wobble", kCtlWobble, kObjScript, ExtraTarget, RunWobble},
      {"second wobble", kCtlWobbleB, kObjScript, ExtraTarget, RunWobble},
      {"pulse scale", kCtlPulseScale, kObjTransform, nullptr, RunPulseScale},
      {"progress fill", kCtlProgressFill, kObjTransform, ExtraProgress, RunProgressFill},
      {"segment bar", kCtlSegmentBar, kObjTransform, ExtraProgress, RunSegmentBar},
      {"random bursts", kCtlRandomBursts, kObjTransform, ExtraBursts, RunRandomBursts},
      {"centre two rows", kCtlCentreTwoRows, kObjTransform, ExtraRows, RunCentreTwoRows},
      {"size from third child", kCtlSizeFromThirdChild, kObjTransform, ExtraThreeChildren, RunSizeFromThirdChild},
      {"face", kCtlFace, kObjMaterial, nullptr, RunFace},
  };
  for (const CtrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ErrorCapture errors;
    SetUp();
    Build(c.id, c.type, c.extra);
    c.run(c.id);
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

}  // namespace
