/*
 * Checks the small number helpers: interpolation, wrapping, stepping toward a goal, the highest
 * row id and rotation in the XY plane. Most are plain functions, but StepToward reads the step
 * time from the root state's word 1, so its test first installs a handler table and loads a
 * two-object GUI.
 */
#include "gui/scalar.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>

namespace {

void ScalarRootEmpty(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}
// 16 bytes make four state words, enough for word 1.
const HandlerDecl kScalarDecls[] = {{1, ScalarRootEmpty, nullptr, 16}};

TEST(Scalar, LerpAndInverse) {
  EXPECT_EQ(Lerp(0.5f, 2, 4), 3.0f);
  EXPECT_EQ(Lerp(0, 2, 4), 2.0f);
  EXPECT_EQ(InverseLerp(3, 2, 4), 0.5f);
  EXPECT_EQ(InverseLerp(3, 2, 2), 0.0f);  // equal bounds
}

// The range includes its low end and not its high end: 360 becomes 0 and -540 + 360 stays -180.
// Equal bounds give that bound.
TEST(Scalar, WrapToRange) {
  struct Case {
    float v, lo, hi, want;
  } cases[] = {{370, 0, 360, 10},  {-10, 0, 360, 350}, {360, 0, 360, 0},  {190, -180, 180, -170},
               {-540, -180, 180, -180}, {5, 7, 7, 7}, {1e9f, 3, 3, 3}};
  for (const Case& c : cases) EXPECT_NEAR(WrapToRange(c.v, c.lo, c.hi), c.want, 1e-3f) << c.v << " " << c.lo;
}

TEST(Scalar, StepTowardNeverPassesItsGoal) {
  testkit::InitEngineServices();
  tvHandler_SetCatalogue(kScalarDecls, static_cast<int32_t>(std::size(kScalarDecls)));
  tvHandler_InstallTables();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0);  // the root state, whose word 1 is the step time
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(0.25f);  // the time of this step
  struct Case {
    float v, goal, want;
  } cases[] = {{0, 1, 0.25f}, {0.9f, 1, 1}, {1, 0, 0.75f}, {0.1f, 0, 0}, {2, 2, 2}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(StepToward(c.v, c.goal), c.want) << c.v << " -> " << c.goal;
  tvHandler_RemoveTables();
}

TEST(Scalar, MaxRowIdAndRotation) {
  testkit::InitEngineServices();
  ASSERT_EQ(tvDoc_LoadText(0, "{\"rows\":[{\"id\":3},{\"id\":7},{\"id\":5}]}"), 1);
  int32_t rows = tvDoc_FindChild(0, 0, "rows");
  ASSERT_NE(rows, -1);
  // Takes the first row, not the array; -1 means no rows.
  EXPECT_EQ(GetMaxRowId(tvDoc_GetFirstChild(0, rows)), 7);
  EXPECT_EQ(GetMaxRowId(-1), -1);

  Vec3 out{};
  RotateXYDeg(&out, 1, 0, 5, 90);
  EXPECT_NEAR(out.x, 0, 1e-6f);
  EXPECT_NEAR(out.y, 1, 1e-6f);
  EXPECT_EQ(out.z, 5);
}

}  // namespace
