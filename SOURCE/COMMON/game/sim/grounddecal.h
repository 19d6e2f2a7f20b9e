#pragma once
#include <cstdint>

// A flat marker that hugs the course: the floor triangles under a square round a dynamic
// mesh object (type 11) are copied into that object's mesh with planar texture coordinates
// across the square. The copy is redone only when the object or the arguments changed.
// Main thread only.

constexpr int32_t kDecalMaxTriangles = 16384;

struct GroundDecalCache {
  int32_t object;
  float sizeX, sizeY;
  float lift;
  int32_t colour;  // top byte cleared
  int32_t force;   // non-zero: the next call rebuilds
  float matrix[12];
  int32_t gathered, visitedNodes, visitedRefs;
};
extern GroundDecalCache tvGroundDecalCache;
// Triangle indices of the last gathering (the first tvGroundDecalCache.gathered count).
extern int32_t tvDecalTriangles[kDecalMaxTriangles];

// Rebuilds the decal mesh of mesh when it is a dynamic mesh; another type is reported by
// the type check and left alone. NaN arguments read 0.
void UpdateGroundDecal(int32_t mesh, float sizeX, float sizeY, float lift, uint32_t colour);
void BuildGroundDecalMesh(GroundDecalCache* cache, int32_t mesh, float sizeX, float sizeY, float lift, uint32_t colour);
// Appends the floor triangles below node that touch the rectangle, each once.
void GatherDecalTriangles(GroundDecalCache* cache, int32_t node, float minX, float minY, float maxX, float maxY);
