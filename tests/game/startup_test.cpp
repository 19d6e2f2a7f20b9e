// The start-up as the run command plays it: the game's catalogue on the sample GUI, the
// root state's start and first steps, the main state's loading on entry, the view
// set-ups and the start-up hooks' records.
#include "datawriter/datawriter.h"
#include "guiwriter/guiwriter.h"

#include "engine/settings.h"
#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/xfile.h"
#include "screens/catalogue/catalogue.h"
#include "game/data/particledefs.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/sim/shotphysics.h"
#include "game/sim/viewsetups.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "engine/str.h"
#include "render/view.h"
#include "screens/sample/samplescreen.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

class StartUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvStr_CreateHeap();
    guiBytes_ = new std::vector<uint8_t>(guiwriter::SampleScreen().Build());
  }
  static void TearDownTestSuite() {
    delete guiBytes_;
    guiBytes_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvXFile_Init();
    ASSERT_TRUE(testkit::LoadGui(*guiBytes_));
    tvInput_Init();
    tvInput_ClearTouches();
    tvInput_Update();
    tvSettings.frameTime = 1.0f / 60.0f;
    tvAppState.pixelWidth = 1920;
    tvAppState.pixelHeight = 1080;
    tvAppState.pointHeight = 1080;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvView_ResetAll();
    tvGui_Unload();
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    tvXFile_ResetTable();
    tvGameData_Reset();
    tvTour_Reset();
    tvTrophy_Reset();
    tvParticleDefinitions_Reset();
    tvLocalizedTexts = {};
    tvStr_ResetHeap();
  }
  static void Step(bool start) {
    tvFrame.startFlag = start ? 1.0f : 0.0f;
    tvFrame.stepTime = 1;
    tvHandler_CallById(kRootStateId);
    tvFrame.startFlag = 0;
  }
  static int32_t Word(int32_t id, int32_t word) { return tvHandler_StateById(id)[word]; }
  static float FloatWord(int32_t id, int32_t word) { return std::bit_cast<float>(Word(id, word)); }
  static int Index(const std::vector<std::string>& lines, const char* prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  testkit::SandboxFolders folders_;
  static std::vector<uint8_t>* guiBytes_;
};
std::vector<uint8_t>* StartUp::guiBytes_ = nullptr;

TEST_F(StartUp, RootStateStartsTheLoadingStateOnceAndAgainAfterARestart) {
  for (int run = 0; run < 2; ++run) {
    testkit::LogCapture log;
    Step(true);
    EXPECT_EQ(Index(log.Lines(), "tables:"), -1) << run;  // the start step only prepares
    EXPECT_EQ(tvViews[0].roots[0], guiwriter::samplescreen::kScreen) << run;
    Step(false);
    Step(false);
    Step(false);
    const std::vector<std::string> lines = log.Lines();
    const int root = Index(lines, "root state:"), tables = Index(lines, "tables:");
    ASSERT_GE(root, 0) << run;
    EXPECT_GT(tables, root) << run;  // the loading state enters inside the first ordinary step
    EXPECT_EQ(log.Count("tables:"), 1) << run;
    EXPECT_EQ(Word(kRootStateId, kRootStarted), 1) << run;
    EXPECT_EQ(tvGameData.settings.count, 68) << run;
    EXPECT_EQ(tvTrophies.bands.count, 8) << run;
    EXPECT_FLOAT_EQ(tvShotPhysics.spinScale, 180.0f) << run;  // the globals over the start step's default
    EXPECT_EQ(static_cast<uint32_t>(Word(kRingColoursId, 1)), 0xFFFFF000u) << run;  // a start-up hook ran
    // The sample's icon objects have no picture: an amount shows no markup for them.
    EXPECT_STREQ(InlineIconText(5), "") << run;
    // The reward models are requested on entry: the sample GUI lists the coin, the gem and
    // the clan point, in that order.
    EXPECT_EQ(Word(kMainStateId, 11), 0) << run;
    EXPECT_EQ(Word(kMainStateId, 12), 1) << run;
    EXPECT_EQ(Word(kMainStateId, 13), 2) << run;
    EXPECT_EQ(log.Count("is not in the bundle"), 0) << run;
    // A restart clears the state blocks with the started flag: the set-up repeats.
    tvGlobals_Reset();
    tvState_Reset();
  }
}

// The sample GUI's flow states form the tree the main state's create pass completes: the
// start-up and login states under the loading group, the loading group under the loading
// screen, the session states under 1032; entering the main state enters the checks.
TEST_F(StartUp, TheFlowsStatesFormTheirTreeAndTheChecksStartFirst) {
  Step(true);
  Step(false);
  Step(false);
  struct Case {
    int32_t state, parent;
  } cases[] = {
      {1002, kMainStateId}, {1007, 1002}, {1003, 1007}, {1008, 1007}, {1024, 1007}, {1026, 1007},
      {1030, kMainStateId}, {1032, kMainStateId}, {1028, 1032}, {1031, 1032}, {1112, 1031}, {1114, 1112},
      {1118, 1114},
  };
  for (const Case& c : cases) {
    const StateRecord* r = tvState_Record(c.state);
    ASSERT_NE(r, nullptr) << c.state;
    EXPECT_EQ(r->parent, c.parent) << c.state;
  }
  EXPECT_EQ(tvState_Record(kMainStateId)->kind, kStateGroup);
  EXPECT_EQ(tvState_Record(1002)->current, 1007);
  EXPECT_EQ(tvState_Record(1007)->current, 1003);
  EXPECT_NE(tvState_Record(1003)->active, 0);  // entered and running
}

// The sample screen's button unit is view 0's second root, set once: it must outlast the
// root state's view resets (start step and first ordinary step) and every later frame.
TEST_F(StartUp, SampleUnitStaysView0sSecondRootAcrossFrames) {
  constexpr int32_t kScript = guiwriter::samplescreen::kScript, kHolder = guiwriter::samplescreen::kUnitHolder;
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(nullptr, 0);
  tvSampleScreen_Register();
  tvHandler_InstallTables();
  tvGlobals_Reset();
  ASSERT_GE(tvHandler_StateWords(kScript), 3u);
  for (int run = 0; run < 2; ++run) {
    tvHandler_StateById(kScript)[0] = 1;  // its textures need a GL context: taken as made
    for (int frame = 0; frame < 8; ++frame) {
      Step(frame == 0);
      // Nothing of the game's frames clears it once set (frame 1 sets it).
      if (frame >= 2) EXPECT_EQ(tvViews[0].roots[1], kHolder) << "after the root state, run " << run << " frame " << frame;
      tvHandler_CallById(kScript);
      if (frame >= 1) EXPECT_EQ(tvViews[0].roots[1], kHolder) << "run " << run << " frame " << frame;
      EXPECT_EQ(tvViews[0].roots[0], guiwriter::samplescreen::kScreen) << "run " << run << " frame " << frame;
    }
    // A restart clears the views and the script's words: the root is set once again.
    tvView_ResetAll();
    tvGlobals_Reset();
    tvState_Reset();
  }
}

TEST_F(StartUp, ViewSetupsFollowTheCanvas) {
  tvSettings.canvasWidth = 1920.0f;
  tvSettings.canvasHeight = 1080.0f;
  SetupAllViews();
  struct Case {
    int32_t view;
    float distance;  // word 1 of the set-up; 0: not checked
    int32_t camera;
    float viewportW;  // 0: not checked
  } cases[] = {
      {0, 0, 38152, 1024}, {1, 0, 38183, 512},  {3, 0, 38231, 4096}, {4, 3090.19f, 38212, 256},
      {13, 1738.23f, 37892, 0}, {15, 1738.23f, 37898, 0}, {17, 1738.23f, 0, 0}, {18, 1738.23f, 7365, 0},
      {12, 0, 38112, 0},
  };
  for (const Case& c : cases) {
    const int32_t id = ViewSetup_Id(c.view);
    ASSERT_NE(id, 0) << c.view;
    EXPECT_EQ(Word(id, kVsView), c.view);
    if (c.distance != 0) EXPECT_NEAR(FloatWord(id, kVsDistance), c.distance, 0.01f) << c.view;
    EXPECT_EQ(tvViews[c.view].camera, c.camera) << c.view;
    if (c.viewportW != 0) EXPECT_EQ(tvViews[c.view].viewport[2], c.viewportW) << c.view;
  }
  EXPECT_NEAR(tvViews[4].extentX, 0.0414214f, 1e-6f);
  // Canvas x runs across the screen: the vertical half-extent is tan(22.5) x 0.75, the
  // horizontal one that x 1920 / 1080, so one canvas unit is as long on both axes.
  EXPECT_NEAR(tvViews[13].extentX, 0.552285f, 1e-5f);
  EXPECT_NEAR(tvViews[13].extentY, 0.310660f, 1e-5f);
  EXPECT_EQ(tvViews[16].layer, 2);
  for (int32_t view : {7, 8, 9}) EXPECT_EQ(ViewSetup_Id(view), 0) << view;
  // The canvas fit puts the world views on the shot camera's lens.
  EXPECT_EQ(tvViews[6].camera, 2835);
  EXPECT_FLOAT_EQ(tvViews[6].nearZ, 0.1f);
}

TEST_F(StartUp, ButtonStyleVariantsBlendTowardsWhite) {
  constexpr uint32_t kColourWords[4] = {108, 116, 120, 124};
  const uint32_t base[4] = {0xFF000000u, 0xFF0000FFu, 0x80FF0000u, 0xFF00FF00u};
  for (int n = 0; n < 4; ++n) tvObj_SetField<uint32_t>(tvGui_Bytes(tvGui_Object(119)), kColourWords[n], base[n]);
  DeriveButtonStyleColours();
  auto colour = [&](int32_t id, int n) { return tvObj_Field<uint32_t>(tvGui_Bytes(tvGui_Object(id)), kColourWords[n]); };
  struct Case {
    int32_t id;
    int n;
    uint32_t want;
  } cases[] = {  // the colour blend truncates each channel: 255 x 0.2 + 255 x 0.8 gives 254
      {120, 0, 0xFECCCCCCu}, {120, 2, 0xFF000000u}, {120, 3, 0xFF0000FFu},
      {121, 2, 0x80FF0000u}, {121, 3, 0xFF00FF00u}, {121, 1, 0xFE1FFE1Fu},
  };
  for (const Case& c : cases) EXPECT_EQ(colour(c.id, c.n), c.want) << c.id << " colour " << c.n;
}

}  // namespace
