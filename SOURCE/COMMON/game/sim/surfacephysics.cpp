#include "game/sim/surfacephysics.h"

#include "engine/handler.h"

// Least form until the surface loader lands: the cache that a launch resets.
SurfacePhysicsCache tvSurfacePhysicsCache{-1, -1, -1, -1};

void ResetSurfacePhysicsCache() {
  HandlerScope scope(kResetSurfacePhysicsCacheId);
  tvSurfacePhysicsCache = {-1, -1, -1, -1};
}
