// Frustum tests of model parts against the current view, and the level-of-detail choice.
#include "render/mdlcull.h"

#include "render/gl.h"
#include "render/mdlfile.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks sphere and point culling and the choice of mesh level against expected results, with no
// drawing. The functions under test read the current view, its planes and the view matrix from
// globals, so the fixture saves those, installs a simple box view before each test and puts them
// back afterwards. Each test then walks a table of cases, where a culling result of 0 means kept
// and 1 to 6 names the rejecting plane.
class MdlCull : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tvViews[3];
    savedCurrent_ = tvViewCurrent;
    memcpy(savedView_, tvRenderState.view, sizeof savedView_);
    // A box in view space: |x| <= 10, |y| <= 10, 1 <= z <= 100.
    const float planes[6][4] = {{-1, 0, 0, -10}, {1, 0, 0, -10}, {0, -1, 0, -10},
                                {0, 1, 0, -10},  {0, 0, -1, 1},  {0, 0, 1, -100}};
    // Normals point out of the box, so a sphere is outside once normal · centre + d exceeds its
    // radius: x = -20 gives 20 - 10 = 10 against radius 1.
    memcpy(tvViews[3].planes, planes, sizeof planes);
    tvViewCurrent = 3;
    // The camera looks from z = -50: world z 0 is view z 50.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 50, 1};
    memcpy(tvRenderState.view, view, sizeof view);
    tvMdlSettings = MdlSettings{};
  }
  void TearDown() override {
    tvViews[3] = saved_;
    tvViewCurrent = savedCurrent_;
    memcpy(tvRenderState.view, savedView_, sizeof savedView_);
    // Settings go back to their defaults, not to a saved copy.
    tvMdlSettings = MdlSettings{};
  }
  ViewRecord saved_;
  int32_t savedCurrent_ = -1;
  float savedView_[16];
};

TEST_F(MdlCull, SpheresAreTestedPlaneByPlaneInViewSpace) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Scales centre and radius alike: x = -6 lands at -12, 2 past the left plane, so radius 0.9 (1.8
  // scaled) is out and 1.2 (2.4) reaches in.
  float twice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  struct Case {
    const char* what;
    float sphere[4];
    const float* matrix;
    int32_t plane;
  } cases[] = {
      {"inside", {0, 0, 0, 1}, identity, 0},
      {"left of the view", {-20, 0, 0, 1}, identity, 1},
      {"touching the left plane", {-10.5f, 0, 0, 1}, identity, 0},
      {"above", {0, 30, 0, 1}, identity, 4},
      {"behind the camera", {0, 0, -60, 1}, identity, 5},
      {"behind the far plane", {0, 0, 60, 1}, identity, 6},
      {"moved out by its matrix", {-6, 0, 0, 0.9f}, twice, 1},
      {"reaching in by its matrix's scale", {-6, 0, 0, 1.2f}, twice, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tvModel_SphereInFrustum(c.sphere, c.matrix), c.plane);
  }
  EXPECT_EQ(tvModel_PointInFrustum(0, 0, 60, 1), 6);
  // With no current view nothing is culled, not even the point plane 6 just rejected.
  tvViewCurrent = -1;
  EXPECT_EQ(tvModel_PointInFrustum(0, 0, 60, 1), 0);
}

// Bands at 100, 400 and 1,200 (strict), the nearer level standing in for a missing one,
// and the forced levels.
TEST_F(MdlCull, LevelOfDetailFollowsDistanceAndTheForcedLevel) {
  MeshFile full{}, l1{}, l3{};
  // lod[0] holds level 1, and forced values count from 1 for the full mesh, so forced 2 picks
  // lod[0] and forced 4 picks lod[2].
  full.lod[0] = &l1;
  full.lod[2] = &l3;
  struct Case {
    float lod, forced, distance;
    const MeshFile* want;
  } cases[] = {
      {1, 0, 100, &full},   {1, 0, 100.5f, &l1}, {1, 0, 401, &l1},     {1, 0, 1200, &l1},
      {1, 0, 1201, &l3},    {0, 0, 5000, &full}, {1, 1, 5000, &full},  {1, 2, 0, &l1},
      {1, 4, 0, &l3},       {1, 3, 0, &full},    {1, 3, 401, &l1},  // level 2 missing: by distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lod " << c.lod << " forced " << c.forced << " at " << c.distance);
    tvMdlSettings.levelsOfDetail = c.lod;
    tvMdlSettings.forcedLevel = c.forced;
    EXPECT_EQ(tvModel_ChooseLevel(&full, c.distance), c.want);
  }
}

}  // namespace
