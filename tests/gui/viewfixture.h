#pragma once
// A screen for the view controllers: a screen button, a panel (touch area button) whose
// first controller is the view under test, and a row button inside the view's content.
// Touches go through the engine's touch input and the tracker, then the two passes run.
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/touchtracker.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/ctrl.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace viewtest {

// Object ids of the screen.
enum : int32_t { kRoot = 1, S = 2, Panel = 3, Content = 4, Row = 5 };
constexpr int32_t kObjects = 2520;

struct ElementParams {
  int32_t behaviour;
};
constexpr ElementParams kNone{kBhvNone}, kStandard{kBhvStandard}, kReleaseAnywhere{kBhvReleaseAnywhere};

inline void ViewElement(int32_t id, const void* p) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (ElementEvent == -1) {
    w[kBtnBehaviour] = static_cast<const ElementParams*>(p)->behaviour;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

inline void ViewEmpty(int32_t id, const void*) { HandlerScope scope(id); }

inline float F(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
inline void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }

class ViewScreen : public ::testing::Test {
 protected:
  // controller: the handler of Content (a transform node classed as controller under the
  // panel); the panel is a touch area 600 x 400 at the origin with the given behaviour.
  void Build(HandlerFn controller, uint32_t controllerBytes, const ElementParams* panel = &kNone) {
    testkit::InitEngineServices();
    // A case table builds several screens in one test: lay the catalogue out afresh.
    tvHandler_RemoveTables();
    tvInput_Init();
    tvInput_ClearTouches();
    tvInput_Update();
    tvInput_Update();
    decls_ = {
        {kRoot, ViewEmpty, nullptr, 16},
        {S, ViewElement, &kNone, kButtonStateWords * 4},
        {Panel, ViewElement, panel, kButtonStateWords * 4},
        {Content, controller, nullptr, controllerBytes},
        {Row, ViewElement, &kStandard, kButtonStateWords * 4},
        {kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4},
    };
    int32_t n = 0;
    const HandlerDecl* b = tvBehaviour_Decls(&n);
    decls_.insert(decls_.end(), b, b + n);
    const HandlerDecl* c = tvCtrl_Decls(&n);
    for (int32_t i = 0; i < n; ++i)
      if (!c[i].fn) decls_.push_back(c[i]);  // the scroller's page-info blocks
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);  // kRoot
    d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);  // S
    d.SetScriptClass(d.Add(kObjTouch, S), kScriptClassButton);  // Panel
    d.Set(Panel, "width", 600.0f);
    d.Set(Panel, "height", 400.0f);
    d.SetScriptClass(d.Add(kObjTransform, Panel), kScriptClassController);  // Content
    d.Set(Content, "scaleX", 1.0f);
    d.Set(Content, "scaleY", 1.0f);
    d.Set(Content, "scaleZ", 1.0f);
    d.SetScriptClass(d.Add(kObjTouch, Content), kScriptClassButton);  // Row
    d.Set(Row, "width", 100.0f);
    d.Set(Row, "height", 40.0f);
    while (d.Count() < kObjects) d.Add(kObjScript, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_UpdateAncestorLinks(0);  // frame links, as the after-load pass sets them
    tvObj_PropagateShown(0, 1, 0);
    tvFrame.startFlag = 0;
    tvFrame.stepTime = 1;
  }

  void Create() { tvButton_CreateTree(S, 0, 0, 0, 0, 0); }

  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  static float PosX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition); }
  static float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
  static float ScaleX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }

  // Raw touch events (pixels; the canvas has no size here, so canvas units too).
  static void Down(int32_t x, int32_t y) { tvInput_RecordTouch(x, y, 0); }
  static void Move(int32_t x, int32_t y) { tvInput_RecordTouch(x, y, 1); }
  static void Up(int32_t x, int32_t y) { tvInput_RecordTouch(x, y, 2); }

  // One frame: input snapshot, the hit words of the panel (and the row when rowHit), the
  // tracker, the input pass, between(), the update pass.
  void Step(bool rowHit = false, const std::function<void()>& between = [] {}) {
    tvInput_Update();
    bool down = tvTouchFrame.count > 0;
    tvObj_SetField<int32_t>(tvGui_Object(Panel), objfield::kTouchState0, down ? 1 : 0);
    tvObj_SetField<int32_t>(tvGui_Object(Row), objfield::kTouchState0, down && rowHit ? 1 : 0);
    tvHandler_CallById(kTouchTrackerId);
    tvButton_RunEvent(S, 0);
    between();
    tvButton_RunEvent(S, 1);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  // A one-finger drag from (x, y) by (dx, dy) in moves of at most step units per frame,
  // one frame per event; the touch stays down.
  void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t frames) {
    Down(x, y);
    Step();
    for (int32_t i = 1; i <= frames; ++i) {
      Move(x + dx * i / frames, y + dy * i / frames);
      Step();
    }
  }

  std::vector<HandlerDecl> decls_;
};

}  // namespace viewtest
