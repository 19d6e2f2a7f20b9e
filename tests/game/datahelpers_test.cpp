// The small game data helpers the effects use: world transforms of objects and the
// rarity colour prototypes.
#include "game/data/colourhelpers.h"
#include "game/data/vecproj.h"

#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

namespace {

TEST(RarityPrototypes, RaritiesTwoToFiveHaveTheirOwnLooks) {
  struct Case {
    int32_t rarity, a;
  } cases[] = {{1, 151}, {2, 154}, {3, 157}, {5, 163}, {6, 151}, {0, 151}, {-3, 151}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetRarityPrototypeA(c.rarity), c.a) << c.rarity;
    EXPECT_EQ(GetRarityPrototypeB(c.rarity), c.a + 1) << c.rarity;
    EXPECT_EQ(GetRarityPrototypeC(c.rarity), c.a + 2) << c.rarity;
  }
}

// 0 root
//   1 transform (the parent)
//     2 image (placed by 1)
//       3 transform (the child)
//   4 transform (alone)
//   5 image
constexpr int32_t kParent = 1, kImage = 2, kChild = 3, kAlone = 4, kLooseImage = 5;
constexpr float kTolerance = 1e-4f;

class ObjectTransforms : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjTransform, 0);
    d.Add(kObjImage, kParent);
    d.Add(kObjTransform, kImage);
    d.Add(kObjTransform, 0);
    d.Add(kObjImage, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
    // The parent: scale 2, a quarter turn about z, at (10, 0, 0).
    tvObj_SetTransform(kParent, 0, 0, 90, 2, 2, 2, 10, 0, 0);
    tvObj_SetTransform(kChild, 0, 0, 0, 1, 1, 1, 1, 2, 0);
    tvObj_SetTransform(kAlone, 0, 0, 0, 1, 1, 1, 5, 5, 0);
  }
  void TearDown() override { tvGui_Unload(); }

  static void Expect(const ObjectTransform& t, const float (&want)[9]) {
    const float got[9] = {t.rotation[0], t.rotation[1], t.rotation[2], t.scale[0],   t.scale[1],
                          t.scale[2],    t.position[0], t.position[1], t.position[2]};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], kTolerance) << "value " << i;
  }
};

TEST_F(ObjectTransforms, WorldPositionFollowsAMovedNode) {
  // (1, 2, 0) scaled by 2, turned a quarter: (-4, 2, 0), then moved by (10, 0, 0).
  Vec3 p;
  GetObjectWorldPosition(&p, kChild);
  EXPECT_NEAR(p.x, 6, kTolerance);
  EXPECT_NEAR(p.y, 2, kTolerance);
  EXPECT_NEAR(p.z, 0, kTolerance);
  tvObj_SetPosition(kParent, 0, 0, 7);
  GetObjectWorldPosition(&p, kChild);
  EXPECT_NEAR(p.x, -4, kTolerance);
  EXPECT_NEAR(p.y, 2, kTolerance);
  EXPECT_NEAR(p.z, 7, kTolerance);
}

TEST_F(ObjectTransforms, WorldTransformOfNodesAndOtherObjects) {
  ObjectTransform t;
  GetObjectWorldTransform(&t, kChild);
  Expect(t, {0, 0, 90, 2, 2, 2, 6, 2, 0});
  GetObjectWorldTransform(&t, kImage);  // through its frame, the parent
  Expect(t, {0, 0, 90, 2, 2, 2, 10, 0, 0});
  GetObjectWorldTransform(&t, 99);  // no object
  Expect(t, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  Vec3 p{1, 1, 1};
  GetObjectWorldPosition(&p, -1);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(tvHandlerStack.depth, 0);
}

TEST_F(ObjectTransforms, TransformRelativeToAReference) {
  ObjectTransform t;
  // Relative to its own parent: the child's local placement.
  GetObjectTransformRelativeTo(&t, kChild, kParent);
  Expect(t, {0, 0, 0, 1, 1, 1, 1, 2, 0});
  // Relative to a node moved by (5, 5, 0): world (6, 2, 0) less (5, 5, 0).
  GetObjectTransformRelativeTo(&t, kChild, kAlone);
  Expect(t, {0, 0, 90, 2, 2, 2, 1, -3, 0});
  // Only a transform node has a world matrix to take away.
  for (int32_t reference : {kLooseImage, 99, -1}) {
    GetObjectTransformRelativeTo(&t, kChild, reference);
    Expect(t, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
}

}  // namespace
