// The course environment over a definition with its objects: what each settings row
// loads, how the backdrop is tinted and the lights scaled, when the terrain reloads and
// the focus moves, and the refused paths.
#include "game/sim/courseenv.h"

#include "HOST/settings.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/terrain.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace courseenv;
constexpr int32_t kAmbientObj = 2604, kSunObj = 2607, kBounceObj = 2610, kCourse = 2626, kCameraObj = 2663, kLayer = 2666;
// Objects of the environment itself, read back after an update; the ids above are the course
// objects it takes its values from.
constexpr int32_t kEnvAmbient = 38267, kEnvSun = 38270, kEnvBounce = 38273, kOverview = 38256;
constexpr const char* kModelPath = "mdl/courses/sample/hole1/hole1.bdl";

// Both arguments go to the course's ambient light and together set the brightness threshold, red /
// 255 x ambient: the default 128 and 0.8 give about 0.4016.
std::vector<uint8_t> Definition(float ambient, uint8_t red) {
  guiwriter::Definition d;
  d.Add(1, -1);
  while (d.Count() < 38240) d.Add(1, 0);
  // These ids already exist as plain nodes, so their type is changed in place and no later id
  // shifts.
  for (int32_t id : {kAmbientObj, kSunObj, kBounceObj}) d.SetType(id, 17);
  d.SetType(kCourse, 16);
  d.Put16(kCourse, 64, -1);
  for (int32_t id : {kCameraObj, 2668}) d.SetType(id, 2);
  for (int32_t id : {kLayer, 2671}) d.SetType(id, 19);
  d.PutFloat(kAmbientObj, 72, ambient);
  d.Put8(kAmbientObj, 62, red);
  d.PutFloat(kSunObj, 72, 1.5f);
  d.PutFloat(kBounceObj, 72, 0.4f);
  d.Set(kCameraObj, "x", 12.0f);
  d.Set(kCameraObj, "y", -4.0f);
  d.Set(kCameraObj, "z", 3.0f);
  // Objects are appended at the next free id, so the filler must stop at exactly 38240 for the
  // environment's ids above to match.
  guiwriter::AddCourseEnvObjects(d);
  while (d.Count() < 38276) d.Add(1, 0);
  return d.Build();
}

class CourseEnv : public ::testing::Test {
 protected:
  void SetUp() override { Load(0.8f, 128); }
  // Apart from SetUp so that a test can load again with another threshold. The tables go in before
  // anything reads handler state through W().
  void Load(float ambient, uint8_t red) {
    testkit::InitEngineServices();
    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(Definition(ambient, red)));
    tvGui_SetStateTable(tvStateTable);
  }
  void TearDown() override {
    for (int32_t k = 0; k < 6; ++k) host::Settings_Set("course_env." + std::to_string(k), "");
    // Must come before the handler tables are removed below, while the environment's state still
    // exists.
    UnloadCourseEnvironment();
    tvTerrain_Free();
    tvTerrain = TerrainRecord{};
    tvTerrainDetail = TerrainDetailSwitch{};
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
  }
  static int32_t* W() { return tvHandler_StateById(kUpdateCourseEnvironmentId); }
  static float F(int32_t k) { return std::bit_cast<float>(W()[k]); }
  static float Intensity(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 72); }
  static float LayerA() { return tvObj_Field<float>(tvGui_Object(kLayer), appearfield::kLayerFloats); }
  static float LayerTex() { return static_cast<float>(tvObj_Field<int32_t>(tvGui_Object(kLayer), appearfield::kLayerTex)); }
  // Writes only as many settings as it is given; the later ones keep what they had. Call it before
  // the environment is activated.
  static void Host(const std::vector<float>& settings) {
    for (size_t k = 0; k < settings.size(); ++k)
      host::Settings_Set("course_env." + std::to_string(k), std::to_string(settings[k]));
  }
};

TEST_F(CourseEnv, SetCopiesTheFolderAndTheCourseLights) {
  SetCourseEnvironment(kModelPath);
  EXPECT_EQ(W()[kActive], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(W() + kPath), "mdl/courses/sample");
  EXPECT_FLOAT_EQ(F(kSun), 1.5f);
  EXPECT_FLOAT_EQ(F(kBounce), 0.4f);
  EXPECT_FLOAT_EQ(F(courseenv::kAmbient), 0.8f);
  EXPECT_FLOAT_EQ(F(kThreshold), 128.0f / 255.0f * 0.8f);
  UnloadCourseEnvironment();
  EXPECT_EQ(W()[kActive], 0);
  UpdateCourseEnvironment();
  EXPECT_EQ(W()[kInitialised], 0) << "the next activation clears the settings again";

  testkit::LogCapture log;
  // The last two parts of the path are dropped to get the folder. This one is 608 characters long;
  // the one further down is 508, so it fits and leaves its 500 letters.
  const std::string longPath = std::string(600, 'a') + "/b/c.bdl";
  SetCourseEnvironment(longPath.c_str());
  EXPECT_EQ(W()[kActive], 0) << "a path of 512 bytes or more is refused, not cut";
  EXPECT_TRUE(log.Contains("refused"));
  const std::string fits = std::string(500, 'a') + "/b/c.bdl";
  SetCourseEnvironment(fits.c_str());
  EXPECT_EQ(W()[kActive], 1);
  EXPECT_EQ(strlen(reinterpret_cast<const char*>(W() + kPath)), 500u);
}

TEST_F(CourseEnv, SettingsRowsChooseGrassMapTintAndLights) {
  struct Row {
    std::vector<float> host;
    const char* grassFolder;
    int32_t mapPending;
    float layerTex, layerA;
    float ambient, sun, bounce;
    bool overview;
  };
  // Without a built map the terrain colour is grey 0x55: a tint of 85 / 255 x 3 = 1.
  const float threshold = 128.0f / 255.0f * 0.8f, n = (1.0f - threshold) / (1.0f - threshold);
  // By position, setting 0 turns the grass on, 2 takes it from the course's own folder, 3 asks for
  // the terrain map, 4 tints the backdrop and scales the lights, and 5 shows the overview. With a
  // brightness of 1, n is 1, so even the scaled row keeps the sun at 1.5 and the bounce at (1 + 1)
  // x 0.5 x 0.4 = 0.4.
  const Row rows[] = {
      {{}, "", 0, 1, 1, 0.8f, 1.5f, 0.4f, false},
      {{1}, "mdl/meadowcastle/grassPatches", 0, 1, 1, 0.8f, 1.5f, 0.4f, false},
      {{1, 0, 1}, "mdl/courses/sample/grassPatches", 0, 1, 1, 0.8f, 1.5f, 0.4f, false},
      {{0, 0, 0, 1}, "", 1, 1, 1, 0.8f, 1.5f, 0.4f, false},
      {{0, 0, 0, 1, 1}, "", 1, 0, 0, 0.8f, n * 1.5f, (n + 1) * 0.5f * 0.4f, false},
      {{0, 0, 0, 0, 0, 1}, "", 0, 1, 1, 0.8f, 1.5f, 0.4f, true},
  };
  for (const Row& r : rows) {
    Host(r.host);
    // Cleared first, so that a 1 read back must come from this row's update.
    tvObj_SetLayerA(kLayer, 0, 0.0f);
    SetCourseEnvironment(kModelPath);
    UpdateCourseEnvironment();
    SCOPED_TRACE(r.host.size());
    EXPECT_EQ(W()[kLoaded], 1);
    EXPECT_STREQ(tvTerrain.grassFolder, r.grassFolder);
    EXPECT_EQ(tvTerrain.mapPending, r.mapPending);
    EXPECT_FLOAT_EQ(LayerTex(), r.layerTex);
    EXPECT_FLOAT_EQ(LayerA(), r.layerA);
    EXPECT_FLOAT_EQ(Intensity(kEnvAmbient), r.ambient);
    EXPECT_FLOAT_EQ(Intensity(kEnvSun), r.sun);
    EXPECT_FLOAT_EQ(Intensity(kEnvBounce), r.bounce);
    EXPECT_EQ(tvObj_IsVisible(kOverview) != 0.0f, r.overview);
    EXPECT_EQ(tvTerrainDetail.on, r.host.empty() ? 0.0f : r.host[0]);
    UnloadCourseEnvironment();
    // The update after an unload drops the initialised mark, so the next row reads its settings
    // afresh.
    UpdateCourseEnvironment();
    for (int32_t k = 0; k < 6; ++k) host::Settings_Set("course_env." + std::to_string(k), "");
  }
}

TEST_F(CourseEnv, BrightnessBelowTheThresholdDimsTheAmbient) {
  Host({0, 0, 0, 1, 1});
  SetCourseEnvironment(kModelPath);
  UpdateCourseEnvironment();
  // A dark course: (30, 30, 30) everywhere.
  std::vector<uint8_t> map(static_cast<size_t>(kTerrainMapSize) * kTerrainMapSize * 4);
  for (size_t i = 0; i < map.size(); i += 4) map[i] = map[i + 1] = map[i + 2] = 30, map[i + 3] = 255;
  tvTerrain_BuildColourMapFrom(map.data(), kTerrainMapSize, kTerrainMapSize);
  // The first update ran without a map and used the grey default; this one picks up the brightness
  // of the map just built.
  UpdateCourseEnvironment();
  // Brightness is 30 / 255 x 3, about 0.353, under the threshold of 0.4016, so n is about -0.081.
  // The ambient drops to 0.8 x 0.419 x 2, about 0.67, while the sun and bounce take n as 0 and
  // stop at 0 and 0.2.
  const float b = 90.0f / 255.0f, threshold = 128.0f / 255.0f * 0.8f, n = (b - threshold) / (1.0f - threshold);
  EXPECT_FLOAT_EQ(F(kBrightness), b);
  EXPECT_FLOAT_EQ(Intensity(kEnvAmbient), 0.8f * (n + 0.5f) * 2.0f);
  EXPECT_FLOAT_EQ(Intensity(kEnvSun), 0.0f);
  EXPECT_FLOAT_EQ(Intensity(kEnvBounce), 0.5f * 0.4f);
}

TEST_F(CourseEnv, AFullThresholdDividesByTheFloor) {
  // SetUp has already loaded the default lights, so they are taken down before loading others;
  // TearDown therefore runs twice in this test.
  TearDown();
  Load(1.0f, 255);  // threshold 1: the course's ambient is all red at full intensity
  Host({0, 0, 0, 1, 1});
  SetCourseEnvironment(kModelPath);
  UpdateCourseEnvironment();
  EXPECT_FLOAT_EQ(F(kThreshold), 1.0f);
  // Grey 85: B = 1, so N = 0 / 0.001.
  EXPECT_FLOAT_EQ(Intensity(kEnvSun), 0.0f);
  EXPECT_FLOAT_EQ(Intensity(kEnvBounce), 0.5f * 0.4f);
  // Dividing 0 by 1 - threshold = 0 would give NaN, which this check would catch.
  EXPECT_TRUE(std::isfinite(Intensity(kEnvAmbient)));
}

TEST_F(CourseEnv, OnlyAChangedSettingReloadsAndOnlyAMovedCameraRefocuses) {
  SetCourseEnvironment(kModelPath);
  UpdateCourseEnvironment();
  EXPECT_FLOAT_EQ(tvTerrain.focus[0], 12.0f);
  EXPECT_FLOAT_EQ(tvTerrain.focus[1], -4.0f);
  EXPECT_FLOAT_EQ(tvTerrain.focus[2], 3.0f);
  // Marks that a reload or a refocus would overwrite.
  tvTerrain.view = 99;
  tvTerrain.focus[0] = 77.0f;
  UpdateCourseEnvironment();
  EXPECT_EQ(tvTerrain.view, 99);
  EXPECT_FLOAT_EQ(tvTerrain.focus[0], 77.0f) << "a still camera makes no focus update";
  // Written straight into the live settings, since the environment is already active.
  CourseEnvironmentSettings[6] = 1;
  UpdateCourseEnvironment();
  EXPECT_EQ(tvTerrain.view, 99) << "setting 6 never reloads";
  CourseEnvironmentSettings[1] = 1;
  UpdateCourseEnvironment();
  EXPECT_NE(tvTerrain.view, 99) << "setting 1 changed: unload and load";
  EXPECT_EQ(W()[1], 1);
  tvObj_SetPosX(kCameraObj, 13.0f);
  UpdateCourseEnvironment();
  EXPECT_FLOAT_EQ(tvTerrain.focus[0], 13.0f);
}

}  // namespace
