#pragma once
#include <cstdint>

struct HandlerDecl;

// Dynamic meshes (object type 11) shaped as grids of quads: range rings, aim and power
// arcs, ground decals.

constexpr int32_t kBuildQuadGridIndicesId = 709, kBuildRingSectorId = 710, kBuildDashedArcMeshId = 711,
                  kBuildDashedArcMeshAltId = 712, kBuildColourCodedArcId = 713, kBuildDashedArcMeshExId = 714,
                  kBuildGroundArcId = 715, kSetPlanarTexCoordsId = 716, kBuildWaveRingId = 717;

// Each step-aligned arc builder keeps the last parameters of up to 64 meshes (9 words an
// entry: mesh id, 0 = free, and eight parameters), then a build and a hit counter.
constexpr int32_t kArcCacheEntries = 64, kArcCacheEntryWords = 9;
constexpr int32_t kArcCacheBuilds = kArcCacheEntries * kArcCacheEntryWords, kArcCacheHits = kArcCacheBuilds + 1;
constexpr int32_t kArcCacheWords = kArcCacheHits + 1;

// A grid of columns x rows quads on dynamic mesh object mesh: (columns + 1)(rows + 1)
// vertices numbered column by column (vertex (c, r) = c (rows + 1) + r), two triangles a
// quad, the drawn range the whole index list. Without a quad: an empty mesh.
void BuildQuadGridIndices(int32_t mesh, int32_t columns, int32_t rows);

// A flat fan or ring sector: columns turn clockwise by sweep degrees from +y, rows run
// from radius r0 (colour0) to r1 (colour1).
void BuildRingSector(int32_t mesh, int32_t columns, int32_t rows, float r0, float r1, float sweep, uint32_t colour0,
                     uint32_t colour1);

// Arcs from start over length degrees whose inner columns fall on multiples of step, so a
// repeating texture stays fixed to absolute angles. Rebuilt only when the parameters change.
void BuildDashedArcMesh(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                        uint32_t colour0, uint32_t colour1);
// The countdown ring of the league widget and the won boxes: dashes every 11.25 degrees,
// 16 units wide, white at alpha 160, at a quarter of its 8 s cycle (0..2): from 180
// degrees it fills over the first half of the cycle and empties over the second.
void BuildCountdownRing(int32_t mesh, float quarter);
// Rows fixed: r0, r1 and a one-unit outer edge at r1 + 1 with a texture row of its own.
void BuildDashedArcMeshAlt(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                           uint32_t colour0, uint32_t colour1);
// Heights z0..z1 across the band, a rotated texture, alpha faded along the arc by curve 64.
// Only start, length, step and rows decide a rebuild.
void BuildDashedArcMeshEx(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                          float z0, float z1, uint32_t colour0, uint32_t colour1, float textureAngle);
// Draped on the course under the mesh object, raised by up to lift at the outer row.
void BuildGroundArc(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1, float lift,
                    uint32_t colour0, uint32_t colour1, float textureAngle);
// An arc with fixed-size texture caps at both ends, coloured white in the middle through
// green and yellow to red at its ends.
void BuildColourCodedArc(int32_t mesh, int32_t columns, int32_t rows, float r0, float r1, float sweep);
// u = ou + x scale + 0.5, v = ov + y scale + 0.5 for every vertex.
void SetPlanarTexCoords(int32_t mesh, float ou, float ov, float scale);
// An animated wavy ring of 101 x 4 vertices; rebuildIndices sizes the mesh first.
void BuildWaveRing(int32_t mesh, float radius, float height, float amplitude, float time, int32_t rebuildIndices);

const HandlerDecl* MeshBuild_Decls(int32_t* count);
