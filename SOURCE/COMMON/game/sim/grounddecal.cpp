/*
 * Drapes a flat marker over the course by copying nearby collision triangles into a mesh object.
 * UpdateGroundDecal checks the object and cleans the numbers, then BuildGroundDecalMesh returns
 * early if its cache key still matches. Otherwise it visits the grid cells under the square,
 * GatherDecalTriangles lists their triangles in tvDecalTriangles, and the list is written out as
 * vertices relative to the object's position. The grid's triangleBits mark what is already listed,
 * so they must be clear before a gathering starts.
 */
#include "game/sim/grounddecal.h"

#include "engine/maths.h"
#include "game/sim/collision.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GroundDecalCache tvGroundDecalCache;
int32_t tvDecalTriangles[kDecalMaxTriangles];

namespace {

float DecalFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

int32_t DecalCell(float v, float origin, int32_t count) {
  const float f = std::trunc((v - origin) / kCollisionCellSize);
  if (!(f > 0.0f)) return 0;  // NaN too
  return f >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(f);
}

}  // namespace

void GatherDecalTriangles(GroundDecalCache* cache, int32_t node, float minX, float minY, float maxX, float maxY) {
  CollisionGrid& g = tvCollisionGrid;
  // Explicit stack and a visit budget: a damaged tree can neither recurse nor loop for ever.
  int32_t stack[64];
  int32_t top = 0;
  stack[top++] = node;
  size_t budget = g.nodes.size();
  while (top > 0 && cache->gathered < kDecalMaxTriangles && budget > 0) {
    const int32_t n = stack[--top];
    if (n < 0 || n >= static_cast<int32_t>(g.nodes.size())) continue;
    --budget;
    ++cache->visitedNodes;
    const CollisionNode& cn = g.nodes[static_cast<size_t>(n)];
    // A negative count marks an inner node with four consecutive children from first; otherwise
    // first and count delimit a run of triangleRefs.
    if (cn.count < 0) {
      // Children in order: pushed last to first.
      for (int32_t k = 3; k >= 0; --k)
        if (top < 64) stack[top++] = cn.first + k;
      continue;
    }
    cache->visitedRefs += cn.count;
    // Summed in 64 bits, so damaged values cannot overflow before the range test.
    const int64_t end = static_cast<int64_t>(cn.first) + cn.count;
    if (cn.first < 0 || end > static_cast<int64_t>(g.triangleRefs.size())) continue;
    for (int32_t r = cn.first; r < end && cache->gathered < kDecalMaxTriangles; ++r) {
      const int32_t t = g.triangleRefs[static_cast<size_t>(r)];
      if (t < 0 || t >= static_cast<int32_t>(g.triangles.size())) continue;
      const CollisionTriangle& tri = g.triangles[static_cast<size_t>(t)];
      if (!(tri.triClass & 1)) continue;
      const CollisionVertex* v[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        if (tri.v[k] < 0 || tri.v[k] >= static_cast<int32_t>(g.vertices.size())) ok = false;
        else v[k] = &g.vertices[static_cast<size_t>(tri.v[k])];
      }
      if (!ok) continue;
      // Only a triangle wholly beyond one side is dropped. This is a bounding test, so one passing
      // close to a corner may be kept without touching the square.
      if (v[0]->x < minX && v[1]->x < minX && v[2]->x < minX) continue;
      if (v[0]->x > maxX && v[1]->x > maxX && v[2]->x > maxX) continue;
      if (v[0]->y < minY && v[1]->y < minY && v[2]->y < minY) continue;
      if (v[0]->y > maxY && v[1]->y > maxY && v[2]->y > maxY) continue;
      // One bit per triangle, as several leaves or cells may refer to the same one: triangle 70 is
      // bit 6 of word 2.
      const size_t word = static_cast<size_t>(t) >> 5;
      const uint32_t bit = 1u << (t & 31);
      if (word >= g.triangleBits.size() || (g.triangleBits[word] & bit)) continue;
      g.triangleBits[word] |= bit;
      tvDecalTriangles[cache->gathered++] = t;
    }
  }
}

void BuildGroundDecalMesh(GroundDecalCache* cache, int32_t mesh, float sizeX, float sizeY, float lift, uint32_t colour) {
  CollisionGrid& g = tvCollisionGrid;
  // Cleared once for the whole square, not per cell, or a triangle reached from two cells would be
  // copied twice.
  std::fill(g.triangleBits.begin(), g.triangleBits.end(), 0u);
  // A mesh is no transform node: it sits in the world matrix of its frame node.
  Mat44 w;
  tvObj_GetFrameMatrix(&w, mesh);
  Mat43 m43;
  // Dropping the fourth column packs the matrix into 12 floats, which puts the translation at 9 to
  // 11.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m43.m[r * 3 + c] = w.m[r * 4 + c];
  const Mat43* m = &m43;
  const int32_t rgb = static_cast<int32_t>(colour & 0xFFFFFFu);
  // The key holds one object, so two meshes updated in turn through the same cache rebuild every
  // time. The whole matrix counts: a rotation alone also rebuilds.
  if (cache->force == 0 && cache->object == mesh && cache->sizeX == sizeX && cache->sizeY == sizeY &&
      cache->lift == lift && cache->colour == rgb && std::memcmp(cache->matrix, m->m, sizeof cache->matrix) == 0)
    return;
  cache->object = mesh;
  cache->sizeX = sizeX;
  cache->sizeY = sizeY;
  cache->lift = lift;
  cache->colour = rgb;
  cache->force = 0;
  std::memcpy(cache->matrix, m->m, sizeof cache->matrix);
  if (g.cells.empty() || g.width <= 0 || g.height <= 0 ||
      g.cellTable.size() < static_cast<size_t>(g.width) * static_cast<size_t>(g.height))
    return;

  const float px = DecalFinite(m->m[9]), py = DecalFinite(m->m[10]), pz = DecalFinite(m->m[11]);
  const float hx = sizeX * 0.5f, hy = sizeY * 0.5f;
  const float minX = px - hx, maxX = px + hx, minY = py - hy, maxY = py + hy;
  cache->gathered = cache->visitedNodes = cache->visitedRefs = 0;
  // A square off the grid is clamped to border cells; the bounds tests in GatherDecalTriangles
  // then reject what lies outside it.
  const int32_t c0 = DecalCell(minX, g.originX, g.width), c1 = DecalCell(maxX, g.originX, g.width);
  const int32_t r0 = DecalCell(minY, g.originY, g.height), r1 = DecalCell(maxY, g.originY, g.height);
  for (int32_t r = r0; r <= r1 && cache->gathered < kDecalMaxTriangles; ++r)
    for (int32_t c = c0; c <= c1 && cache->gathered < kDecalMaxTriangles; ++c) {
      const int32_t cell = g.cellTable[static_cast<size_t>(r) * static_cast<size_t>(g.width) + static_cast<size_t>(c)];
      if (cell < 0 || cell >= static_cast<int32_t>(g.cells.size())) continue;
      GatherDecalTriangles(cache, g.cells[static_cast<size_t>(cell)].rootNode, minX, minY, maxX, maxY);
    }

  GuiObject* record = tvGui_Object(mesh);
  // Vertices are not shared, because each triangle carries its own alpha. The full 16384 triangles
  // need 49152 vertices, which still fits the 16-bit indices.
  const int32_t n = cache->gathered * 3;
  tvMesh_Resize(record, n, n, 1);
  MeshBuffer* b = tvObj_MeshBuffer(record);
  if (b->indexCount >= n && b->vertexCount >= n && b->indices) {
    for (int32_t i = 0; i < n; ++i) b->indices[i] = static_cast<uint16_t>(i);
    b->indicesCurrent = 0;
  } else {
    for (int32_t i = 0; i < n; ++i) tvObj_MeshSetIndex(mesh, i, i);
  }
  const float baseZ = pz - lift;
  for (int32_t k = 0; k < cache->gathered; ++k) {
    const CollisionTriangle& tri = g.triangles[static_cast<size_t>(tvDecalTriangles[k])];
    // Alpha comes from the slope and replaces the caller's top byte: nz 1 gives 255, 0.5 gives
    // 127, and a downward normal gives 0.
    const float a = std::clamp(std::trunc(DecalFinite(tri.nz) * 255.0f), 0.0f, 255.0f);
    const uint32_t c = (colour & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
    for (int32_t j = 0; j < 3; ++j) {
      const CollisionVertex& v = g.vertices[static_cast<size_t>(tri.v[j])];
      const float x = v.x - px, y = v.y - py;
      // The object's position maps to 0.5 and the square's edges to 0 and 1. Triangles are not cut
      // at the edges: with sizeX 4, x = 1 gives 0.75 but x = 3 gives 1.25.
      tvObj_MeshSetPosColourUV(mesh, k * 3 + j, x, y, v.z - baseZ, c, 0.5f + (sizeX != 0.0f ? x / sizeX : 0.0f),
                               0.5f + (sizeY != 0.0f ? y / sizeY : 0.0f));
    }
  }
  tvObj_MeshSetRange(mesh, 0, n);
  tvObj_MeshCommit(mesh);
}

// The floats are cleaned before they reach the cache, since a NaN never equals itself and would
// force a rebuild on every call.
void UpdateGroundDecal(int32_t mesh, float sizeX, float sizeY, float lift, uint32_t colour) {
  if (!tvObj_CheckType(mesh, kObjMesh)) return;
  BuildGroundDecalMesh(&tvGroundDecalCache, mesh, DecalFinite(sizeX), DecalFinite(sizeY), DecalFinite(lift), colour);
}
