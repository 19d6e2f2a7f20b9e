#include "game/sim/ground.h"

#include "engine/handler.h"
#include "game/sim/collide.h"

namespace {
constexpr int32_t kDropPointToGroundId = 736;
}

// 500 units up and down reach any course the grid keeps (its bounds stop at +-1000 in x
// and y only), so a point above or below the ground both find it.
void DropPointToGround(float out[3], float x, float y, float z, float offset) {
  HandlerScope scope(kDropPointToGroundId);
  if (CollideSegmentWithCourse(x, y, z + 500.0f, x, y, z - 500.0f, 3)) {
    out[0] = x, out[1] = y, out[2] = CollisionHit.pz + offset;
    return;
  }
  out[0] = x, out[1] = y, out[2] = z;
  // Its callers read the lie of the point next: no ground here, so no hit of an earlier
  // query either, only the point where the drop stayed.
  CollisionHit = {};
  CollisionHit.px = x, CollisionHit.py = y, CollisionHit.pz = z;
}
