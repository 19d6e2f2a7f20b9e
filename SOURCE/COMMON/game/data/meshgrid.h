#pragma once
#include <cstdint>

constexpr int32_t kBuildQuadGridIndicesId = 709;

// A grid of columns x rows quads on dynamic mesh object mesh: (columns + 1)(rows + 1)
// vertices numbered column by column (vertex (c, r) = c (rows + 1) + r), two triangles a
// quad, the drawn range the whole index list. Without a quad: an empty mesh.
void BuildQuadGridIndices(int32_t mesh, int32_t columns, int32_t rows);
