// The tree's walks on the deepest tree the ids allow, on a stack as small as the
// phone's main thread has, and on links damaged after the load.
#include "engine/globals.h"
#include "engine/handler.h"
#include "app/afterload.h"
#include "engine/input.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/pick.h"
#include "render/view.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <vector>

namespace {

// 0 root, then one first-child chain: plain objects, kStates states (type 7, script
// class 1) and, deepest, a touch area 20 x 20 centred on (100, 100). 38,276 objects.
constexpr int32_t kObjects = kHandlerSlots;
constexpr int32_t kStates = 2000;
constexpr int32_t kTouchArea = kObjects - 1;
constexpr int32_t kFirstState = kTouchArea - kStates;
constexpr int32_t kSlots = kStateSlots - kObjects;

// One catalogue for the whole binary: the state region is laid out once per process.
std::vector<HandlerDecl> StateDecls() {
  std::vector<HandlerDecl> decls;
  for (int32_t id = kFirstState; id < kTouchArea; ++id) decls.push_back({id, tvState_RunCurrentChildren, nullptr, 64});
  return decls;
}
const std::vector<HandlerDecl> g_walkDecls = StateDecls();

std::vector<uint8_t> DeepTree() {
  guiwriter::Definition d;
  int32_t parent = d.Add(1, -1);
  while (d.Count() < kFirstState) parent = d.Add(1, parent);
  while (d.Count() < kTouchArea) {
    parent = d.Add(7, parent);
    d.SetScriptClass(parent, 1);
  }
  int32_t touch = d.Add(5, parent);
  d.Set(touch, "x", 100.0f);
  d.Set(touch, "y", 100.0f);
  d.Set(touch, "width", 20.0f);
  d.Set(touch, "height", 20.0f);
  d.Put8(touch, 84, 1);  // centred
  d.Put8(touch, 85, 1);
  d.SetInstanceSlots(kSlots);
  return d.Build();
}

// Runs body on a thread with a 1 MiB stack, as the phone's main thread has.
void OnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1u << 20);
  pthread_t thread;
  auto run = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

int32_t TouchOffAt(float x, float y, int32_t id) {
  tvTouch = {};
  tvTouch.down = 1;
  tvTouch.x = x;
  tvTouch.y = y;
  int32_t off = IsTouchOffObject(id);
  tvTouch = {};
  return off;
}

// Hit tests pick through view 0's default 2D camera: canvas units on a 1024 x 768 screen.
void UseCanvasView() {
  tvGlScreen.width = 1024.0f, tvGlScreen.height = 768.0f;
  tvView_ResetAll();
  tvViews[0].roots[0] = 1;
  tvViews[0].enabled = 1;
  tvView_UpdateAll();
}

class TreeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvHandler_SetCatalogue(g_walkDecls.data(), static_cast<int32_t>(g_walkDecls.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvObj_CreateTreePool();
    UseCanvasView();
  }
  void TearDown() override {
    tvView_ResetAll();
    tvGlScreen = GlScreen{};
    tvObj_FreeAllInstances();
    tvState_Reset();
    tvGui_Unload();
  }
};

// State objects whose handlers the catalogue lacks have no block: the build leaves them
// out and says so in one line that counts and names them, not a line a state.
TEST_F(TreeWalkTest, StatesWithoutABlockAreOneCountedLine) {
  guiwriter::Definition d;
  const int32_t root = d.Add(1, -1);
  const int32_t top = d.Add(1, root);
  std::vector<int32_t> states;
  for (int32_t parent = top, k = 0; k < 3; ++k) {
    parent = d.Add(7, parent);
    d.SetScriptClass(parent, 1);
    states.push_back(parent);
  }
  d.SetInstanceSlots(kSlots);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  testkit::LogCapture log;
  tvState_BuildTree(top, -1);
  EXPECT_EQ(log.Count("has no state block"), 0);
  EXPECT_EQ(log.Count("state tree: 3 states without a state block, left out (2, 3, 4)"), 1);
  EXPECT_EQ(states, (std::vector<int32_t>{2, 3, 4}));
  // A tree whose states all have blocks says nothing.
  ASSERT_TRUE(testkit::LoadGui(DeepTree()));
  testkit::LogCapture quiet;
  tvState_BuildTree(kFirstState, -1);
  EXPECT_EQ(quiet.Count("state"), 0);
}

TEST_F(TreeWalkTest, DeepestTreeWorksOnASmallStack) {
  ASSERT_TRUE(testkit::LoadGui(DeepTree()));
  OnSmallStack([] {
    tvGui_AfterLoad();
    EXPECT_EQ(tvGui_Object(kTouchArea)->shown, 1);
    EXPECT_EQ(tvGui_Object(1)->flags & kObjSubtreeTouch, kObjSubtreeTouch);

    tvState_BuildTree(1, -1);
    tvState_RunFrame(kFirstState);
    EXPECT_EQ(tvState_Record(kTouchArea - 1)->depth, kStates - 1);
    // Moving a state moves the depth of everything under it.
    tvState_Detach(kFirstState + 1);
    EXPECT_EQ(tvState_Record(kTouchArea - 1)->depth, kStates - 2);
    tvState_AttachToParent(kFirstState + 1, kFirstState);
    EXPECT_EQ(tvState_Record(kTouchArea - 1)->depth, kStates - 1);

    EXPECT_EQ(tvObj_HitTestTree(100, 100, 1, 0), 1.0f);
    EXPECT_EQ(tvObj_HitTestTree(500, 500, 1, 0), 0.0f);
    EXPECT_EQ(TouchOffAt(100, 100, 1), 0);
    EXPECT_EQ(TouchOffAt(500, 500, 1), 1);

    tvObj_MarkTreeChanged(0);
    EXPECT_TRUE(tvGui_Object(kTouchArea)->flags & kObjChanged);
    tvObj_SetLayerTree(0, 3);
    EXPECT_EQ(tvGui_Object(kTouchArea)->layer, 3);
    tvObj_Show(1, 0);
    EXPECT_EQ(tvGui_Object(kTouchArea)->shown, 0);
    tvObj_Show(1, 1);
    EXPECT_EQ(tvGui_Object(kTouchArea)->shown, 1);
    tvObj_InvalidateTransform(0);

    // A copy of the deepest 5,000 objects under object 1, found again and deleted.
    const int32_t source = kObjects - 5000;
    int32_t copy = tvObj_CloneUnder(source, 1, 1);
    ASSERT_GE(copy, kObjects);
    int32_t copiedArea = tvObj_FindInCopy(source, kTouchArea, copy);
    ASSERT_GE(copiedArea, kObjects);
    EXPECT_EQ(tvGui_Object(copiedArea)->type, 5);
    EXPECT_EQ(tvObj_HitTestTree(100, 100, 1, 0), 2.0f);
    tvObj_Delete(copy);
    EXPECT_EQ(tvObj_Exists(copy), 0);
    EXPECT_EQ(tvObj_Exists(copiedArea), 0);
    EXPECT_EQ(tvObj_HitTestTree(100, 100, 1, 0), 1.0f);
  });
}

// The links to the nearest clip, frame, id list, material and same-type object above
// each object, against a climb of the parent words, on a tree of mixed types.
TEST_F(TreeWalkTest, AncestorLinksAreTheNearestOnTheWayUp) {
  constexpr uint8_t kTypes[] = {1, 2, 6, 18, 19, 5, 3, 2, 6, 1};
  guiwriter::Definition d;
  d.Add(1, -1);
  std::vector<int32_t> path{0};
  uint32_t seed = 12345;
  for (int32_t i = 1; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Depth first: the parent is on the path to the object added last.
    size_t keep = 1 + (seed >> 8) % path.size();
    if ((seed >> 20) % 3 == 0) keep = path.size();
    path.resize(keep);
    path.push_back(d.Add(kTypes[(seed >> 12) % std::size(kTypes)], path.back()));
  }
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  auto climb = [](int32_t id, uint8_t type, bool self) {
    for (int32_t at = self ? id : tvGui_Object(id)->parent; at != -1; at = tvGui_Object(at)->parent)
      if (tvGui_Object(at)->type == type) return at;
    return -1;
  };
  for (int32_t id = 0; id < d.Count(); ++id) {
    const GuiObject* o = tvGui_Object(id);
    SCOPED_TRACE(id);
    EXPECT_EQ(o->clipLink, climb(id, 6, true));
    EXPECT_EQ(o->frameLink, climb(id, 2, true));
    EXPECT_EQ(o->idListLink, climb(id, 18, true));
    EXPECT_EQ(o->materialLink, climb(id, 19, true));
    EXPECT_EQ(o->sameTypeLink, climb(id, o->type, false));
  }
}

// Links damaged after the load (by a handler writing a record, say) make no walk hang
// or grow without bound; each stops after as many steps as there are ids.
TEST_F(TreeWalkTest, DamagedLinksDoNotHoldAWalk) {
  // 0 root
  //   1 state   2 touch area   3 node
  //                              4 node   5 node
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"two objects name each other as next sibling", [] { tvGui_Object(2)->nextSibling = 1; }},
      {"an object is its own first child", [] { tvGui_Object(3)->firstChild = 3; }},
      {"a child names an ancestor as its sibling", [] { tvGui_Object(5)->nextSibling = 0; }},
      {"an object is its own sibling", [] { tvGui_Object(4)->nextSibling = 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(5, 0);
    d.Add(1, 0);
    d.Add(1, 3);
    d.Add(1, 3);
    d.SetInstanceSlots(64);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    c.damage();
    testkit::LogCapture quiet;
    tvGui_AfterLoad();
    tvState_BuildTree(1, -1);
    tvState_RunFrame(1);
    (void)tvObj_HitTestTree(0, 0, 0, 0);
    (void)TouchOffAt(0, 0, 0);
    tvObj_MarkTreeChanged(0);
    tvObj_SetLayerTree(0, 2);
    tvObj_Show(3, 0);
    tvObj_Show(3, 1);
    tvObj_InvalidateTransform(0);
    tvObj_TreeClearLists(0);
    int32_t copy = tvObj_CloneUnder(3, 1, 2);
    (void)tvObj_FindInCopy(3, 5, copy > 0 ? copy : 1);
    tvObj_Delete(3);
    tvObj_Delete(1);
    tvObj_FreeAllInstances();
    tvState_Reset();
    tvGui_Unload();
  }
}

}  // namespace
