/*
 * Keeps two shared targets measured from the current player's ball: the pin, read from the hole
 * model's nodes, and the aim point of the shot. SetPinPosition stores the pin, AimAtPin derives
 * the aim from it, and both go through tvAim_FillGeometry for offsets, directions and distances.
 * These are snapshots, so they have to be refreshed after the ball moves or the player changes.
 * ComputeShotTargetPoint stands apart: it leaves both targets alone and writes only to its out
 * argument.
 */
#include "game/data/aim.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/blk.h"
#include "engine/maths.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/ground.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "render/mdlnode.h"

#include <cmath>
#include <cstdio>
#include <vector>

AimTarget tvAimTarget;
PinTarget tvPinTarget;

namespace {

constexpr int32_t kHoleModelObject = 2626, kPinMarkerObject = 2935, kFlagTiltObject = 2629,
                  kFlagCounterObject = 2630, kAimMarkerObject = 2877, kAimTurnObjects[2] = {2970, 2889},
                  kDistanceTextObject = 2938;

// tvAim_DistanceText hands out this buffer itself, so a pointer kept by a caller shows the text of
// the latest update.
char g_aimDistanceText[32];

constexpr const char* kPinNodes[4] = {"pin01", "pin02", "pin03", "pin04"};

// The pin node of index 0-3: pin01 to pin04, or "pin" for index 0 on a course without
// pin01; -1 when the course has neither.
int32_t PinNode(int32_t index) {
  const int32_t node = tvModel_FindNode(kHoleModelObject, kPinNodes[index]);
  return node < 0 && index == 0 ? tvModel_FindNode(kHoleModelObject, "pin") : node;
}

const float* AimBall() { return tvMatchPlayers[tvMatch.currentPlayer & 1].position; }

}  // namespace

// The flat set repeats the sums with the point moved to the ball's height. With the ball at (0, 0,
// 0) and the point at (3, 4, 12), distance is 13 and flatDistance 5.
void tvAim_FillGeometry(TargetGeometry* g, float x, float y, float z) {
  const float* ball = AimBall();
  Vec3 v{};
  g->point[0] = x, g->point[1] = y, g->point[2] = z;
  tvCalc_VecSub(&v, x, y, z, ball[0], ball[1], ball[2]);
  g->offset[0] = v.x, g->offset[1] = v.y, g->offset[2] = v.z;
  Vec3 unit{};
  g->distance = tvCalc_VecNormalise(&unit, v.x, v.y, v.z);
  g->direction[0] = unit.x, g->direction[1] = unit.y, g->direction[2] = unit.z;
  g->flatPoint[0] = x, g->flatPoint[1] = y, g->flatPoint[2] = ball[2];
  tvCalc_VecSub(&v, x, y, ball[2], ball[0], ball[1], ball[2]);
  g->flatOffset[0] = v.x, g->flatOffset[1] = v.y, g->flatOffset[2] = v.z;
  g->flatDistance = tvCalc_VecNormalise(&unit, v.x, v.y, v.z);
  g->flatDirection[0] = unit.x, g->flatDirection[1] = unit.y, g->flatDirection[2] = unit.z;
}

void SetPinPosition(int32_t index) {
  HandlerScope scope(kSetPinPositionId);
  int32_t node = -1;
  if (index >= 0 && index <= 3) {
    node = PinNode(index);
  } else if (int32_t* list = tvModel_ListNodes(kHoleModelObject)) {
    // An index outside 0-3, negative ones included, takes the model's first node. The list belongs
    // to this function and is freed here.
    node = list[0];
    tvBlk_Free(list);
  }
  float pin[3] = {0, 0, 0};
  if (node < 0) {
    tvLog_Printf("no pin position found in model for index %i!", index);
  } else {
    Mat44 world{};
    tvModelNode_GetWorldMatrix(&world, kHoleModelObject, node);
    pin[0] = world.m[12], pin[1] = world.m[13], pin[2] = world.m[14];
  }
  // Without a node the pin goes to the world origin. The point must be stored before
  // UpdateAimDistanceText, which reads it back to fill the rest of the geometry.
  tvPinTarget.geometry.point[0] = pin[0], tvPinTarget.geometry.point[1] = pin[1], tvPinTarget.geometry.point[2] = pin[2];
  tvPinTarget.cupRadius = 0.11f * kWorldScale;
  tvPinTarget.secondRadius = 0.017f;
  tvObj_SetPosition(kPinMarkerObject, pin[0], pin[1], pin[2]);
  tvObj_SetRotZ(kFlagTiltObject, 0);
  tvObj_SetRotZ(kFlagCounterObject, 0);
  UpdateAimDistanceText();
}

int32_t tvAim_PinSelector(int32_t index) {
  if (index < 0 || index > 3) return -1;
  // Index 2 gives 3 for pin03; index 0 gives 1 when pin01 exists and 0 otherwise.
  return index == 0 && tvModel_FindNode(kHoleModelObject, kPinNodes[0]) < 0 ? 0 : index + 1;
}

void SetAimTarget(float x, float y, float z) {
  HandlerScope scope(kSetAimTargetId);
  AimTarget& a = tvAimTarget;
  tvAim_FillGeometry(&a.geometry, x, y, z);
  a.heightDifference = z - AimBall()[2];
  a.heading = tvCalc_Atan2Deg(a.geometry.direction[0], a.geometry.direction[1]);
  for (int32_t id : kAimTurnObjects) tvObj_SetRotZ(id, a.heading);
  tvObj_SetPosition(kAimMarkerObject, x, y, z);
}

void UpdateAimDistanceText() {
  HandlerScope scope(kUpdateAimDistanceTextId);
  const float* p = tvPinTarget.geometry.point;
  tvAim_FillGeometry(&tvPinTarget.geometry, p[0], p[1], p[2]);
  snprintf(g_aimDistanceText, sizeof g_aimDistanceText, "%.1fm", static_cast<double>(tvPinTarget.geometry.distance));
  tvObj_SetTextC(kDistanceTextObject, g_aimDistanceText);
}

const char* tvAim_DistanceText() { return g_aimDistanceText; }

void AimAtPin() {
  HandlerScope scope(kAimAtPinId);
  // Refreshes the pin's offsets from the present ball position, which flatOffset below depends on.
  UpdateAimDistanceText();
  const float* pin = tvPinTarget.geometry.point;
  SetAimTarget(pin[0], pin[1], pin[2]);
  const MatchPlayerRecord& player = tvMatchPlayers[tvMatch.currentPlayer & 1];
  if (player.lieSurface == 5.0f) return;  // on the green the aim stays on the pin
  const float* flat = tvPinTarget.geometry.flatOffset;
  float point[3];
  // Aims at 80% of the level distance: a pin 100 units away gives a point 80 units from the ball.
  // flatOffset has no height, so the drop to the ground starts at ball height.
  DropPointToGround(point, player.position[0] + 0.8f * flat[0], player.position[1] + 0.8f * flat[1],
                    player.position[2] + 0.8f * flat[2], 0);
  SetAimTarget(point[0], point[1], point[2]);
}

void ComputeShotTargetPoint(float out[3], float x, float y, float z, int32_t club, int32_t clubDataRow,
                            int32_t overpower) {
  HandlerScope scope(kComputeShotTargetPointId);
  (void)z;
  const GameDataTables& g = tvGameData;
  const ClubRow* clubRow = g.clubs.Get(club);
  const ClubTypeRow* type = clubRow ? g.clubTypes.Get(clubRow->clubType) : nullptr;
  const ClubDataRow* data = g.clubData.Get(clubDataRow);
  if (!clubRow || !type || !data) tvLog_Printf("shot target: club %i or club data %i outside the tables", club, clubDataRow);
  float m = tvEquipmentAttributes.rangeFactor;
  float minimum = (type ? type->minRange : 0.0f) * m;
  float maximum = m * (data ? data->maxRange : 0.0f);
  // Overpower metres are added after the range factor and are not scaled by it; the bonus loses
  // its fraction, so 7.9 adds 7.
  if (overpower) maximum += (data ? data->overPowerMeters : 0.0f) + std::trunc(tvEquipmentAttributes.overpowerBonus);
  const float* ball = AimBall();
  Vec3 direction{};
  float d = tvCalc_VecNormalise(&direction, x - ball[0], y - ball[1], 0);
  // With a range of 50 to 200, a target at 250 is pulled in to 200 and one at 20 pushed out to 50.
  d = tvCalc_Clamp(d, minimum, maximum);
  const float dir[3] = {direction.x, direction.y, direction.z};
  float point[3] = {ball[0] + dir[0] * d, ball[1] + dir[1] * d, ball[2] + dir[2] * d};
  const std::vector<int32_t>& types = g.enabledClubTypesBySlot;
  bool firstType = !types.empty() && clubRow && clubRow->clubType == types[0];
  if (!firstType) {
    float reach = tvCalc_VecLength(point[0] - ball[0], point[1] - ball[1], point[2] - ball[2]);
    // Float rounding can leave the clamped point just outside the range, so it is moved 0.0001
    // back along the shot direction. Clubs of the first enabled type skip this.
    float step = reach > maximum ? -0.0001f : reach < minimum ? 0.0001f : 0.0f;
    for (int32_t k = 0; k < 3; ++k) point[k] += step * dir[k];
  }
  DropPointToGround(out, point[0], point[1], point[2], 0);
}
