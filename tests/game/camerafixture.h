#pragma once
// The game's catalogue on the sample GUI with a 1920 x 1080 canvas, the views set up and
// fitted: the golf camera 2833 (lens 2835) is the game camera.
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/cameras.h"
#include "game/sim/snapshot.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/view.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace cameratest {

class CameraFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvStr_CreateHeap();
  }
  // edit: changes to the sample GUI before it loads.
  void Load(const std::function<void(guiwriter::Definition&)>& edit = {}) {
    guiwriter::Definition d = guiwriter::SampleScreen();
    if (edit) edit(d);
    gui_ = d.Build();
    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(gui_));
    tvSettings.frameTime = 1.0f / 60.0f;
    tvSettings.canvasWidth = 1920.0f;
    tvSettings.canvasHeight = 1080.0f;
    SetupAllViews();
    // One step of game time per update, as the root state writes it.
    tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
  }
  void SetUp() override { Load(); }
  void TearDown() override {
    ShotCamera_Reset();
    Snapshot_Reset();
    tvMatchPlayers_Reset();
    tvAimTarget = {};
    tvView_ResetAll();
    tvGui_Unload();
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    tvGlobals_Reset();
    tvState_Reset();
    tvStr_ResetHeap();
  }
  static void Ball(Vec3 p) {
    float* b = tvMatchPlayers[ShownPlayerIndex()].position;
    b[0] = p.x, b[1] = p.y, b[2] = p.z;
  }
  static void Aim(Vec3 p) {
    float* a = tvAimTarget.geometry.point;
    a[0] = p.x, a[1] = p.y, a[2] = p.z;
  }
  static void Pose(const ObjectTransform& t) {
    tvObj_SetTransform(kShotCameraNode, t.rotation[0], t.rotation[1], t.rotation[2], t.scale[0], t.scale[1],
                       t.scale[2], t.position[0], t.position[1], t.position[2]);
  }
  static float Word(int32_t id, int32_t word) { return std::bit_cast<float>(tvHandler_StateById(id)[word]); }

 private:
  std::vector<uint8_t> gui_;
};

}  // namespace cameratest
