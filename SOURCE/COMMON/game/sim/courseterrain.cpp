/*
 * Answers the course terrain's questions from the collision grid. Three plain functions give a
 * ground cast, the grid's rectangle and the pin's place, and one table hands them to the terrain.
 * A grid without vertices counts as no course.
 */
#include "game/sim/courseterrain.h"

#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "render/terrain.h"

namespace {

int32_t CtCast(const float p0[3], const float p1[3], int32_t mode, TerrainCastHit* hit) {
  // The extra surface value is the caller's to clear: a hit that sets none reads 0.
  CollisionHit.attribute = 0.0f;
  if (!CollideSegmentInGrid(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], mode)) return 0;
  const CollisionHitRecord& h = CollisionHit;
  hit->x = h.px, hit->y = h.py, hit->z = h.pz;
  hit->nx = h.sx, hit->ny = h.sy, hit->nz = h.sz;
  hit->surface = static_cast<int32_t>(h.surfaceId);
  hit->overrideFlag = h.surfaceFlag != 0.0f ? 1 : 0;
  hit->value = h.attribute;
  return 1;
}

bool CtBounds(float out[4]) {
  const CollisionGrid& g = tvCollisionGrid;
  if (g.vertices.empty()) return false;
  out[0] = g.minX, out[1] = g.minY, out[2] = g.maxX, out[3] = g.maxY;
  return true;
}

// The pin is written even when the answer is false, so test the result before using it.
bool CtHole(float out[2]) {
  out[0] = tvCollisionGrid.pinX, out[1] = tvCollisionGrid.pinY;
  return !tvCollisionGrid.vertices.empty();
}

}  // namespace

void CourseTerrain_Install() {
  static const TerrainCourseDoor door{CtCast, CtBounds, CtHole};
  tvTerrain_SetCourseDoor(&door);
}
