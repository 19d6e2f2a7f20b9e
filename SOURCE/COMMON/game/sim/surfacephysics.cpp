/*
 * Fills tvShotPhysics for the surface under the ball: roll, bounce and spin come from its table
 * row, the aim factors from the row of the turn player's lie, and ApplyEquipmentModifiers runs
 * last. tvSurfacePhysicsCache keeps the four inputs of the last load, so a call with the same
 * inputs returns without writing. Resetting it makes the next load of a known surface run in full.
 */
#include "game/sim/surfacephysics.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotphysics.h"

#include <cmath>

// Least form until the parameter loader lands: the surface columns, the lie factors and
// the club and ball values, without the attribute operations of this door.

SurfacePhysicsCache tvSurfacePhysicsCache = {-1, -1, -1, -1};

void ResetSurfacePhysicsCache() {
  HandlerScope scope(kResetSurfacePhysicsCacheId);
  tvSurfacePhysicsCache = {-1, -1, -1, -1};
}

void LoadSurfacePhysics(int32_t surface, int32_t clubDataRow, int32_t ballId) {
  HandlerScope scope(kLoadSurfacePhysicsId);
  if (surface <= 0) return;
  const SurfaceTypeRow* row = tvGameData.surfaceTypes.Get(surface);
  if (!row || surface >= tvGameData.surfaceTypes.count) {
    tvLog_Printf("surface %d is not in SurfaceTypes: physics unchanged", surface);
    return;
  }
  ShotPhysics& p = tvShotPhysics;
  // A bounceCount of 1 gives 1, while 0, 2 or more give 0, so the second bounce on the same
  // surface loads again.
  const int32_t firstContact = p.bounceCount == 1 ? 1 : 0;
  SurfacePhysicsCache& c = tvSurfacePhysicsCache;
  if (c.surface == surface && c.clubDataRow == clubDataRow && c.ballId == ballId && c.firstContact == firstContact)
    return;
  c = {surface, clubDataRow, ballId, firstContact};
  p.rollFriction = row->rollFriction, p.rollFrictionSpeed = row->rollFrictionSpeed;
  p.bounceHeight = row->bounceHeight, p.bounceLength = row->bounceLength;
  p.spinMultiBounce = p.sideSpinMultiBounce = row->spinMultiBounce;
  p.spinFrictionSpeed = row->spinFrictionSpeed, p.spinForce = row->spinForce;
  p.spinSpeedBounce = p.sideSpinSpeedBounce = row->spinVelocityAddBounce;
  int32_t turn = tvMatch.turnPlayer;
  float lieValue = turn >= 0 && turn < 3 ? tvMatchPlayers[turn].lieSurface : 0.0f;
  // A NaN or infinite lie becomes 0, because casting it to an integer is undefined; 2.9 becomes 2.
  int32_t lie = std::isfinite(lieValue) ? static_cast<int32_t>(lieValue) : 0;
  if (const SurfaceTypeRow* l = tvGameData.surfaceTypes.Get(lie)) {
    p.needleSpeedFactor = l->modNeedleSpeed;
    p.arcWidthFactor = l->modArcWidth;
  }
  ApplyEquipmentModifiers(clubDataRow, ballId, surface, 0);
}
