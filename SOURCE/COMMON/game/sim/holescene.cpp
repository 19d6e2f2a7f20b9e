/*
 * Sets up one hole for shot simulation, from its table row to a loaded collision model, lights,
 * pin and driver target. The loader first records the hole and its course in shared match and
 * scene state, then binds the models, and the later steps work on the bound hole object. The
 * course lookup reads the match's tour, so that must be set before loading.
 */
#include "game/sim/holescene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/sim/courseload.h"
#include "game/sim/ground.h"
#include "gui/builtins.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

namespace {

bool HcHoldsHole(const CourseRow& course, int32_t holeId) {
  return std::find(std::begin(course.holes), std::end(course.holes), holeId) != std::end(course.holes);
}

// The world position of a node of the model object; false when the node is missing.
bool HcNodePosition(float out[3], int32_t modelObject, const char* name) {
  const int32_t node = tvModel_FindNode(modelObject, name);
  // Leaves out untouched, so the caller can fill it another way. A non-finite coordinate becomes 0
  // and still counts as found.
  if (node < 0) return false;
  Mat44 world{};
  tvModelNode_GetWorldMatrix(&world, modelObject, node);
  // Course models come in update packs.
  for (int32_t i = 0; i < 3; ++i) out[i] = std::isfinite(world.m[12 + i]) ? world.m[12 + i] : 0.0f;
  return true;
}

}  // namespace

void LoadHoleCollisionScene(int32_t holeId) {
  HandlerScope scope(kLoadHoleCollisionSceneId);
  HoleRow* hole = holeId < tvGameData.holes.count ? tvGameData.holes.Get(holeId) : nullptr;
  // Returns before any shared state changes, so the previous hole and course stay current.
  if (!hole) {
    tvLog_Printf("hole %i: no such row", holeId);
    return;
  }
  tvMatch.holeId = holeId;
  tvHoleScene.course = FindCourseOfHole(holeId);
  char line[256];
  const char* name = tvStr_Text(&hole->name);
  snprintf(line, sizeof line, "hole %i - %s", holeId, name ? name : "");
  tvSys_DebugPrint(line);

  if (!ShotReplayTestSetting()) {
    if (const char* sky = tvStr_Text(&hole->skyBox)) tvMdl_Request(sky, 1);
    tvObj_SetModel(holescene::kSkyModel, tvMdl_FindByStr(&hole->skyBox));
  }
  const char* path = tvStr_Text(&hole->libraryPath);
  if (path) tvMdl_Request(path, 1);
  const int32_t model = tvMdl_FindByStr(&hole->libraryPath);
  // A missing model is only logged: -1 still goes to the model object and the remaining steps run.
  if (model < 0) tvLog_Printf("hole %i: model %s not in the model list", holeId, path ? path : "");
  tvObj_SetModel(kHoleSceneModelObject, model);
  tvModel_CountNodes(kHoleSceneModelObject);
  CoursePinSelector = static_cast<float>(tvAim_PinSelector(0));
  Course_LoadCollisionForModel(kHoleSceneModelObject);
  HideCollisionNodes(kHoleSceneModelObject);
  // A missing node is -1, which the node setters pass over.
  tvModelNode_SetVisible(tvModel_FindNode(kHoleSceneModelObject, "holetop"), 0);

  float intensities[3];
  ApplyHoleLights(kHoleSceneModelObject, false, intensities);
  SetPinPosition(0);
  // Read after SetPinPosition; the fallback below scales it, so a pin at (100, 50, 10) gives (80,
  // 40, 8) before the drop to the ground.
  const float* pin = tvPinTarget.geometry.point;
  if (!HcNodePosition(hole->driverTarget, kHoleSceneModelObject, "DriverTarget"))
    DropPointToGround(hole->driverTarget, pin[0] * 0.8f, pin[1] * 0.8f, pin[2] * 0.8f, 0.0f);
}

int32_t FindCourseOfHole(int32_t holeId) {
  HandlerScope scope(kFindCourseOfHoleId);
  const GameTable<CourseRow>& courses = tvGameData.courses;
  // The smaller of the two sizes keeps the index inside rows even if count is larger.
  const int32_t courseCount = std::min(courses.count, static_cast<int32_t>(courses.rows.size()));
  const GameTable<TourRow>& tours = tvTours.tours;
  const int32_t tour = tvMatch.tour;
  if (tour >= 1 && tour < std::min(tours.count, static_cast<int32_t>(tours.rows.size()))) {
    // Tour rows name courses the server sends: one outside the table is passed over.
    for (int32_t c : tours.rows[static_cast<size_t>(tour)].courses)
      if (c >= 1 && c < courseCount && HcHoldsHole(courses.rows[static_cast<size_t>(c)], holeId)) return c;
  }
  // Unlike the tour pass, this one also tries row 0. A hole held by several courses gets the
  // lowest index here, which is why the tour's own courses go first.
  for (int32_t c = 0; c < courseCount; ++c)
    if (HcHoldsHole(courses.rows[static_cast<size_t>(c)], holeId)) return c;
  return -1;
}
