#pragma once
#include <cstdint>

// The per-shot physics parameters: the surface under the ball, the lie's aim factors and,
// through ApplyEquipmentModifiers, the club's values and the attributes of club and ball.

constexpr int32_t kResetSurfacePhysicsCacheId = 466, kLoadSurfacePhysicsId = 490, kApplyAttributeEffectId = 496,
                  kAttributeSurfaceMatchesId = 501;

// The inputs of the last load; -1 after a reset.
struct SurfacePhysicsCache {
  int32_t surface, clubDataRow, ballId, firstContact;
};
extern SurfacePhysicsCache tvSurfacePhysicsCache;

void ResetSurfacePhysicsCache();
void LoadSurfacePhysics(int32_t surface, int32_t clubDataRow, int32_t ballId);
void ApplyAttributeEffect(int32_t effect, float rating, int32_t firstContact);
int32_t AttributeSurfaceMatches(int32_t attributeSurface, int32_t surface);
