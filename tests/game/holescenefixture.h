#pragma once
// A hole scene over writer-built files: the game's catalogue, the sample GUI's scene
// objects, and a mounted container holding a scene hole (tools/coursewriter) whose nodes
// a test may change. Shared by the hole set-up and scene actor tests.
#include "coursewriter/coursewriter.h"
#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/sim/sceneactors.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "particlewriter/particlewriter.h"
#include "render/actor.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlfile.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/sceneenv.h"
#include "render/snow.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/actortree.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace holescenetest {

namespace cw = coursewriter;
namespace mw = modelwriter;

constexpr int32_t kHole = 1;
constexpr int32_t kCameraFrame = 31, kCamera = 32;

class HoleSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
    tvStr_CreateHeap();
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(Gui().Build()));
    tvGui_SetStateTable(tvStateTable);
    tvObj_CreateTreePool();
    tvObj_BuildTypeLists();
    CurrentActor = -1;
    tvHoleScene_Reset();
    tvSceneEnv_Reset();
    tvSnow_SetDefaults();
    tvMatchPlayers_Reset();
    tvGameData.holes.rows.resize(2);
    tvGameData.holes.count = 2;
    SetHolePaths(cw::scene::kModel, cw::scene::kSky);
  }
  void TearDown() override {
    Release();
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    Course_FreeCollision();
    CoursePinSelector = 0;
    tvHoleScene_Reset();
    tvSceneEnv_Reset();
    tvSnow_SetDefaults();
    tvGlobalValue_Clear();
    tvMatchPlayers_Reset();
    for (HoleRow& row : tvGameData.holes.rows)
      for (DynString* s : {&row.name, &row.libraryPath, &row.skyBox, &row.miniMapPath}) tvStr_Free(s);
    tvGameData.holes.rows.clear();
    tvGameData.holes.count = 0;
    CurrentActor = -1;
    tvXFile_Init();
  }
  // The scene's GUI; a test may name more models in it.
  virtual guiwriter::Definition Gui() { return guiwriter::HoleSceneDefinition(kCameraFrame, kCamera); }
  static void SetHolePaths(const char* model, const char* sky) {
    HoleRow& row = tvGameData.holes.rows[kHole];
    ASSERT_TRUE(tvStr_Assign(&row.libraryPath, model));
    ASSERT_TRUE(tvStr_Assign(&row.skyBox, sky));
  }
  // Mounts the scene files with the hole replaced by course (same model path), the
  // particle definition and whatever more is given, below "files/".
  void Mount(const cw::Course& course, const cw::Files& more = {}) {
    Release();
    tvXFile_Init();
    tcfwriter::Container c;
    cw::Files files = cw::SceneFiles();
    const cw::Files hole = course.Build();
    for (const auto& [name, bytes] : hole) {
      bool replaced = false;
      for (auto& f : files)
        if (f.first == name) f.second = bytes, replaced = true;
      if (!replaced) files.push_back({name, bytes});
    }
    files.insert(files.end(), more.begin(), more.end());
    const std::string sparks = particlewriter::SampleSparkle().Write();
    files.push_back({std::string("prt/") + cw::scene::kParticle + ".xml", cw::Bytes(sparks.begin(), sparks.end())});
    for (const auto& [name, bytes] : files) c.AddFile("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvGui_ResolveFileIndices();
  }
  // What a mount replaces: the effects, the loaded models and the objects' nodes.
  static void Release() {
    if (tvHoleScene.effectActor > 0) linkRemove(tvHoleScene.effectActor);
    tvHoleScene.effectActor = -1;
    tvMdl_Service("KILL", 0);
    tvObj_FreeAllInstances();
    for (int32_t id : {holescene::kHoleModel, holescene::kSkyModel, holescene::kFlagModel}) tvObj_SetModel(id, -1);
    Course_FreeCollision();
  }
  // A scene instance: a transform under the hole model holding a model object.
  static bool InstancePlaced() {
    for (int32_t c = tvGui_Object(holescene::kHoleModel)->firstChild; c >= 0; c = tvGui_Object(c)->nextSibling) {
      const GuiObject* o = tvGui_Object(c);
      if (o->firstChild >= 0 && tvGui_Object(o->firstChild)->type == kObjModel) return true;
    }
    return false;
  }
  // The whole set-up of the hole, as the hole objects run it.
  void Setup(const cw::Course& course, int32_t pin = 0) {
    Mount(course);
    tvHoleScene.pinIndex = pin;
    RequestHoleModels(kHole);
    SetupHoleScene(kHole);
  }
  static int32_t Node(const char* name) { return tvModel_FindNode(holescene::kHoleModel, name); }
  static bool NodeShown(const char* name) {
    const ModelNodeInstance* n = tvModel_Node(Node(name));
    return n && !(n->flags & kNodeHidden);
  }
  // The actor children of the hole's effect actor, in order.
  static std::vector<int32_t> EffectChildren() { return testkit::ActorChildren(tvHoleScene.effectActor); }
  static cw::Course WithNodes(std::vector<mw::Node> nodes) {
    cw::Course c = cw::SceneCourse();
    c.nodes = std::move(nodes);
    return c;
  }
  std::vector<uint8_t> image_;
};

}  // namespace holescenetest
