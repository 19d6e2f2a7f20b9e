// The chest tables, the box type colours and the chest presentation lit from the light
// nodes of the sample's chest models.
#include "game/data/boxes.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/anim.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace mw = modelwriter;
namespace cf = datawriter::chestfix;

// The tests check the colour of each box type, the loaded box tables, and how a box type sets up
// the chest model and its three lights. The fixture mounts a container of sample chest models,
// reads the tables from a sample document, and builds a GUI whose objects sit at the ids the chest
// code uses. ApplyBoxModelLights then takes a type to its model and copies that model's light
// nodes to the GUI lights, where the tests read the results.
TEST(BoxTypeColour, ByType) {
  struct Case {
    int32_t type;
    uint32_t colour;
  } cases[] = {
      {-1, 0xFFFFFFFFu}, {0, 0xFFFFFFFFu}, {1, 0xFFE08000u}, {2, 0xFFE08000u}, {3, 0xFFFFE000u},
      {4, 0xFFFFFFFFu},  {5, 0xFFFFE000u}, {6, 0xFFFF00FFu}, {7, 0xFF00FFFFu}, {8, 0xFFFFFFFFu},
      {99, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(GetBoxTypeColour(c.type), c.colour) << c.type;
}

class ChestLights : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine services last for the whole process, so they are started only if no earlier suite
    // has done so.
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvStr_CreateHeap();
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : mw::ChestModels()) c.AddFile("files/" + name, bytes);
    // Held in a member so that the container's bytes stay alive for as long as the test runs.
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    ASSERT_EQ(tvDoc_LoadText(0, datawriter::SampleMainFile().c_str()), 1);
    // Must run between loading and closing document 0, the source of the tables.
    LoadBoxTables();
    tvDoc_Close(0);
    guiwriter::Definition g;
    // Ids follow the order of the Add calls, so plain nodes pad the list until the next object
    // gets the id wanted. Adding or removing one shifts all that come after it.
    g.Add(kObjNode, -1);
    while (g.Count() < kChestModelObject) g.Add(kObjNode, 0);
    // The object starts with model -1, so a model found there later was set by the code under
    // test.
    g.Put16(g.Add(kObjModel, 0), mdlobj::kModel, -1);
    while (g.Count() < kChestAmbientLight) g.Add(kObjNode, 0);
    g.Add(kObjLight, 0);      // 37649 ambient
    g.Add(kObjTransform, 0);  // 37650 main's place
    // This node and the next plain one only fill the ids between the lights, 37651 and 37654.
    g.Add(kObjNode, 0);
    g.Add(kObjLight, 0);      // 37652 main
    g.Add(kObjTransform, 0);  // 37653 bottom's place
    g.Add(kObjNode, 0);
    g.Add(kObjLight, 0);      // 37655 bottom
    g.SetInstanceSlots(8);
    for (const char* m : guiwriter::kChestModels) g.AddModel(m);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_ResolveFileIndices();
  }
  void TearDown() override {
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    // image_ is destroyed after TearDown, so the file tables are initialised again while it still
    // exists.
    tvXFile_Init();
    tvBox_Reset();
  }
  static uint32_t Colour(int32_t light) { return tvObj_Field<uint32_t>(tvGui_Object(light), appearfield::kLightColour); }
  static float Intensity(int32_t light) { return tvObj_Field<float>(tvGui_Object(light), appearfield::kLightIntensity); }
  std::vector<uint8_t> image_;
};

TEST_F(ChestLights, TheSampleTablesLoad) {
  ASSERT_EQ(tvBoxes.boxTypes.count, 3);
  const BoxTypeRow* gold = tvBox_Type(cf::kGoldType);
  ASSERT_NE(gold, nullptr);
  EXPECT_STREQ(tvStr_Text(&gold->modelId), mw::kGoldChest.path);
  EXPECT_EQ(gold->unlockTimeSeconds, cf::kUnlockSecondsOf[2]);
  EXPECT_EQ(gold->textId, cf::kNameOf[2]);
  // Type 3 has no row and gives null, the case in which the lights test below expects the wooden
  // chest.
  EXPECT_EQ(tvBox_Type(3), nullptr);
  ASSERT_EQ(tvBoxes.weeklyPrizes.count, 4);
  for (const cf::WeeklyPrizeFix& p : cf::kWeeklyPrizes) {
    // Rows are looked up by the id each prize carries, not by their place in the sample list.
    const WeeklyPrizeRow* row = tvBoxes.weeklyPrizes.Get(static_cast<int32_t>(p.id));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->minPercentile, static_cast<float>(p.minPercentile));
    EXPECT_EQ(row->rewardBox, p.rewardBox);
  }
}

// The chest models have no "main" light: it stays white and dark at the origin. Keyed
// values scale by 255 and round half up: 0.5 gives 128, 0.85 gives 217, 0.3 gives 77.
TEST_F(ChestLights, LightsFollowTheChestModelsNodes) {
  struct Case {
    const char* name;
    int32_t type;
    const char* model;
    uint32_t ambient;
    float ambientIntensity;
    uint32_t bottom;
    float bottomIntensity;
  } cases[] = {
      {"gold chest", cf::kGoldType, mw::kGoldChest.path, 0xFFFFD94Du, 0.7f, 0xFFFF9933u, 1.2f},
      {"wooden chest", cf::kWoodType, mw::kWoodenChest.path, 0xFFFF8000u, 0.5f, 0xFF4080FFu, 0.8f},
      {"a type without a row: the wooden chest", 3, mw::kWoodenChest.path, 0xFFFF8000u, 0.5f, 0xFF4080FFu, 0.8f},
      {"type 0", 0, mw::kWoodenChest.path, 0xFFFF8000u, 0.5f, 0xFF4080FFu, 0.8f},
      {"a negative type", -7, mw::kWoodenChest.path, 0xFFFF8000u, 0.5f, 0xFF4080FFu, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier chest left behind.
    tvObj_SetPosition(kChestMainPlace, 5, 6, 7);
    tvObj_SetRotation(kChestMainPlace, 10, 20, 30);
    tvObj_SetLightColour(kChestMainLight, 0xFF102030u);
    tvObj_SetLightIntensity(kChestMainLight, 3.0f);
    // The values set above differ from all the expected ones. Code that wrote only the lights it
    // finds in the model would leave the main light at intensity 3 and its place at (5, 6, 7).
    ApplyBoxModelLights(c.type);
    EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kChestModelObject), mdlobj::kModel), tvMdl_FindByName(c.model));
    EXPECT_EQ(Colour(kChestAmbientLight), c.ambient);
    EXPECT_FLOAT_EQ(Intensity(kChestAmbientLight), c.ambientIntensity);
    EXPECT_EQ(Colour(kChestMainLight), 0xFFFFFFFFu);
    EXPECT_EQ(Intensity(kChestMainLight), 0.0f);
    Vec3 p;
    tvObj_GetWorldPos(&p, kChestMainPlace);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    // Bytes 56, 60 and 64 hold the x, y and z rotation, so the earlier 10, 20 and 30 must be gone
    // too.
    for (uint32_t at : {56u, 60u, 64u}) EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kChestMainPlace), at), 0.0f) << at;
    // For the gold chest 0xFFFF9933 is opaque with red 1, green 0.6 and blue 0.2, since 0.6 x 255
    // = 153 = 0x99 and 0.2 x 255 = 51 = 0x33.
    EXPECT_EQ(Colour(kChestBottomLight), c.bottom);
    EXPECT_FLOAT_EQ(Intensity(kChestBottomLight), c.bottomIntensity);
    tvObj_GetWorldPos(&p, kChestBottomPlace);
    EXPECT_NEAR(p.z, mw::kChestBottomZ, 1e-5f);
    // Turned a quarter about x to shine up at the chest.
    EXPECT_NEAR(std::fabs(tvObj_Field<float>(tvGui_Object(kChestBottomPlace), 56)), 90.0f, 1e-3f);
  }
}

// The chest screens play these by name on the chest model.
TEST_F(ChestLights, TheChestModelsCarryTheScreensAnimations) {
  for (int32_t type : {cf::kWoodType, cf::kGoldType}) {
    // Puts the type's model on the object first, because the animation names are looked up on the
    // model it carries and the fixture leaves it with none.
    ApplyBoxModelLights(type);
    for (const char* name : {"idleClose", "chestEnter", "land", "open", "tap", "idleOpen"}) {
      EXPECT_GE(tvAnim_Play(kChestModelObject, name, 0, 0, 0), 0) << type << " " << name;
      // Stops the animation so that each name is started on an object with nothing else playing.
      tvAnim_StopAll(kChestModelObject);
    }
  }
}

}  // namespace
