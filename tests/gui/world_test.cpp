#include "engine/handler.h"
#include "engine/input.h"
#include "engine/maths.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/pick.h"
#include "gui/scene.h"
#include "render/view.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// 0 root
//   1 transform (the parent)
//     2 image
//       3 transform (the child, placed by 1 through the image)
//   4 transform (alone)
//   5 node
//     6 touch area: 20 x 20 centred on (100, 100)
//   7 image (no frame)
constexpr int32_t kParent = 1, kImage = 2, kChild = 3, kAlone = 4, kTouchRoot = 5, kLooseImage = 7;
constexpr uint32_t kValid = 160;
constexpr float kTolerance = 1e-5f;

uint8_t* Raw(int32_t id) { return reinterpret_cast<uint8_t*>(tvGui_Object(id)); }

Mat43 Identity43() {
  Mat43 m;
  tvMat43_Identity(&m);
  return m;
}

// The turn about one axis (0 X, 1 Y, 2 Z) by degrees, as the maths layer builds it.
Mat43 Turn(int axis, float degrees) {
  Mat44 m;
  tvMat44_Identity(&m);
  float radians = degrees * 0.017453292f;
  if (axis == 0) tvMat44_RotateX(&m, radians);
  if (axis == 1) tvMat44_RotateY(&m, radians);
  if (axis == 2) tvMat44_RotateZ(&m, radians);
  Mat43 n;
  tvMat43_FromMat44(&n, &m);
  return n;
}

void ExpectMatrix(const Mat43& got, const Mat43& want) {
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got.m[i], want.m[i], kTolerance) << "element " << i;
}

// Hit tests pick through view 0's default 2D camera: canvas units on a 1024 x 768 screen.
void UseCanvasView() {
  tvGlScreen.width = 1024.0f, tvGlScreen.height = 768.0f;
  tvView_ResetAll();
  tvViews[0].roots[0] = 1;
  tvViews[0].enabled = 1;
  tvView_UpdateAll();
}

class World : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(2, 0);
    d.Add(3, 1);
    d.Add(2, 2);
    d.Add(2, 0);
    d.Add(1, 0);
    int32_t touch = d.Add(5, 5);
    d.PutFloat(touch, 68, 100.0f);
    d.PutFloat(touch, 72, 100.0f);
    d.Add(3, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
    tvGuiViewNumber = 0;
    tvTouch = {};
    UseCanvasView();
  }
  void TearDown() override {
    tvView_ResetAll();
    tvGlScreen = GlScreen{};
  }
};

TEST_F(World, KnownPlacements) {
  struct Case {
    const char* what;
    float parent[9];  // rotation, scale, position
    float child[9];
    Mat43 childWorld;
  } cases[] = {
      {"identity", {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 0, 0, 0}, {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"translation under a rotated parent",
       {0, 0, 90, 1, 1, 1, 10, 0, 0},
       {0, 0, 0, 1, 1, 1, 1, 0, 0},
       {{0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 1, 0}}},
      {"scale of parent and child",
       {0, 0, 0, 2, 2, 2, 0, 0, 0},
       {0, 0, 0, 3, 1, 0.5f, 1, 2, 3},
       {{6, 0, 0, 0, 2, 0, 0, 0, 1, 2, 4, 6}}},
      {"order 0 with one angle turns about that axis only",
       {0, 0, 0, 1, 1, 1, 0, 0, 0},
       {90, 0, 0, 1, 1, 1, 0, 0, 0},
       {{1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}}},
      {"a neutral child takes the parent's matrix",
       {0, 90, 0, 1, 1, 1, 0, 5, 0},
       {0, 0, 0, 1, 1, 1, 0, 0, 0},
       {{0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 5, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float* p = c.parent;
    const float* q = c.child;
    tvObj_SetTransform(kParent, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    tvObj_SetTransform(kChild, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
    ExpectMatrix(*tvScene_GetWorldMatrix(kChild), c.childWorld);
    Vec3 pos;
    tvObj_GetWorldPos(&pos, kChild);
    EXPECT_NEAR(pos.x, c.childWorld.m[9], kTolerance);
    EXPECT_NEAR(pos.y, c.childWorld.m[10], kTolerance);
    EXPECT_NEAR(pos.z, c.childWorld.m[11], kTolerance);
  }
}

TEST_F(World, RotationOrders) {
  // The orders name the axes first to last: 0 Z Y X, 1 Y Z X, 2 Z X Y, 3 X Z Y, 4 Y X Z,
  // 5 X Y Z. Each case has one zero angle, which is skipped.
  struct Case {
    uint8_t order;
    int axes[3];
    float rotation[3];
  } cases[] = {
      {0, {2, 1, 0}, {30, 45, 0}}, {1, {1, 2, 0}, {0, 45, 60}}, {2, {2, 0, 1}, {30, 0, 60}},
      {3, {0, 2, 1}, {30, 45, 0}}, {4, {1, 0, 2}, {0, 45, 60}}, {5, {0, 1, 2}, {30, 0, 60}},
  };
  const float scale[3] = {2, 3, 0.5f}, position[3] = {1, -2, 3};
  tvObj_SetTransform(kParent, 10, 20, 30, 1, 2, 1, 4, 5, 6);
  Mat43 parent = *tvScene_GetWorldMatrix(kParent);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    const float* r = c.rotation;
    tvObj_SetRotOrder(kChild, c.order);
    tvObj_SetTransform(kChild, r[0], r[1], r[2], scale[0], scale[1], scale[2], position[0], position[1], position[2]);
    Mat43 local = Identity43();
    for (int k = 0; k < 3; ++k) local.m[4 * k] = scale[k];
    for (int axis : c.axes) {
      Mat43 turn = Turn(axis, r[axis]);
      tvMat43_Multiply(&local, &local, &turn);
    }
    for (int k = 0; k < 3; ++k) local.m[9 + k] = position[k];
    Mat43 want;
    tvMat43_Multiply(&want, &local, &parent);
    ExpectMatrix(*tvScene_GetWorldMatrix(kChild), want);
  }

  // Order 0 is the calculation built-ins' Euler matrix.
  Mat44 euler;
  tvCalc_MatrixFromEuler(&euler, 10, 20, 30, 1, 2, 1, 4, 5, 6);
  Mat43 euler43;
  tvMat43_FromMat44(&euler43, &euler);
  ExpectMatrix(parent, euler43);

  // An order outside 0..5 (only a damaged record holds one) turns nothing; with neutral
  // parameters the node takes its parent's matrix as it is.
  Raw(kChild)[109] = 7;
  tvObj_SetTransform(kChild, 30, 45, 60, 2, 2, 2, 1, 2, 3);
  Mat43 local = {{2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 3}}, want;
  tvMat43_Multiply(&want, &local, &parent);
  ExpectMatrix(*tvScene_GetWorldMatrix(kChild), want);
  tvObj_SetTransform(kChild, 0, 0, 0, 1, 1, 1, 0, 0, 0);
  const Mat43* same = tvScene_GetWorldMatrix(kChild);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(same->m[i], parent.m[i]);
}

TEST_F(World, CachedUntilASetterInvalidates) {
  tvObj_SetTransform(kParent, 0, 0, 0, 1, 1, 1, 1, 0, 0);
  tvObj_SetTransform(kChild, 0, 0, 0, 1, 1, 1, 0, 1, 0);
  using Setter = std::function<void()>;
  struct Case {
    const char* what;
    Setter change;
    Vec3 childPos;
  } cases[] = {
      {"pos x", [] { tvObj_SetPosX(kParent, 5); }, {5, 1, 0}},
      {"position", [] { tvObj_SetPosition(kParent, 0, 0, 2); }, {0, 1, 2}},
      {"scale y", [] { tvObj_SetScaleY(kParent, 3); }, {0, 3, 2}},
      {"rotation", [] { tvObj_SetRotation(kParent, 0, 0, 90); }, {-3, 0, 2}},
      {"rotation order", [] { tvObj_SetRotOrder(kParent, 5); }, {-3, 0, 2}},
      {"rot x", [] { tvObj_SetRotX(kParent, 180); }, {3, 0, 2}},
      {"the child's own pos y", [] { tvObj_SetPosY(kChild, 2); }, {6, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tvScene_GetWorldMatrix(kChild);
    EXPECT_EQ(Raw(kParent)[kValid], 1);
    EXPECT_EQ(Raw(kChild)[kValid], 1);
    c.change();
    EXPECT_EQ(Raw(kChild)[kValid], 0);
    // Asking for the child rebuilds its parent first.
    Vec3 pos;
    tvObj_GetWorldPos(&pos, kChild);
    EXPECT_EQ(Raw(kParent)[kValid], 1);
    EXPECT_NEAR(pos.x, c.childPos.x, kTolerance);
    EXPECT_NEAR(pos.y, c.childPos.y, kTolerance);
    EXPECT_NEAR(pos.z, c.childPos.z, kTolerance);
  }

  // A valid matrix is not rebuilt: a position written past the setters stays unseen
  // until something invalidates the node.
  float x = 50;
  memcpy(Raw(kChild) + 80, &x, 4);
  Vec3 pos;
  tvObj_GetWorldPos(&pos, kChild);
  EXPECT_NEAR(pos.y, 0, kTolerance);
  tvObj_InvalidateTransform(kChild);
  tvObj_GetWorldPos(&pos, kChild);
  EXPECT_NEAR(pos.y, 50, kTolerance);
}

TEST_F(World, FrameMatricesAndInverses) {
  tvObj_SetTransform(kParent, 0, 0, 90, 2, 2, 2, 10, 0, 0);
  tvObj_SetTransform(kChild, 30, 0, 0, 1, 1, 1, 0, 3, 0);
  struct Case {
    int32_t id;
    int32_t frame;  // 0: the default world matrix
  } cases[] = {{kImage, kParent}, {kChild, kChild}, {kLooseImage, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Mat44 frame, inverse, want, product;
    tvObj_GetFrameMatrix(&frame, c.id);
    tvMat44_FromMat43(&want, tvScene_GetWorldMatrix(c.frame));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(frame.m[i], want.m[i]);
    tvObj_GetFrameInverse(&inverse, c.id);
    tvMat44_Multiply(&product, &frame, &inverse);
    Mat44 identity;
    tvMat44_Identity(&identity);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], identity.m[i], kTolerance);

    // Vectors turn without the translation, and back.
    Vec3 world, local;
    tvObj_VecToWorld(&world, 1, 2, 3, c.id);
    Vec3 turned = {1, 2, 3};
    tvVec3_RotateBy44(&turned, &frame);
    EXPECT_NEAR(world.x, turned.x, kTolerance);
    EXPECT_NEAR(world.y, turned.y, kTolerance);
    EXPECT_NEAR(world.z, turned.z, kTolerance);
    tvObj_VecToLocal(&local, world.x, world.y, world.z, c.id);
    EXPECT_NEAR(local.x, 1, kTolerance);
    EXPECT_NEAR(local.y, 2, kTolerance);
    EXPECT_NEAR(local.z, 3, kTolerance);
  }

  // The cached inverse follows a change of the node.
  Mat44 inverse;
  tvObj_GetFrameInverse(&inverse, kImage);
  tvObj_SetPosX(kParent, -4);
  tvObj_GetFrameInverse(&inverse, kImage);
  Vec3 origin = {-4, 0, 0};
  tvVec3_TransformBy44(&origin, &inverse);
  EXPECT_NEAR(origin.x, 0, kTolerance);
  EXPECT_NEAR(origin.y, 0, kTolerance);

  // Two ids of one cache slot evict each other and are recomputed correctly.
  int32_t slots = tvGuiDefinition->inverseSlots;
  ASSERT_GT(slots, kParent);
  tvGuiDefinition->inverseTags[kParent] = static_cast<int16_t>(kParent + slots);
  memset(tvGuiDefinition->inverseMatrices + 16 * kParent, 0, 64);
  tvObj_GetFrameInverse(&inverse, kImage);
  origin = {-4, 0, 0};
  tvVec3_TransformBy44(&origin, &inverse);
  EXPECT_NEAR(origin.x, 0, kTolerance);
  EXPECT_EQ(tvGuiDefinition->inverseTags[kParent], kParent);

  // A node scaled flat has no inverse: nothing becomes infinite or NaN.
  tvObj_SetScaleX(kParent, 0);
  tvObj_GetFrameInverse(&inverse, kImage);
  for (float v : inverse.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(World, WorldReadersCheckTheTransformType) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t code;
  } cases[] = {
      {"an image", kImage, 26},
      {"a touch area", 6, 26},
      {"the root", 0, 12},
      {"out of range", 99, 12},
      {"a transform", kChild, 0},
  };
  tvObj_SetTransform(kChild, 0, 0, 0, 1, 1, 1, 7, 8, 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ErrorCapture errors;
    Vec3 pos = {-1, -1, -1};
    tvObj_GetWorldPos(&pos, c.id);
    EXPECT_EQ(errors.Last(), c.code);
    Mat44 m;
    for (float& v : m.m) v = -1;
    tvObj_GetWorldMatrix(&m, c.id);
    EXPECT_EQ(errors.Codes().size(), c.code ? 2u : 0u);
    if (c.code) {
      EXPECT_EQ(pos.x, 0.0f);
      EXPECT_EQ(pos.y, 0.0f);
      EXPECT_EQ(pos.z, 0.0f);
      for (float v : m.m) EXPECT_EQ(v, 0.0f);
    } else {
      EXPECT_EQ(pos.z, 9.0f);
      EXPECT_EQ(m.m[14], 9.0f);
      EXPECT_EQ(m.m[15], 1.0f);
    }
  }
  ExpectMatrix(*tvScene_GetWorldMatrix(-1), Identity43());
  ExpectMatrix(*tvScene_GetWorldMatrix(kImage), Identity43());
}

TEST_F(World, TouchOffObject) {
  struct Case {
    const char* what;
    float down, x, y;
    int32_t id;
    int32_t off;
  } cases[] = {
      {"no touch", 0, 500, 500, kTouchRoot, 0},
      {"down on the area", 1, 100, 100, kTouchRoot, 0},
      {"down on the area itself", 1, 105, 95, 6, 0},
      {"down off the area", 1, 500, 500, kTouchRoot, 1},
      {"down next to the area", 1, 111, 100, kTouchRoot, 1},
      {"a subtree without touch areas", 1, 100, 100, kLooseImage, 1},
  };
  int32_t depth = tvHandlerStack.depth;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tvTouch.down = c.down;
    tvTouch.x = c.x;
    tvTouch.y = c.y;
    EXPECT_EQ(IsTouchOffObject(c.id), c.off);
    EXPECT_EQ(tvHandlerStack.depth, depth);
  }
  // A hidden area is no longer hit, so a touch on it is off.
  tvTouch = {};
  tvTouch.down = 1;
  tvTouch.x = tvTouch.y = 100;
  tvObj_Show(6, 0);
  EXPECT_EQ(IsTouchOffObject(kTouchRoot), 1);
}

// A touch is tested in the view that draws the object, not in the one the game's GUI view
// number names (here view 0, which draws nothing and misses the area).
TEST_F(World, TouchOffObjectIsTestedInTheDrawingView) {
  tvView_ResetAll();
  tvViews[3].roots[0] = kTouchRoot;
  tvViews[3].enabled = 1;
  tvView_UpdateAll();
  ASSERT_EQ(tvObj_HitTestTree(100, 100, kTouchRoot, tvGuiViewNumber), 0.0f);
  tvTouch.down = 1;
  tvTouch.x = tvTouch.y = 100;
  EXPECT_EQ(IsTouchOffObject(kTouchRoot), 0);
  tvTouch.x = tvTouch.y = 500;
  EXPECT_EQ(IsTouchOffObject(kTouchRoot), 1);
}

}  // namespace
