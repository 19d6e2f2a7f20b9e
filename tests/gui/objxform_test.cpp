/*
 * Calls the setters for visibility, transform, rotation order, layer and changed marks on one
 * small loaded tree, and checks both the stored value and its side effects. Those effects live in
 * shared state: the redraw request in tvFrame, the refresh count in tvScene, and a valid byte and
 * frame stamp in each transform record. A test first brings the tree to a known start, then calls
 * Quiet to wipe what that setup raised, and then makes the one call it is about. Effects on a
 * subtree are read from nodes further down, such as transform 3 below transform 1.
 */
#include "gui/objxform.h"

#include "engine/frame.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "guiwriter/guiwriter.h"
#include "gui/scene.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// 0 root
//   1 transform
//     2 image
//       3 transform
//     4 node
//       5 node
constexpr uint32_t kValid = 160, kStamp = 164;

uint8_t* Raw(int32_t id) { return reinterpret_cast<uint8_t*>(tvGui_Object(id)); }
// Copies the four bytes out instead of casting the pointer, which would break the aliasing rules.
// The sign of a zero survives the copy, and the -0.0 cases need that.
float FloatAt(int32_t id, uint32_t offset) {
  float v;
  memcpy(&v, Raw(id) + offset, 4);
  return v;
}
uint32_t WordAt(int32_t id, uint32_t offset) {
  uint32_t v;
  memcpy(&v, Raw(id) + offset, 4);
  return v;
}

class ObjXform : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    // Ids follow the order of the Add calls and the second argument is the parent's id, so these
    // six calls give the tree drawn above.
    d.Add(1, -1);
    d.Add(2, 0);
    d.Add(3, 1);
    d.Add(2, 2);
    d.Add(1, 1);
    d.Add(1, 4);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
    Quiet();
  }
  // Forget earlier redraw requests and mark both transforms' matrices valid.
  void Quiet() {
    tvFrame.drawing = 0;
    tvFrame.redrawRequested = 0;
    tvScene.refreshFrames = 0;
    // Valid 1 and stamp 0 are the untouched state; an invalidation shows as valid 0 and a stamp
    // equal to the render frame.
    for (int32_t id : {1, 3}) {
      Raw(id)[kValid] = 1;
      memset(Raw(id) + kStamp, 0, 4);
    }
  }
};

TEST_F(ObjXform, ShowWritesOnChange) {
  // A redraw is expected when visible changes either way, a refresh just when it turns on. The
  // value given is a float: any nonzero one here, 0.5 included, means on.
  struct Case {
    const char* what;
    uint8_t visibleBefore;
    float on;
    uint8_t visibleAfter;
    bool redraw, refresh;
  } cases[] = {
      {"turn off", 1, 0.0f, 0, true, false},
      {"-0.0 is off", 1, -0.0f, 0, true, false},
      {"turn on", 0, 1.0f, 1, true, true},
      {"0.5 is on", 0, 0.5f, 1, true, true},
      {"already visible", 1, 2.0f, 1, false, false},
      {"already hidden", 0, 0.0f, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting state is set through the same function, which may request a redraw itself, so
    // Quiet has to follow it.
    tvObj_Show(4, static_cast<float>(c.visibleBefore));
    Quiet();
    // A stale shown byte below shows whether the subtree was walked.
    tvGui_Object(5)->shown = 7;
    tvObj_Show(4, c.on);
    EXPECT_EQ(tvGui_Object(4)->visible, c.visibleAfter);
    EXPECT_EQ(tvFrame.redrawRequested, c.redraw ? 1 : 0);
    // Turning a node on asks for two refresh frames; turning it off or repeating its state leaves
    // the count at 0.
    EXPECT_EQ(tvScene.refreshFrames, c.refresh ? 2 : 0);
    // Node 5 is visible itself, so after a walk its shown byte equals the new state of node 4. A 7
    // still there means that no walk took place.
    EXPECT_EQ(tvGui_Object(5)->shown, c.redraw ? c.visibleAfter : 7);
  }
  // A visible child keeps its own flag while its parent hides it.
  tvObj_Show(4, 1);
  tvObj_Show(4, 0);
  EXPECT_EQ(tvGui_Object(5)->visible, 1);
  EXPECT_EQ(tvGui_Object(5)->shown, 0);
  EXPECT_EQ(tvObj_IsShown(5), 0.0f);
  EXPECT_EQ(tvObj_IsVisible(5), 1.0f);
  tvObj_Show(0, 0);  // the root has no parent to follow
  EXPECT_EQ(tvGui_Object(0)->shown, 0);
}

TEST_F(ObjXform, TransformSettersWriteOnChange) {
  using Setter = std::function<void()>;
  struct Case {
    const char* what;
    Setter first;   // applied to a node at rest (rotation 0, scale 1, position 0)
    bool changes;
    uint32_t offset;
    // The nine floats lie four bytes apart: rotation from 56, scale from 68, position from 80, the
    // order in which tvObj_SetTransform takes them. Its last argument, 9, therefore lands at 88.
    // Position setters compare bits, so -0.0 over 0.0 is a change; the x rotation compares values,
    // so there it is none and the stored zero keeps its plus sign.
    float value;
  } cases[] = {
      {"transform", [] { tvObj_SetTransform(1, 1, 2, 3, 4, 5, 6, 7, 8, 9); }, true, 88, 9},
      {"transform unchanged", [] { tvObj_SetTransform(1, 0, 0, 0, 1, 1, 1, 0, 0, 0); }, false, 68, 1},
      {"rotation", [] { tvObj_SetRotation(1, 0, 0, 45); }, true, 64, 45},
      {"rotation unchanged", [] { tvObj_SetRotation(1, 0, 0, 0); }, false, 64, 0},
      {"scale", [] { tvObj_SetScale(1, 1, 2, 1); }, true, 72, 2},
      {"position", [] { tvObj_SetPosition(1, 0, 0, -0.0f); }, true, 88, -0.0f},
      {"pos x", [] { tvObj_SetPosX(1, 5); }, true, 80, 5},
      {"pos x -0.0 differs by bits", [] { tvObj_SetPosX(1, -0.0f); }, true, 80, -0.0f},
      {"pos y unchanged", [] { tvObj_SetPosY(1, 0); }, false, 84, 0},
      {"pos z", [] { tvObj_SetPosZ(1, 3); }, true, 88, 3},
      {"rot x -0.0 equals 0.0", [] { tvObj_SetRotX(1, -0.0f); }, false, 56, 0},
      {"rot y", [] { tvObj_SetRotY(1, 90); }, true, 60, 90},
      {"rot z", [] { tvObj_SetRotZ(1, -90); }, true, 64, -90},
      {"scale x unchanged", [] { tvObj_SetScaleX(1, 1); }, false, 68, 1},
      {"scale y", [] { tvObj_SetScaleY(1, 0.5f); }, true, 72, 0.5f},
      {"scale z", [] { tvObj_SetScaleZ(1, 0); }, true, 76, 0},
      {"not a transform node", [] { tvObj_SetPosX(2, 5); }, false, 80, 0},
      {"absent id", [] { tvObj_SetPosX(99, 5); }, false, 80, 0},
      {"the root is not checked in", [] { tvObj_SetPosX(0, 5); }, false, 80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same rest pose. This call can itself request a redraw and
    // invalidate matrices, which is why Quiet comes after it.
    tvObj_SetTransform(1, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    Quiet();
    // A frame number other than 0 makes a written stamp differ from the cleared one.
    tvFrame.renderFrame = 41;
    c.first();
    EXPECT_EQ(tvFrame.redrawRequested, c.changes ? 1 : 0);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(FloatAt(1, c.offset)), std::signbit(c.value));
    EXPECT_EQ(FloatAt(1, c.offset), c.value);
    // The node and the transform below its image child are both invalidated.
    for (int32_t id : {1, 3}) {
      EXPECT_EQ(Raw(id)[kValid], c.changes ? 0 : 1) << id;
      EXPECT_EQ(WordAt(id, kStamp), c.changes ? 41u : 0u) << id;
    }
  }
}

TEST_F(ObjXform, RotationOrder) {
  // The cases run in sequence on one node. Orders 0 to 5 are accepted; 6 and -1 leave the 5 set
  // before them, and repeating 3 is no change.
  struct Case {
    int32_t order;
    uint8_t stored;
    bool changes;
  } cases[] = {{3, 3, true}, {3, 3, false}, {5, 5, true}, {6, 5, false}, {-1, 5, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    Quiet();
    tvObj_SetRotOrder(1, c.order);
    EXPECT_EQ(Raw(1)[109], c.stored);
    EXPECT_EQ(tvFrame.redrawRequested, c.changes ? 1 : 0);
    // Transform 3 lies below transform 1, so a new order has to invalidate its matrix as well.
    EXPECT_EQ(Raw(3)[kValid], c.changes ? 0 : 1);
  }
}

TEST_F(ObjXform, LayersAndChangedMarks) {
  tvObj_SetLayerTree(0, 5);
  for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(tvObj_GetLayer(id), id == 0 ? 0.0f : 5.0f) << id;  // root fails the check
  // Read straight from the records, the root has layer 5 too; the 0 above comes from the getter's
  // check, not from the tree walk.
  for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(tvGui_Object(id)->layer, 5) << id;
  // Reaches 4 and its child 5, while 2, another child of the same parent, keeps its layer.
  tvObj_SetLayerTree(4, 2);
  EXPECT_EQ(tvGui_Object(4)->layer, 2);
  EXPECT_EQ(tvGui_Object(5)->layer, 2);
  EXPECT_EQ(tvGui_Object(2)->layer, 5);
  tvObj_SetLayerTree(6, 9);  // out of range: nothing
  tvObj_SetLayerTree(-1, 9);
  EXPECT_EQ(tvGui_Object(1)->layer, 5);

  for (int32_t id = 0; id < 6; ++id) tvGui_Object(id)->flags &= static_cast<uint8_t>(~kObjChanged);
  // Marks a single object; the parent stays unmarked.
  tvObj_MarkChanged(5);
  EXPECT_TRUE(tvGui_Object(5)->flags & kObjChanged);
  EXPECT_FALSE(tvGui_Object(4)->flags & kObjChanged);
  tvObj_MarkTreeChangedChecked(1);
  for (int32_t id = 1; id < 6; ++id) EXPECT_TRUE(tvGui_Object(id)->flags & kObjChanged) << id;
  EXPECT_FALSE(tvGui_Object(0)->flags & kObjChanged);
  tvObj_MarkTreeChangedChecked(0);  // the root fails the check
  EXPECT_FALSE(tvGui_Object(0)->flags & kObjChanged);

  // Ids outside the table answer 0 instead of being looked up.
  EXPECT_EQ(tvObj_IsVisible(99), 0.0f);
  EXPECT_EQ(tvObj_IsShown(-3), 0.0f);
}

}  // namespace
