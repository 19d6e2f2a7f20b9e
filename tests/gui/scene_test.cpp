// World matrices of transform nodes: the switches of the local matrix (scale, shear,
// rotation, direct matrix), the neutral fast path, stamps and link placement.
#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "gui/scene.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 0 root, 1 parent node at (10, 20, 30), 2 child node, 3 image placed by 2
constexpr int32_t kParent = 1, kChild = 2, kImage = 3;

// Loads a small tree whose parent node only moves, without turn or scale, so a child's world
// matrix is its local one plus (10, 20, 30). The tests write switches and values straight into the
// child's record and then ask for the matrix.
class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    int32_t parent = d.Add(2, 0);
    d.Set(parent, "x", 10), d.Set(parent, "y", 20), d.Set(parent, "z", 30);
    d.Add(2, parent);
    d.Add(3, kChild);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();  // frame links
  }
  void TearDown() override { tvGui_Unload(); }
  static uint8_t* Raw(int32_t id) { return reinterpret_cast<uint8_t*>(tvGui_Object(id)); }
  // Offsets used on the child: 56, 60 and 64 are degrees about X, Y and Z, 68 to 76 the scale, 92
  // a shear value. The bytes from 104 are switches: 104 scale, 105 rotation, 107 shear mode, 109
  // rotation order, 110 direct matrix.
  static void Put(int32_t id, uint32_t offset, float v) { memcpy(Raw(id) + offset, &v, 4); }
};

TEST_F(Scene, LocalMatrixSwitches) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and reach the record through the
    // static helpers.
    void (*set)();
    Mat43 local;  // expected child world matrix minus the parent's translation
  } cases[] = {
      {"neutral, rotation order 7: the parent's matrix", [] { Raw(kChild)[109] = 7; },
       {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"scale with scale off is not applied",
       [] {
         // The factors are really set to 2, so an unscaled result can come only from the switch.
         for (uint32_t at : {68u, 72u, 76u}) Put(kChild, at, 2);
         Raw(kChild)[104] = 0;
       },
       {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"scale on", [] { for (uint32_t at : {68u, 72u, 76u}) Put(kChild, at, 2); },
       {{2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}}},
      {"shear mode 0: (1, 0) from (1, 1)", [] { Put(kChild, 92, 0.5f), Raw(kChild)[107] = 0; },
       {{1, 0, 0, 0.5f, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"shear mode 4: (0, 2) from (0, 0)", [] { Put(kChild, 92, 0.5f), Raw(kChild)[107] = 4; },
       {{1, 0, 0.5f, 0, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"order 0, 90 degrees about X only", [] { Put(kChild, 56, 90), Raw(kChild)[109] = 0; },
       {{1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}}},
      {"rotation off turns nothing", [] { Put(kChild, 56, 90), Raw(kChild)[105] = 0; },
       {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}},
      {"direct matrix", [] {
         // Twelve floats from 56 fill the bytes up to 103, over the angles, scale and shear, and
         // stop just before the switches at 104.
         const float m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
         memcpy(Raw(kChild) + 56, m, sizeof m);
         Raw(kChild)[110] = 1;
       },
       {{0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7}}},
  };
  for (const Case& c : cases) {
    // Reloading drops the bytes the previous case wrote and the matrix worked out from them.
    // TearDown comes first because the test runner has already called SetUp once.
    TearDown();
    SetUp();
    c.set();
    const Mat43* w = tvScene_GetWorldMatrix(kChild);
    for (int i = 0; i < 12; ++i) {
      // Elements 9 to 11 are the translation, where the parent's place is added: the direct
      // matrix's 5, 6, 7 become 15, 26, 37.
      float want = c.local.m[i] + (i >= 9 ? (i == 9 ? 10.0f : i == 10 ? 20.0f : 30.0f) : 0.0f);
      EXPECT_NEAR(w->m[i], want, 1e-5) << c.what << " element " << i;
    }
  }
}

TEST_F(Scene, StampsAndLinkPlacement) {
  tvFrame.renderFrame = 40;
  // Invalidating the parent stamps its descendants with the current render frame, hence 40 on the
  // child.
  tvScene_InvalidateSubtree(kParent);
  EXPECT_EQ(tvScene_GetMatrixStamp(kChild), 40u);
  EXPECT_EQ(tvScene_GetMatrixStamp(kImage), 0u);  // not a transform node
  Mat44 local, out;
  tvMat44_Identity(&local);
  // One unit along x in the local matrix: 1 + 10 gives the 11 expected below, and 0 + 30 the 30
  // for z.
  local.m[12] = 1;
  tvScene_ApplyLinkMatrix(&out, &local, kImage);  // placed by the child at (10, 20, 30)
  EXPECT_FLOAT_EQ(out.m[12], 11);
  EXPECT_FLOAT_EQ(out.m[14], 30);
  // The frame counter is global and would carry the 40 into later tests.
  tvFrame.renderFrame = 1;
}

// Points are rows multiplied from the left, so the first turn named is the first one applied.
// Order 5 with X and Z by 90: the X axis is untouched by the first turn and the second takes it to
// Y, the first row (0, 1, 0). Order 0 takes it to Y and then on to Z, (0, 0, 1).
TEST_F(Scene, SingleRotationsAndTheirOrder) {
  struct Case {
    const char* what;
    float rx, ry, rz;
    uint8_t order;
    Mat43 local;
  } cases[] = {
      {"X by 90", 90, 0, 0, 5, {{1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}}},
      {"Y by 90", 0, 90, 0, 5, {{0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0}}},
      {"Z by 90", 0, 0, 90, 5, {{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}}},
      {"X then Z (order 5)", 90, 0, 90, 5, {{0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}}},
      {"Z then X (order 0)", 90, 0, 90, 0, {{0, 0, 1, -1, 0, 0, 0, -1, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Put(kChild, 56, c.rx), Put(kChild, 60, c.ry), Put(kChild, 64, c.rz);
    Raw(kChild)[109] = c.order;
    const Mat43* w = tvScene_GetWorldMatrix(kChild);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(w->m[i], c.local.m[i], 1e-5) << c.what << " element " << i;
  }
  // One turn on its own, as the model code applies it.
  Put(kChild, 60, 90);
  // The translation row turns as well: (4, 5, 6) about Y by 90 becomes (6, 5, -4). The record
  // still holds 90 for X and Z from the last case, and neither may show in the result.
  Mat43 m = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6}};
  tvScene_RotateY(&m, tvGui_Object(kChild));
  const float want[12] = {0, 0, -1, 0, 1, 0, 1, 0, 0, 6, 5, -4};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(m.m[i], want[i], 1e-5) << "row-wise turn, element " << i;
}

// A node table of four instances: root 0 with children 1 and 2; 3 below 1.
struct FakeNodes {
  // Links are indexes into these arrays and -1 ends a chain: first[0] is 1, next[1] is 2, first[1]
  // is 3.
  Mat44 world[4];
  int32_t first[4] = {1, 3, -1, -1};
  int32_t next[4] = {-1, 2, -1, -1};
  std::vector<int32_t> placed;
};
FakeNodes g_nodes;
// Entries are matched by position: matrix by index (null outside 0 to 3), first child, next
// sibling, place a node.
const SceneNodeServices kFakeNodeServices = {
    [](int32_t i) { return i >= 0 && i < 4 ? &g_nodes.world[i] : nullptr; },
    [](int32_t i) { return g_nodes.first[i]; },
    [](int32_t i) { return g_nodes.next[i]; },
    [](int32_t, int32_t i) { g_nodes.placed.push_back(i); },
};

TEST_F(Scene, ModelNodesArePlacedOnce) {
  TearDown();
  testkit::InitEngineServices();
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t model = d.Add(16, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // Makes the model unplaced again and replaces the node table, which also empties the list of
  // placed nodes.
  auto set = [&](int16_t root, int16_t index) {
    tvObj_SetField<int16_t>(tvGui_Object(model), objfield::kModelInstance, root);
    tvObj_SetField<int16_t>(tvGui_Object(model), objfield::kModelIndex, index);
    Raw(model)[kModelNodesReady] = 0;
    g_nodes = FakeNodes{};
  };
  set(0, 0);
  tvScene_InitModelNodes(model);
  // The flag must stay 0 here, or a later call with services present would skip the model.
  EXPECT_EQ(Raw(model)[kModelNodesReady], 0) << "waits for the node services";

  tvScene_SetNodeServices(&kFakeNodeServices);
  struct Case {
    const char* what;
    int16_t root, index;
    std::vector<int32_t> placed;
  } cases[] = {{"no model", 0, -1, {}}, {"no root", -1, 0, {}}, {"the root's children", 0, 0, {1, 2}}};
  for (const Case& c : cases) {
    set(c.root, c.index);
    // A marker on the diagonal of the root's matrix. It turns into 1 if the matrix is reset to
    // identity and stays 7 if the root is left alone, as for a missing model or root, which still
    // count as ready.
    g_nodes.world[0].m[5] = 7;
    tvScene_InitModelNodes(model);
    EXPECT_EQ(Raw(model)[kModelNodesReady], 1) << c.what;
    EXPECT_EQ(g_nodes.placed, c.placed) << c.what;
    EXPECT_EQ(g_nodes.world[0].m[5], c.placed.empty() ? 7.0f : 1.0f) << c.what << ": root identity";
  }
  tvScene_InitModelNodes(model);
  EXPECT_EQ(g_nodes.placed.size(), 2u) << "ready: nothing again";

  set(0, 0);
  // Following next now goes 1, 2, 1, 2 without end. The walk gives up after 65536 placements and
  // marks the model ready, so it isn't tried again.
  g_nodes.next[2] = 1;  // damaged: 1 and 2 name each other
  tvScene_InitModelNodes(model);
  EXPECT_EQ(Raw(model)[kModelNodesReady], 1);
  EXPECT_EQ(g_nodes.placed.size(), size_t{1} << 16);
  // The services are global, and this test itself begins by expecting none.
  tvScene_SetNodeServices(nullptr);
}

}  // namespace
