/*
 * Runs the id checks for objects, types, textures and model nodes; the case tables compare both
 * the 1 or 0 returned and the error code reported. The fixture loads a small definition with known
 * ids, so a case can name one that is valid, empty or out of range. Cases hold lambdas, and
 * RunCases makes each call under its own error capture, which ties a code to the check that raised
 * it.
 */
#include "engine/handler.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Objects: 0 root, 1 transform, 2 image, 3 text, 4 touch, 5 clip, 6 emitter, 7 material;
// three instance slots (8..10), slot 8 filled by the test.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    // Ids follow the order of the Add calls, so these types become objects 1 to 7 under root 0.
    // The case tables rely on it: object 6 has type 10, for example.
    for (uint8_t t : {2, 3, 4, 5, 6, 10, 19}) d.Add(t, 0);
    d.AddTexture("a.png");
    d.AddTexture("b.png");
    d.SetInstanceSlots(3);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    instance_.type = 1;
    // Slots 9 and 10 stay empty, which lets the tests tell an empty slot (code 7) from an id past
    // the table (code 12).
    tvObjectTable[8] = &instance_;
    tvCheck_SetQueries(CheckQueries{});
  }
  void TearDown() override {
    // The fixture owns the object, so its pointer leaves the table before the unload. The table
    // can be null here when the test has already unloaded the definition.
    if (tvObjectTable) tvObjectTable[8] = nullptr;
    tvGui_Unload();
    tvCheck_SetQueries(CheckQueries{});
  }
  GuiObject instance_{};
};

// A check's result and the one code it reports (0: none).
struct Case {
  const char* name;
  // A call and not a value, so that the check runs only once RunCases has its capture in place.
  std::function<int32_t()> call;
  int32_t result;
  int32_t code;
};

void RunCases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    testkit::ErrorCapture errors;
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(errors.Last(), c.code) << c.name;
    // Last() alone would not show a check that reports twice.
    EXPECT_LE(errors.Codes().size(), 1u) << c.name;
  }
}

TEST_F(CheckTest, ObjectChecks) {
  // Eight objects and three slots make ids 0 to 10, so 11 is the first past the end. Object 2 has
  // type 3, hence the 26 when type 2 is wanted. tvObj_GetTypeSafe reports nothing for the root or
  // for id 100, but does report an empty slot.
  const Case cases[] = {
      {"check 1", [] { return tvObj_Check(1); }, 1, 0},
      {"check root", [] { return tvObj_Check(0); }, 0, 12},
      {"check -1", [] { return tvObj_Check(-1); }, 0, 12},
      {"check instance", [] { return tvObj_Check(8); }, 1, 0},
      {"check empty slot", [] { return tvObj_Check(9); }, 0, 7},
      {"check past slots", [] { return tvObj_Check(11); }, 0, 12},
      {"allow root 0", [] { return tvObj_CheckAllowRoot(0); }, 1, 0},
      {"allow root -1", [] { return tvObj_CheckAllowRoot(-1); }, 0, 12},
      {"type image", [] { return tvObj_CheckType(2, 3); }, 1, 0},
      {"type wrong", [] { return tvObj_CheckType(2, 2); }, 0, 26},
      {"type root", [] { return tvObj_CheckType(0, 1); }, 0, 12},
      {"type root allowed", [] { return tvObj_CheckTypeAllowRoot(0, 19); }, 1, 0},
      {"type allowed wrong", [] { return tvObj_CheckTypeAllowRoot(1, 19); }, 0, 12},
      {"type allowed right", [] { return tvObj_CheckTypeAllowRoot(7, 19); }, 1, 0},
      {"range8 0", [] { return tvObj_CheckRange8(0); }, 1, 0},
      {"range8 7", [] { return tvObj_CheckRange8(7); }, 1, 0},
      {"range8 8", [] { return tvObj_CheckRange8(8); }, 0, 8},
      {"range8 -1", [] { return tvObj_CheckRange8(-1); }, 0, 8},
      {"type safe", [] { return tvObj_GetTypeSafe(6); }, 10, 0},
      {"type safe root", [] { return tvObj_GetTypeSafe(0); }, 0, 0},
      {"type safe empty", [] { return tvObj_GetTypeSafe(9); }, 0, 7},
      {"type safe out", [] { return tvObj_GetTypeSafe(100); }, 0, 0},
      {"class code", [] { return tvObj_GetClassCode(1); }, -1, 0},
      {"class code bad", [] { return tvObj_GetClassCode(-4); }, 0, 12},
  };
  RunCases(cases, std::size(cases));
}

TEST_F(CheckTest, TypeErrorCodes) {
  struct Code {
    int32_t expected;
    RuntimeError code;
  };
  // Types without an error of their own, such as 6, 8 and 11, fall back to Range, as do 0 and -1.
  const Code codes[] = {
      {1, RuntimeError::NotNode},     {2, RuntimeError::NotTransform},   {3, RuntimeError::NotImage},
      {4, RuntimeError::NotText},     {5, RuntimeError::NotTouchArea},   {6, RuntimeError::Range},
      {7, RuntimeError::NotScript},   {8, RuntimeError::Range},          {9, RuntimeError::NotParticleDef},
      {10, RuntimeError::NotEmitter}, {11, RuntimeError::Range},         {19, RuntimeError::Range},
      {0, RuntimeError::Range},       {-1, RuntimeError::Range},
  };
  for (const Code& c : codes) EXPECT_EQ(tvCheck_TypeError(c.expected), c.code) << c.expected;
  // Numbers are the ones handlers and the log know.
  EXPECT_EQ(static_cast<int32_t>(RuntimeError::Absent), 7);
  EXPECT_EQ(static_cast<int32_t>(RuntimeError::Range), 12);
  EXPECT_EQ(static_cast<int32_t>(RuntimeError::NotEmitter), 28);
  EXPECT_EQ(static_cast<int32_t>(RuntimeError::NullParticleText), 110);
}

// The query lambda captures nothing, so the test switches slot 5 on and off through this global.
bool g_slot5Live = false;

TEST_F(CheckTest, TextureAndModelChecks) {
  // Slot 5 is live on demand, and there are four nodes, of which number 2 is not in use. Node 2
  // therefore fails with 7, and node 4, past the count, with 12.
  tvCheck_SetQueries(CheckQueries{[](int32_t slot) { return slot == 5 && g_slot5Live; }, [] { return 4; },
                                  [](int32_t i) { return i != 2; }});
  const int32_t dyn5 = kDynTexBit | 5;
  // tvTex_CheckId wants a dynamic slot to be live, while tvTex_CheckTargetId accepts slots up to
  // 127 whether live or not. Plain ids 0 and 1 are the fixture's two textures.
  const Case cases[] = {
      {"list 0", [] { return tvTex_CheckId(0); }, 1, 0},
      {"list 1", [] { return tvTex_CheckId(1); }, 1, 0},
      {"list past", [] { return tvTex_CheckId(2); }, 0, 7},
      {"none", [] { return tvTex_CheckId(-1); }, 0, 7},
      {"none allowed", [] { return tvTex_CheckIdOrNone(-1); }, 1, 0},
      {"none allowed bad", [] { return tvTex_CheckIdOrNone(-2); }, 0, 7},
      {"dynamic not live", [=] { return tvTex_CheckId(dyn5); }, 0, 7},
      {"target not live", [=] { return tvTex_CheckTargetId(dyn5); }, 1, 0},
      {"target plain id", [] { return tvTex_CheckTargetId(5); }, 0, 7},
      {"target slot 128", [] { return tvTex_CheckTargetId(kDynTexBit | 128); }, 0, 7},
      {"target slot 127", [] { return tvTex_CheckTargetId(kDynTexBit | 127); }, 1, 0},
      {"node 0", [] { return tvMdl_CheckIndex(0); }, 1, 0},
      {"node not in use", [] { return tvMdl_CheckIndex(2); }, 0, 7},
      {"node past", [] { return tvMdl_CheckIndex(4); }, 0, 12},
      {"node -1", [] { return tvMdl_CheckIndex(-1); }, 0, 12},
  };
  RunCases(cases, std::size(cases));
  g_slot5Live = true;
  EXPECT_EQ(tvTex_CheckId(dyn5), 1);
  EXPECT_EQ(tvTex_CheckTargetId(dyn5), 1);
  g_slot5Live = false;
}

TEST_F(CheckTest, NoDefinitionFailsEveryObjectCheck) {
  // After the unload even ids that passed before, such as object 1 and texture 0, must fail.
  tvObjectTable[8] = nullptr;
  tvGui_Unload();
  EXPECT_EQ(tvObj_CheckAllowRoot(0), 0);
  EXPECT_EQ(tvObj_CheckType(1, 2), 0);
  EXPECT_EQ(tvTex_CheckId(0), 0);
  EXPECT_EQ(tvObj_GetTypeSafe(1), 0);
}

}  // namespace
