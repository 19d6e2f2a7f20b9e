#include "game/sim/holerun.h"

#include "engine/log.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/rootstate.h"
#include "game/data/matchplayer.h"
#include "game/sim/cameras.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "render/mdlservice.h"

#include <bit>
#include <cstdlib>

namespace {

constexpr int32_t kHoleRunSkyRoot = 2612, kHoleRunWorldRoot = 2624, kHoleRunPinNode = 2628;
constexpr float kHoleRunFieldOfView = 45.0f;

enum HoleRunPhase : int32_t { kHrOff, kHrWaitData, kHrWaitModels, kHrDone };
HoleRunPhase g_holeRunPhase = kHrWaitData;
int32_t g_holeRunHole = 0;
int32_t g_holeRunWaits = 0;

int32_t HoleRunSetting() {
  char text[16] = {};
  Plat_GetSetting("debug.hole_scene", text, sizeof text);
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 && n < 100000 ? static_cast<int32_t>(n) : 0;
}

// The model list entry names the file of its description.
bool HoleRunModelLoaded(const DynString* name) {
  const int32_t model = tvMdl_FindByStr(name);
  const GuiDefinition* def = tvGuiDefinition;
  return model >= 0 && def && def->models && model < def->modelCount &&
         tvMdl_LoadedModel(def->models[model].fileIndex) != nullptr;
}

}  // namespace

bool HoleRun_Active() { return g_holeRunPhase != kHrOff && g_holeRunHole != 0; }

void HoleRun_Reset() {
  g_holeRunPhase = kHrWaitData;
  g_holeRunHole = 0;
  g_holeRunWaits = 0;
}

void HoleRun_Step() {
  if (g_holeRunPhase == kHrOff || g_holeRunPhase == kHrDone) return;
  if (g_holeRunHole == 0) {
    g_holeRunHole = HoleRunSetting();
    if (g_holeRunHole == 0) {
      g_holeRunPhase = kHrOff;
      return;
    }
  }
  const HoleRow* row = g_holeRunHole < tvGameData.holes.count ? tvGameData.holes.Get(g_holeRunHole) : nullptr;
  if (g_holeRunPhase == kHrWaitData) {
    if (!row) return;  // the tables come with the start-up's loading
    RequestHoleModels(g_holeRunHole);
    g_holeRunPhase = kHrWaitModels;
    return;
  }
  if (!row) return;
  if (!HoleRunModelLoaded(&row->libraryPath)) {
    // A model that never comes is told once, after a few seconds of frames.
    if (++g_holeRunWaits == 600) tvLog_Printf("hole run: hole %d's model is not loaded", g_holeRunHole);
    return;
  }
  SetupHoleScene(g_holeRunHole);
  // The sky and world views' roots, which a match shows.
  for (int32_t root : {kHoleRunSkyRoot, kHoleRunWorldRoot}) tvObj_Show(root, 1.0f);
  MatchPlayerRecord& ball = tvMatchPlayers[ShownPlayerIndex()];
  for (int i = 0; i < 3; ++i) ball.position[i] = row->tee[i];
  const float* pin = tvPinTarget.geometry.point;
  SetAimTarget(pin[0], pin[1], pin[2]);
  // The pin node carries the flag; a match places it when its round starts.
  tvObj_SetPosition(kHoleRunPinNode, pin[0], pin[1], pin[2]);
  // A match plays at the game camera's field of view of 45 degrees; the views and the
  // pixel distance the aiming view projects with follow it.
  if (int32_t* fit = tvHandler_StateById(kFitViewsId)) {
    fit[kFitFieldOfView] = std::bit_cast<int32_t>(kHoleRunFieldOfView);
    FitViewsToCanvas();
  }
  SetupAimCameraFixed();
  const ObjectTransform& pose = tvShotCamera.aimPose;
  tvObj_SetTransform(kShotCameraNode, pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.scale[0],
                     pose.scale[1], pose.scale[2], pose.position[0], pose.position[1], pose.position[2]);
  const char* path = tvStr_Text(&row->libraryPath);
  tvLog_Printf("hole run: hole %d (%s) set up, tee (%.1f, %.1f, %.1f), pin (%.1f, %.1f, %.1f), camera at (%.1f, %.1f, %.1f)",
               g_holeRunHole, path ? path : "", static_cast<double>(row->tee[0]), static_cast<double>(row->tee[1]),
               static_cast<double>(row->tee[2]), static_cast<double>(pin[0]), static_cast<double>(pin[1]),
               static_cast<double>(pin[2]), static_cast<double>(pose.position[0]),
               static_cast<double>(pose.position[1]), static_cast<double>(pose.position[2]));
  g_holeRunPhase = kHrDone;
}
