#include "game/sim/ground.h"

#include "engine/handler.h"

namespace {
constexpr int32_t kDropPointToGroundId = 736;
}

// Least form until the course collision queries land: nothing is hit, the point stays.
void DropPointToGround(float out[3], float x, float y, float z, float offset) {
  HandlerScope scope(kDropPointToGroundId);
  (void)offset;
  out[0] = x, out[1] = y, out[2] = z;
}
