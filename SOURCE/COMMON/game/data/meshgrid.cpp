/*
 * Fills a dynamic mesh's index list with two triangles per grid cell, after sizing its vertex and
 * index storage; it writes no vertex positions.
 */
#include "game/data/meshgrid.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "render/mesh.h"

void BuildQuadGridIndices(int32_t mesh, int32_t columns, int32_t rows) {
  HandlerScope scope(kBuildQuadGridIndicesId);
  // Indices are 16 bits: a grid past 65,536 vertices cannot be drawn.
  const int64_t vertices = (static_cast<int64_t>(columns) + 1) * (static_cast<int64_t>(rows) + 1);
  if (columns <= 0 || rows <= 0 || vertices > 65536) {
    if (columns > 0 && rows > 0) tvLog_Printf("BuildQuadGridIndices: %d x %d quads is too many", columns, rows);
    tvObj_MeshSetSize(mesh, 0, 0);
    tvObj_MeshSetRange(mesh, 0, 0);
    return;
  }
  const int32_t indices = 6 * columns * rows;
  tvObj_MeshSetSize(mesh, static_cast<int32_t>(vertices), indices);
  int32_t slot = 0;
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t k = 0; k < columns; ++k) {
      const int32_t e = k * (rows + 1) + i;
      // With rows = 2, the cell k = 1, i = 0 has e = 3 and writes 3, 6, 4, 7, 4, 6: both triangles
      // share the edge 4-6.
      for (int32_t v : {e, e + rows + 1, e + 1, e + rows + 2, e + 1, e + rows + 1}) tvObj_MeshSetIndex(mesh, slot++, v);
    }
  tvObj_MeshSetRange(mesh, 0, indices);
}
