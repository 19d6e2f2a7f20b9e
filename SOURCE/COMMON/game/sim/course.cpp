/*
 * Empties the shared collision grid by assigning empty containers and zeroed figures in place, so
 * the grid object itself lives on and can be filled again; the release call simply forwards to the
 * same clearing.
 */
#include "game/sim/course.h"

#include "game/sim/collision.h"

void Course_FreeCollision() {
  CollisionGrid& g = tvCollisionGrid;
  // Swapping with empties returns the memory, which clear() would keep.
  g.cellTable = {};
  g.cells = {};
  g.nodes = {};
  g.triangleRefs = {};
  g.triangles = {};
  g.vertices = {};
  g.triangleBits = {};
  g.meshes = {};
  g.objects = {};
  g.objectRefs = {};
  g.cellObjects = {};
  g.originX = g.originY = 0;
  g.width = g.height = 0;
  g.cellCount = g.nodeCount = 0;
  g.minX = g.minY = g.maxX = g.maxY = 0;
  g.objectMode = 0;
  g.pinX = g.pinY = 0;
  g.verticalQueries = g.otherQueries = 0;
  g.rememberedRef = -1;
}

void Course_ReleaseCollision() { Course_FreeCollision(); }
