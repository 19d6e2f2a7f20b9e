#include "game/sim/surfacephysics.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotphysics.h"

SurfacePhysicsCache tvSurfacePhysicsCache{-1, -1, -1, -1};

namespace {
constexpr int32_t kAnySurface = 1;
constexpr int32_t kSurfaceGroup = 12;  // stands for surfaces 6, 7 and 8
bool InSurfaceGroup(int32_t s) { return s >= 6 && s <= 8; }
}  // namespace

void ResetSurfacePhysicsCache() {
  HandlerScope scope(kResetSurfacePhysicsCacheId);
  tvSurfacePhysicsCache = {-1, -1, -1, -1};
}

void LoadSurfacePhysics(int32_t surface, int32_t clubDataRow, int32_t ballId) {
  HandlerScope scope(kLoadSurfacePhysicsId);
  if (surface <= 0) return;
  const auto& types = tvGameData.surfaceTypes;
  const SurfaceTypeRow* row = surface < types.count ? types.Get(surface) : nullptr;
  if (!row) {
    // A course or a peer may name a surface this data does not have: like 0, it changes nothing.
    tvLog_Printf("surface %d outside SurfaceTypes: physics left as they were", surface);
    return;
  }
  ShotPhysics& p = tvShotPhysics;
  const int32_t firstContact = p.bounceCount == 1 ? 1 : 0;
  SurfacePhysicsCache& c = tvSurfacePhysicsCache;
  if (c.surface == surface && c.clubDataRow == clubDataRow && c.ballId == ballId && c.firstContact == firstContact)
    return;
  c = {surface, clubDataRow, ballId, firstContact};

  p.rollFriction = row->rollFriction;
  p.rollFrictionSpeed = row->rollFrictionSpeed;
  p.bounceHeight = row->bounceHeight;
  p.bounceLength = row->bounceLength;
  p.spinMultiBounce = p.sideSpinMultiBounce = row->spinMultiBounce;
  p.spinFrictionSpeed = row->spinFrictionSpeed;
  p.spinForce = row->spinForce;
  p.spinSpeedBounce = p.sideSpinSpeedBounce = row->spinVelocityAddBounce;

  // The aim meter's factors follow the turn player's lie; a lie outside the table reads
  // as the zero row, as unnamed rows do.
  const int32_t turn = tvMatch.turnPlayer;
  const float lieValue = turn >= 0 && turn < 3 ? tvMatchPlayers[turn].lieSurface : 0.0f;
  const SurfaceTypeRow* lie = types.Get(tvMath_Truncate(lieValue));
  p.needleSpeedFactor = lie ? lie->modNeedleSpeed : 0.0f;
  p.arcWidthFactor = lie ? lie->modArcWidth : 0.0f;

  ApplyEquipmentModifiers(clubDataRow, ballId, surface, firstContact);
}

int32_t AttributeSurfaceMatches(int32_t attributeSurface, int32_t surface) {
  HandlerScope scope(kAttributeSurfaceMatchesId);
  const int32_t a = attributeSurface, s = surface;
  if (a == s || a == kAnySurface || s == kAnySurface) return 1;
  if (a == kSurfaceGroup) return InSurfaceGroup(s) ? 1 : 0;
  if (s == kSurfaceGroup) return InSurfaceGroup(a) ? 1 : 0;
  return 0;
}

void ApplyAttributeEffect(int32_t effect, float rating, int32_t firstContact) {
  HandlerScope scope(kApplyAttributeEffectId);
  ShotPhysics& p = tvShotPhysics;
  EquipmentAttributeValues& w = tvEquipmentAttributes;
  const float r = rating;
  // Whole parts truncate towards zero; a NaN or out-of-range rating saturates.
  switch (effect) {
    case 1:
      // Before the first contact only: the first bounce keeps no tangential speed.
      if (firstContact) {
        p.bounceLength = 0.0f;
        p.bounceHeight *= r;
      }
      break;
    case 2:
      p.rollFriction *= r;
      p.rollFrictionSpeed *= r;
      break;
    case 3: p.effect3Factor *= r; break;
    case 4: w.overpowerBonus = static_cast<float>(tvMath_Truncate(w.overpowerBonus + r)); break;
    case 5: p.pathBounceLength += r; break;
    case 6: p.windMultiplier *= r; break;
    case 7: p.needleSpeedFactor *= r; break;
    case 8: w.word6 *= r; break;
    case 9: w.anyClubAnySurface = tvMath_Truncate(r); break;
    case 10:
    case 15: w.word3 *= r; break;
    case 11: w.word5 *= r; break;
    case 12: w.rangeFactor *= r; break;
    case 13: p.loftAngle *= r; break;
    case 14:
      p.minSpin *= r;
      p.maxSpin *= r;
      break;
    case 16: p.waterSkips = tvMath_Truncate(r); break;
    case 17:
      p.bounceHeight = 0.0f;
      p.rollFriction *= r;
      p.rollFrictionSpeed *= r;
      break;
    case 18:
      if (tvMatch.matchMode != 0) p.needleSpeedFactor *= r;
      break;
    case 20:
      // A negative bounce length reverses the tangential velocity at a bounce.
      p.waterSkips = tvMath_Truncate(r);
      p.bounceLength = -p.bounceLength;
      break;
    case 21: w.word4 += r; break;
    default: break;  // 19 changes nothing; others are not effects
  }
}
