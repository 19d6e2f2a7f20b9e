#include "gui/button.h"

#include "engine/settings.h"
#include "engine/audio.h"
#include "engine/sound.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/touchtracker.h"
#include "gui/behaviour.h"
#include "gui/buttonknob.h"
#include "gui/builtins.h"
#include "gui/clicksound.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/logcapture.h"
#include "wavwriter/wavwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The test screen (object ids):
//   0 root
//   1 root state (its word 1: the elapsed time)
//   2 S   screen button (a node), three child buttons:
//     3 A   touch area        4 A's click-sound controller    5 A's face (transform)
//     6 B   touch area
//     7 C   touch area
//       8 D  touch area button nested in C, created with word 47 = -1 (under S)
//   9 H  node holding a second tree: 10 G group button, 11 G1, 12 G2 (touch areas)
//   then filler nodes up to the runtime's script ids.
//   13 K  switch button (touch area x 0..200), 14 its knob (a transform classed as controller)
enum : int32_t {
  kRoot = 1, S = 2, A = 3, ACtl = 4, AFace = 5, B = 6, C = 7, D = 8, H = 9, G = 10, G1 = 11, G2 = 12, K = 13, Knob = 14
};
constexpr int32_t kObjects = 2460;

struct ButtonParams {
  int32_t behaviour;
  int32_t group;
  int32_t parentChoice;  // word 47 set by the create event (0 none)
};

std::map<int32_t, int> g_creates;
std::vector<int32_t> g_runs;  // element handler calls outside creation

void ElementHandler(int32_t id, const void* p) {
  HandlerScope scope(id);
  const auto* params = static_cast<const ButtonParams*>(p);
  int32_t* w = tvHandler_State();
  if (ElementEvent == -1) {
    ++g_creates[id];
    w[kBtnBehaviour] = params->behaviour;
    w[kBtnGroup] = params->group;
    if (params->parentChoice) w[kBtnParent] = params->parentChoice;
    return;
  }
  g_runs.push_back(id);
  tvButton_RunEvent(id, ElementEvent);
}

int g_controllerRuns = 0;

void ControllerCreateCounter(int32_t id, const void* p) {
  if (ElementEvent == -1) ++g_creates[id];
  else ++g_controllerRuns;
  tvClickSound_Run(id, p);
}

void Empty(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

constexpr ButtonParams kScreen{kBhvNone, 0, 0}, kStandard{kBhvStandard, 0, 0}, kReleaseAnywhere{kBhvReleaseAnywhere, 0, 0},
    kPlain{kBhvNone, 0, 0}, kNestedUp{kBhvStandard, 0, -1}, kGroup{kBhvNone, 1, 0}, kTapOnDown{kBhvTapOnDown, 0, 0};
constexpr uint32_t kButtonBytes = kButtonStateWords * 4;

std::vector<HandlerDecl> Decls() {
  std::vector<HandlerDecl> d = {
      {kRoot, Empty, nullptr, 16},
      {S, ElementHandler, &kScreen, kButtonBytes},
      {A, ElementHandler, &kStandard, kButtonBytes},
      {ACtl, ControllerCreateCounter, tvClickSound_Params(2450), 32},
      {B, ElementHandler, &kReleaseAnywhere, kButtonBytes},
      {C, ElementHandler, &kPlain, kButtonBytes},
      {D, ElementHandler, &kNestedUp, kButtonBytes},
      {G, ElementHandler, &kGroup, kButtonBytes},
      {G1, ElementHandler, &kTapOnDown, kButtonBytes},
      {G2, ElementHandler, &kTapOnDown, kButtonBytes},
      {K, ElementHandler, &kStandard, kButtonBytes},
      {Knob, tvButton_SwitchKnobScript, nullptr, 32},
      {kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4},
  };
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  d.insert(d.end(), b, b + n);
  return d;
}

class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvInput_Init();
    tvInput_ClearTouches();
    tvInput_Update();
    tvInput_Update();
    decls_ = Decls();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    // The region outlives an install; the global reset would zero it.
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);  // 1
    auto button = [&d](uint8_t type, int32_t parent) {
      int32_t id = d.Add(type, parent);
      d.SetScriptClass(id, kScriptClassButton);
      return id;
    };
    button(kObjNode, 0);            // S
    button(kObjTouch, S);           // A
    d.SetScriptClass(d.Add(kObjScript, A), kScriptClassController);  // ACtl
    d.Add(kObjTransform, A);        // AFace
    button(kObjTouch, S);           // B
    button(kObjTouch, S);           // C
    button(kObjTouch, C);           // D
    d.Add(kObjNode, 0);             // H
    button(kObjNode, H);            // G
    button(kObjTouch, G);           // G1
    button(kObjTouch, G);           // G2
    button(kObjTouch, 0);           // K
    d.Set(K, "x", 0.0f);
    d.Set(K, "width", 200.0f);
    d.SetScriptClass(d.Add(kObjTransform, K), kScriptClassController);  // Knob
    while (d.Count() < kObjects) d.Add(kObjScript, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_PropagateShown(0, 1, 0);
    tvFrame.startFlag = 0;
    tvFrame.stepTime = 1;
    SetElapsed(1.0f / 60.0f);
    g_creates.clear();
    g_runs.clear();
  }

  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  static void SetElapsed(float seconds) { W(kRoot)[1] = std::bit_cast<int32_t>(seconds); }
  static void SetHit(int32_t id, int32_t hit) { tvObj_SetField<int32_t>(tvGui_Object(id), objfield::kTouchState0, hit); }

  // One frame: the touch (down or up at x, y), the hit values of the touch areas, the
  // tracker, then the two passes of the tree; check runs between the passes.
  template <typename Between>
  void Frame(int32_t root, bool down, std::vector<int32_t> hits, Between between, float x = 100, float y = 100) {
    if (down && !down_) tvInput_RecordTouch(static_cast<int32_t>(x), static_cast<int32_t>(y), 0);
    else if (down) tvInput_RecordTouch(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    else if (down_) tvInput_RecordTouch(static_cast<int32_t>(lastX_), static_cast<int32_t>(lastY_), 2);
    if (down) lastX_ = x, lastY_ = y;
    down_ = down;
    tvInput_Update();
    for (int32_t id : {A, B, C, D, G1, G2, K}) SetHit(id, 0);
    for (int32_t id : hits) SetHit(id, 1);
    tvHandler_CallById(kTouchTrackerId);
    tvButton_RunEvent(root, 0);
    between();
    tvButton_RunEvent(root, 1);
  }
  void Frame(int32_t root, bool down, std::vector<int32_t> hits) { Frame(root, down, hits, [] {}); }

  void Create() {
    tvButton_CreateTree(S, 0, 0, 77, 0, 0);
    tvButton_CreateTree(G, 0, 0, 0, 0, 0);
  }

  std::vector<HandlerDecl> decls_;
  bool down_ = false;
  float lastX_ = 0, lastY_ = 0;
};

TEST_F(Button, CreationBuildsTheTreeAndRunsEachCreateEventOnce) {
  Create();
  for (int32_t id : {S, A, B, C, D, G, G1, G2}) EXPECT_EQ(g_creates[id], 1) << id;
  EXPECT_EQ(g_creates[ACtl], 1);
  EXPECT_EQ(W(A)[kBtnBehaviour], kBhvStandard);
  EXPECT_EQ(W(B)[kBtnBehaviour], kBhvReleaseAnywhere);
  EXPECT_EQ(W(S)[kBtnContext], 77);
  EXPECT_EQ(W(A)[kBtnContext], 77);
  // Children of S in link order A, B, C, then D (word 47 = -1: its parent's parent).
  EXPECT_EQ(W(S)[kBtnChildCount], 4);
  EXPECT_EQ(W(S)[kBtnFirstChild], A);
  EXPECT_EQ(W(S)[kBtnLastChild], D);
  EXPECT_EQ(W(A)[kBtnNext], B);
  EXPECT_EQ(W(B)[kBtnPrev], A);
  EXPECT_EQ(W(D)[kBtnParent], S);
  EXPECT_EQ(W(C)[kBtnChildCount], 0);
  EXPECT_EQ(W(A)[kBtnRadioValue], 0);
  EXPECT_EQ(W(B)[kBtnRadioValue], 1);
  EXPECT_EQ(W(C)[kBtnRadioValue], 2);
  EXPECT_EQ(W(D)[kBtnRadioValue], 3);
  // A's controller chain; S has none of its own (nested buttons' controllers are theirs).
  EXPECT_EQ(W(A)[kBtnControllerCount], 1);
  EXPECT_EQ(W(A)[kBtnFirstController], ACtl);
  EXPECT_EQ(W(S)[kBtnControllerCount], 0);
  EXPECT_EQ(W(S)[kBtnFirstController], 0);
  // The creation ran both passes once: word 10 set then, cleared by the next input pass.
  EXPECT_EQ(W(A)[kBtnShown], 1);
  Frame(S, false, {});
  EXPECT_EQ(W(A)[kBtnChanged], 0);
  EXPECT_EQ(W(A)[kBtnClickedValue], -1);
}

TEST_F(Button, TapPressesThenClicksBetweenThePasses) {
  Create();
  Frame(S, false, {});
  Frame(S, true, {A}, [] {
    EXPECT_EQ(W(A)[kBtnAreaBegan], 1);
    EXPECT_EQ(W(A)[kBtnAreaArmed], 1);
    EXPECT_EQ(W(A)[kBtnPressed], 1);
    EXPECT_EQ(W(A)[kBtnClicked], 0);
    EXPECT_EQ(W(S)[kBtnChildPressed], 1);
    EXPECT_EQ(W(S)[kBtnTreeHits], 1);
  });
  Frame(S, true, {A}, [] { EXPECT_EQ(W(A)[kBtnPressed], 1); });
  Frame(S, false, {A}, [] {
    EXPECT_EQ(W(A)[kBtnAreaLifted], 1);
    EXPECT_EQ(W(A)[kBtnClicked], 1);
    EXPECT_EQ(W(S)[kBtnClickedId], A);
    EXPECT_EQ(W(S)[kBtnClickedValue], 0);
    EXPECT_EQ(W(S)[kBtnSelection], 0);  // not a group: the click's value for this pass
  });
  EXPECT_EQ(W(A)[kBtnClicked], 0);
  EXPECT_EQ(W(A)[kBtnPrevPressed], 1);
  Frame(S, false, {A});
  EXPECT_EQ(W(A)[kBtnPressed], 0);
  EXPECT_EQ(W(S)[kBtnSelection], -1);
}

TEST_F(Button, SlidingOffCancelsTheStandardButOnlyTheReleaseAnywhereClicks) {
  Create();
  Frame(S, false, {});
  Frame(S, true, {A, B});
  EXPECT_EQ(W(A)[kBtnPressed], 1);
  EXPECT_EQ(W(B)[kBtnPressed], 1);
  Frame(S, true, {});  // slid off both
  EXPECT_EQ(W(A)[kBtnPressed], 0);
  EXPECT_EQ(W(A)[kBtnAreaOff], 1);
  int clicksA = 0, clicksB = 0;
  Frame(S, false, {}, [&] {
    clicksA = W(A)[kBtnClicked];
    clicksB = W(B)[kBtnClicked];
  });
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(Button, ATouchThatSlidesOnNeverArms) {
  Create();
  Frame(S, false, {});
  Frame(S, true, {});
  Frame(S, true, {A});
  EXPECT_EQ(W(A)[kBtnAreaOn], 1);
  EXPECT_EQ(W(A)[kBtnAreaArmed], 0);
  EXPECT_EQ(W(A)[kBtnPressed], 0);
  Frame(S, false, {A});
  EXPECT_EQ(W(A)[kBtnAreaLifted], 0);
}

TEST_F(Button, GroupTakesTheClickedValueInTheSamePass) {
  Create();
  EXPECT_EQ(W(G1)[kBtnRadioValue], 0);
  EXPECT_EQ(W(G2)[kBtnRadioValue], 1);
  Frame(G, false, {});
  Frame(G, true, {G2}, [] {
    EXPECT_EQ(W(G2)[kBtnClicked], 1);
    EXPECT_EQ(W(G)[kBtnSelection], 1);
    EXPECT_EQ(W(G)[kBtnSelectedChild], G2);
    EXPECT_EQ(W(G2)[kBtnSelected], 1);
    EXPECT_EQ(W(G1)[kBtnSelected], 0);
  });
  EXPECT_EQ(W(G)[kBtnPrevSelection], 1);
  // The group's selection persists while nothing else is clicked.
  Frame(G, false, {});
  EXPECT_EQ(W(G)[kBtnSelection], 1);
  EXPECT_EQ(W(G2)[kBtnSelected], 1);

  EXPECT_EQ(tvButton_SelectValue(G, 0), G1);
  EXPECT_EQ(tvButton_SelectValue(G, 5), -1);
  EXPECT_EQ(tvButton_SelectValue(0, 0), -1);
  tvButton_SetGroupSelection(G, 0);
  EXPECT_EQ(W(G1)[kBtnSelected], 1);
  EXPECT_EQ(W(G2)[kBtnSelected], 0);
  EXPECT_EQ(W(G)[kBtnSelectedChild], G1);
  tvButton_SetSelectedExclusive(G2, 1);
  EXPECT_EQ(W(G1)[kBtnSelected], 0);
  EXPECT_EQ(W(G1)[kBtnChanged], 1);
  EXPECT_EQ(W(G2)[kBtnSelected], 1);
}

TEST_F(Button, HiddenButtonRunsOnceMoreAndIsMarkedChangedWhenShownAgain) {
  Create();
  Frame(S, false, {});
  tvObj_Show(B, 0);
  g_runs.clear();
  Frame(S, false, {});
  auto count = [](int32_t id) { return std::count(g_runs.begin(), g_runs.end(), id); };
  EXPECT_EQ(count(B), 1);  // the input pass still saw it shown
  EXPECT_EQ(W(B)[kBtnShown], 0);
  g_runs.clear();
  Frame(S, false, {});
  EXPECT_EQ(count(B), 0);
  EXPECT_EQ(count(A), 2);
  tvObj_Show(B, 1);
  Frame(S, false, {}, [] { EXPECT_EQ(W(B)[kBtnChanged], 1); });
  Frame(S, false, {}, [] { EXPECT_EQ(W(B)[kBtnChanged], 0); });
  // While the start flag is set hidden buttons run too.
  tvObj_Show(B, 0);
  Frame(S, false, {});
  tvFrame.startFlag = 1;
  g_runs.clear();
  Frame(S, false, {});
  EXPECT_EQ(count(B), 2);
  tvFrame.startFlag = 0;
}

TEST_F(Button, ParentFlagsForceTheChildrensEffectiveWords) {
  Create();
  W(S)[kBtnChildrenDisabled] = 1;
  Frame(S, false, {});
  for (int32_t id : {A, B, C, D}) EXPECT_EQ(W(id)[kBtnEffDisabled], 1) << id;
  EXPECT_EQ(W(S)[kBtnEffDisabled], 0);
  Frame(S, true, {A});
  EXPECT_EQ(W(A)[kBtnPressed], 0);  // disabled: the standard behaviour keeps it up
  W(S)[kBtnChildrenDisabled] = 0;
  W(S)[kBtnDisabled] = 1;
  W(S)[kBtnChildrenBlocked] = 1;
  Frame(S, false, {});
  EXPECT_EQ(W(A)[kBtnEffDisabled], 1);
  EXPECT_EQ(W(A)[kBtnEffBlocked], 1);
}

TEST_F(Button, DetachAndRelinkKeepTheListsWhole) {
  Create();
  tvButton_ResetChildTrees(S);
  EXPECT_EQ(W(S)[kBtnChildCount], 1);  // D lives under C's object: only A, B, C were top-most
  EXPECT_EQ(W(S)[kBtnFirstChild], D);
  EXPECT_EQ(W(S)[kBtnLastChild], D);
  EXPECT_EQ(W(A)[kBtnParent], 0);
  for (int32_t id : {A, B, C}) tvButton_LinkTree(id, G);
  EXPECT_EQ(W(G)[kBtnChildCount], 5);
  EXPECT_EQ(W(G)[kBtnLastChild], C);
  EXPECT_EQ(W(A)[kBtnRadioValue], 0);  // an existing radio value is kept
  tvButton_Unlink(B);
  EXPECT_EQ(W(A)[kBtnNext], C);
  EXPECT_EQ(W(C)[kBtnPrev], A);
  EXPECT_EQ(W(G)[kBtnChildCount], 4);
}

TEST_F(Button, AreaMovedIsReportedForOneFrame) {
  Create();
  Frame(S, false, {});
  GuiObject* a = tvGui_Object(A);
  tvObj_SetField<float>(a, 68, 300.0f);
  Frame(S, false, {}, [] { EXPECT_EQ(W(A)[kBtnAreaMoved], 1); });
  EXPECT_EQ(W(A)[kBtnSavedX], 300);
  EXPECT_EQ(W(A)[kBtnAreaMoved], 0);
  Frame(S, false, {}, [] { EXPECT_EQ(W(A)[kBtnAreaMoved], 0); });
}

TEST_F(Button, AreaOutsideTheIntRangeIsKeptSaturated) {
  // An update pack's rectangle: NaN, beyond the int range either way, a fraction.
  Create();
  Frame(S, false, {});
  GuiObject* a = tvGui_Object(A);
  tvObj_SetField<float>(a, 68, std::nanf(""));
  tvObj_SetField<float>(a, 72, 3e9f);
  tvObj_SetField<float>(a, 76, -3e9f);
  tvObj_SetField<float>(a, 80, 12.7f);
  Frame(S, false, {}, [] { EXPECT_EQ(W(A)[kBtnAreaMoved], 1); });
  EXPECT_EQ(W(A)[kBtnSavedX], 0);
  EXPECT_EQ(W(A)[kBtnSavedY], INT32_MAX);
  EXPECT_EQ(W(A)[kBtnSavedWidth], INT32_MIN);
  EXPECT_EQ(W(A)[kBtnSavedHeight], 12);
}

TEST_F(Button, BadIdsAndLinksAreIgnoredWithALogLine) {
  Create();
  testkit::LogCapture log;
  tvButton_RunEvent(kObjects + 50000, 0);
  EXPECT_EQ(log.Count("outside the object table"), 1);
  tvButton_RunEvent(H, 0);  // an object without a state block
  EXPECT_EQ(log.Count("has no state block"), 1);
  // A controller's 8-word block named as a button (an update pack may do that) is
  // refused, not written 66 words deep.
  tvButton_RunEvent(ACtl, 0);
  EXPECT_EQ(log.Count("state block under 66 words"), 1);
  EXPECT_NE(tvButton_BlockOf(ACtl), nullptr);
  // A parent link that points outside the table: the button runs as a top-most one.
  W(B)[kBtnParent] = 1 << 30;
  log.Clear();
  tvButton_RunEvent(B, 0);
  EXPECT_GE(log.Count("outside the object table"), 1);
  EXPECT_EQ(W(B)[kBtnEffDisabled], 0);
  // A looping child list ends with a log line instead of running for ever.
  W(B)[kBtnParent] = S;
  W(C)[kBtnNext] = A;
  log.Clear();
  Frame(S, false, {});
  EXPECT_GE(log.Count("loops"), 1);
  EXPECT_EQ(tvButton_SelectValue(-1, 0), -1);
}

TEST_F(Button, TouchFloodBeyondTheSlotsIsIgnoredWithOneLogLine) {
  testkit::LogCapture log;
  for (int i = 0; i < 40; ++i) tvInput_RecordTouch(10 * i, 10, 0);
  tvInput_Update();
  EXPECT_EQ(tvTouchFrame.count, kTouchSlots);
  EXPECT_EQ(log.Count("touch"), 1);
  tvHandler_CallById(kTouchTrackerId);
  EXPECT_EQ(TouchTracker_DownCount(), kTouchSlots);
}

}  // namespace

namespace {

struct Step {
  bool down;
  bool onA;
  const char* expect;  // "pressed selected clicked" after the input pass
};
struct BehaviourCase {
  int32_t behaviour;
  const char* what;
  float elapsed;
  std::vector<Step> steps;
};

TEST_F(Button, BehaviourRulesTable) {
  const BehaviourCase cases[] = {
      {kBhvTapOnDown, "tap on down", 1.0f / 60, {{true, true, "1 0 1"}, {true, true, "0 0 0"}, {false, true, "0 0 0"}}},
      {kBhvClickOnDownHold, "click on down, press while held", 1.0f / 60,
       {{true, true, "1 0 1"}, {true, true, "1 0 0"}, {false, true, "0 0 0"}}},
      {kBhvToggleOnDown, "toggle on down", 1.0f / 60,
       {{true, true, "1 1 1"}, {false, true, "0 1 0"}, {true, true, "1 0 1"}}},
      {kBhvToggleOnRelease, "toggle on release", 1.0f / 60,
       {{true, true, "1 0 0"}, {true, true, "1 0 0"}, {false, true, "1 1 1"}, {false, true, "0 1 0"}}},
      {kBhvDelayedPress, "press after 0.1 s", 0.05f,
       {{true, true, "0 0 0"}, {true, true, "0 0 0"}, {true, true, "1 0 0"}, {false, true, "1 0 1"}}},
      {kBhvDelayedPress, "short tap still clicks", 0.05f, {{true, true, "0 0 0"}, {false, true, "1 0 1"}}},
      {kBhvClickOnDownLatch, "latch clicks once", 1.0f / 60,
       {{true, true, "0 0 1"}, {true, true, "0 0 0"}, {false, true, "0 0 0"}}},
      {kBhvTapOrShortRelease, "tap or short release", 1.0f / 60, {{true, true, "0 0 1"}, {false, true, "0 0 1"}}},
      {kBhvTouchOutside, "begins and ends outside", 1.0f / 60, {{true, false, "-1 0 0"}, {false, false, "0 0 -1"}}},
      {kBhvTouchOutside, "begins inside, ends outside", 1.0f / 60,
       {{true, true, "1 0 0"}, {true, false, "1 0 0"}, {false, false, "0 0 0"}}},
      {kBhvDoubleTap, "a tap selects for its frame", 1.0f / 60, {{true, true, "0 1 0"}, {true, true, "0 0 0"}}},
  };
  for (const BehaviourCase& c : cases) {
    SetUp();
    Create();
    SetElapsed(c.elapsed);
    W(A)[kBtnBehaviour] = c.behaviour;
    Frame(S, false, {});
    Frame(S, false, {});
    int n = 0;
    for (const Step& s : c.steps) {
      std::string got;
      Frame(S, s.down, s.onA ? std::vector<int32_t>{A} : std::vector<int32_t>{}, [&] {
        got = std::to_string(W(A)[kBtnPressed]) + " " + std::to_string(W(A)[kBtnSelected]) + " " +
              std::to_string(W(A)[kBtnClicked]);
      });
      EXPECT_EQ(got, s.expect) << c.what << ", frame " << n;
      ++n;
    }
    Frame(S, false, {});
  }
}

TEST_F(Button, AutoRepeatClicksAtTheTouchThenEveryFewFramesFromHalfASecond) {
  Create();
  W(A)[kBtnBehaviour] = kBhvAutoRepeat;
  Frame(S, false, {});
  std::vector<int> clickFrames;
  for (int f = 0; f < 60; ++f)
    Frame(S, true, {A}, [&] {
      EXPECT_EQ(W(A)[kBtnPressed], 1);
      if (W(A)[kBtnClicked]) clickFrames.push_back(f);
    });
  // After the first 0.5 s, a click whenever the timer ran out, which then gains 0.03125 s
  // (the clicking frame does not count down): one every 2 to 3 frames.
  ASSERT_GE(clickFrames.size(), 10u);
  ASSERT_LE(clickFrames.size(), 14u);
  EXPECT_EQ(clickFrames[0], 0);
  EXPECT_GE(clickFrames[1], 29);
  EXPECT_LE(clickFrames[1], 31);
  for (size_t i = 2; i < clickFrames.size(); ++i) {
    EXPECT_GE(clickFrames[i] - clickFrames[i - 1], 2);
    EXPECT_LE(clickFrames[i] - clickFrames[i - 1], 3);
  }
  Frame(S, false, {A});
  EXPECT_EQ(W(A)[kBtnPressed], 0);
}

TEST_F(Button, BehavioursGiveDefaultClickSounds) {
  struct {
    int32_t behaviour, sound;
  } cases[] = {{kBhvStandard, 2450}, {kBhvReleaseAnywhere, 2450}, {kBhvDelayedPress, 2450},
               {kBhvStandardBackKey, 2451}, {kBhvTapOnDown, -1}};
  for (const auto& c : cases) {
    SetUp();
    Create();
    W(A)[kBtnBehaviour] = c.behaviour;
    tvFrame.startFlag = 1;
    Frame(S, false, {});
    tvFrame.startFlag = 0;
    EXPECT_EQ(W(A)[kBtnClickSound], c.sound) << c.behaviour;
  }
}

}  // namespace

namespace {

TEST_F(Button, ClickSoundControllerPlaysWhenPressedRises) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  tvXFile_Init();
  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 4;
  tvSettings.soundBudget = 1 << 20;
  tvSettings.frameTime = 1.0f / 60;
  tvAudio_Setup();
  tvSound_Init();
  tcfwriter::Container c;
  wavwriter::Encoded tone = wavwriter::Encode(wavwriter::Sine(256, 1000, 22050, 4000), 22050);
  for (const char* n : {"files/buttonPress.wav", "files/buttonRelease.wav", "files/button_select_00.wav"})
    c.AddFile(n, tone.file);
  tcfwriter::Bytes image = c.Build();
  TcfContainer* container = tvXFile_MountContainerBytes(image.data(), image.size(), "data.tcf");
  tvXFile_AllocTable(tvTcf_EntryCount(container));
  tvXFile_AddContainer(container);
  tvSound_LoadBank();
  int32_t press = tvSound_FindByName("buttonPress.wav");
  ASSERT_GE(press, 0);

  Create();
  Frame(S, false, {});
  auto voices = [press] {
    std::vector<const VoiceRecord*> v;
    for (const VoiceRecord& r : tvSoundContext.voices)
      if (r.active && r.sound == press) v.push_back(&r);
    return v;
  };
  Frame(S, true, {A}, [&] { EXPECT_TRUE(voices().empty()); });  // played on the update pass
  ASSERT_EQ(voices().size(), 1u);
  EXPECT_FLOAT_EQ(voices()[0]->volume, 0.5f);
  EXPECT_FLOAT_EQ(voices()[0]->pitch, 2.0f);
  Frame(S, true, {A});
  Frame(S, false, {A});
  EXPECT_EQ(voices().size(), 1u);  // held and released: no second sound

  tvSound_StopAll();
  tvSound_FreeBank();
  tvAudio_CloseDevice();
  tvXFile_ResetTable();
  tvTcf_Unmount(container);
}

}  // namespace

namespace {

float KnobX() { return tvObj_Field<float>(tvGui_Object(Knob), 80); }

TEST_F(Button, SwitchKnobFlipsOnATapAndFollowsADrag) {
  tvButton_CreateTree(K, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::bit_cast<float>(W(Knob)[4]), 100.0f);
  EXPECT_EQ(KnobX(), 50.0f);  // new: at the left end (x + half the knob)
  Frame(K, false, {});
  // A tap without moving flips the switch; the knob eases right a quarter per step.
  Frame(K, true, {K}, [] {}, 120, 10);
  Frame(K, false, {K}, [] { EXPECT_EQ(W(K)[kBtnSelected], 1); }, 120, 10);
  EXPECT_EQ(KnobX(), 75.0f);
  Frame(K, false, {K}, [] {}, 120, 10);
  EXPECT_EQ(KnobX(), 93.75f);
  for (int i = 0; i < 30; ++i) Frame(K, false, {K}, [] {}, 120, 10);
  EXPECT_EQ(KnobX(), 150.0f);
  EXPECT_EQ(W(Knob)[3], 0);  // idle again

  // A drag carries the knob; released left of the middle it deselects and settles left.
  Frame(K, true, {K}, [] {}, 150, 10);
  Frame(K, true, {K}, [] {}, 120, 10);
  Frame(K, true, {K}, [] {}, 80, 10);
  EXPECT_EQ(W(Knob)[3], 2);
  EXPECT_EQ(KnobX(), 80.0f);
  Frame(K, true, {K}, [] {}, 20, 10);
  EXPECT_EQ(KnobX(), 50.0f);  // clamped to the left end
  Frame(K, false, {K}, [] { EXPECT_EQ(W(K)[kBtnSelected], 0); }, 20, 10);
  EXPECT_EQ(KnobX(), 50.0f);
}

TEST_F(Button, DragTouchIsHeldWhileAnArmedTouchIsDown) {
  Create();
  Frame(S, false, {});
  Frame(S, true, {A});
  EXPECT_EQ(tvButton_HasDragTouch(A, 0), 1);
  EXPECT_EQ(HandlerResult, 1.0f);
  EXPECT_EQ(tvButton_HasDragTouch(B, 0), 0);
  W(A)[kBtnDisabled] = 1;
  Frame(S, true, {A});
  EXPECT_EQ(tvButton_HasDragTouch(A, 0), 0);
  W(A)[kBtnDisabled] = 0;
  Frame(S, false, {A});
  EXPECT_EQ(tvButton_HasDragTouch(A, 1), 0);
}

}  // namespace

namespace {

TEST_F(Button, ControllersRunEachPassAndMarkTheirParentBecomingShown) {
  Create();
  Frame(S, false, {});
  g_controllerRuns = 0;
  Frame(S, false, {});
  EXPECT_EQ(g_controllerRuns, 2);
  EXPECT_EQ(W(ACtl)[kCtlWasShown], 1);
  EXPECT_EQ(W(ACtl)[kCtlBecameShown], 0);
  // Hidden with its button: the controller runs once more, in A's last pass.
  tvObj_Show(A, 0);
  g_controllerRuns = 0;
  Frame(S, false, {});
  Frame(S, false, {});
  EXPECT_EQ(g_controllerRuns, 1);
  tvObj_Show(A, 1);
  g_controllerRuns = 0;
  Frame(S, false, {}, [] { EXPECT_EQ(W(ACtl)[kCtlBecameShown], 1); });
  EXPECT_EQ(g_controllerRuns, 2);
  Frame(S, false, {}, [] { EXPECT_EQ(W(ACtl)[kCtlBecameShown], 0); });
}

}  // namespace
