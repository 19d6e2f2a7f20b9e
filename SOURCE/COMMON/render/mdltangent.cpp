// Per-vertex tangents and bitangents of model sub-meshes, from positions, normals and
// texture set 0.
#include "render/mdlfile.h"

#include "engine/maths.h"
#include "render/mdlformat.h"

#include <cmath>
#include <cstring>

namespace {

// Array is an offset from the start of the block, not from the sub-mesh, and elements are 12 bytes
// apart. Copying the bytes out avoids any alignment demand on the block.
Vec3 MdlTanVec(const uint8_t* block, uint32_t array, uint32_t vertex) {
  Vec3 v;
  memcpy(&v, block + array + 12 * vertex, 12);
  return v;
}

}  // namespace

// Works in three passes: clear both output arrays, add each triangle's directions to its three
// corners, then finish each vertex against its normal. The sums are built in the output arrays
// themselves, so they must start at zero. An offset of 0 means the array is absent, and without
// normals or either output nothing is written.
void tvMesh_ComputeTangents(uint8_t* block, uint32_t subMesh) {
  namespace f = mdlfmt;
  uint8_t* sub = block + subMesh;
  const uint32_t n = tvMdl_U16(sub, f::kSubVertexCount), t = tvMdl_U16(sub, f::kSubTriangleCount);
  const uint32_t positions = tvMdl_U32(sub, f::kSubPositions), normals = tvMdl_U32(sub, f::kSubNormals);
  const uint32_t uv = tvMdl_U32(sub, f::kSubUv0), tris = tvMdl_U32(sub, f::kSubTriangles);
  const uint32_t tangents = tvMdl_U32(sub, f::kSubTangents), bitangents = tvMdl_U32(sub, f::kSubBitangents);
  if (!normals || !tangents || !bitangents) return;
  memset(block + tangents, 0, 12 * n);
  memset(block + bitangents, 0, 12 * n);
  for (uint32_t i = 0; uv && i < t; ++i) {
    uint32_t c[3];
    for (int k = 0; k < 3; ++k) c[k] = tvMdl_U16(block, tris + 6 * i + 2 * k);
    Vec3 p0 = MdlTanVec(block, positions, c[0]), p1 = MdlTanVec(block, positions, c[1]);
    Vec3 p2 = MdlTanVec(block, positions, c[2]);
    float st[3][2];
    for (int k = 0; k < 3; ++k) memcpy(st[k], block + uv + 8 * c[k], 8);
    float ds1 = st[1][0] - st[0][0], dt1 = st[1][1] - st[0][1];
    float ds2 = st[2][0] - st[0][0], dt2 = st[2][1] - st[0][1];
    float det = ds1 * dt2 - dt1 * ds2;
    // A triangle without texture-space area has no tangent direction: it adds nothing.
    if (det == 0.0f || !std::isfinite(1.0f / det)) continue;
    float r = 1.0f / det;
    Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    // Solves the triangle's two edges for the directions in which s and t grow. With texture
    // corners (0,0), (1,0), (0,1), det is 1, so tan = e1 and bit = e2; moving the second corner to
    // (-1,0) makes det -1 and tan = -e1, while bit stays e2.
    Vec3 tan{r * (dt2 * e1.x - dt1 * e2.x), r * (dt2 * e1.y - dt1 * e2.y), r * (dt2 * e1.z - dt1 * e2.z)};
    Vec3 bit{r * (ds1 * e2.x - ds2 * e1.x), r * (ds1 * e2.y - ds2 * e1.y), r * (ds1 * e2.z - ds2 * e1.z)};
    // Corners shared between triangles collect a sum, which is left unnormalised until the last
    // pass.
    for (uint32_t k : c) {
      Vec3 a = MdlTanVec(block, tangents, k), b = MdlTanVec(block, bitangents, k);
      a = {a.x + tan.x, a.y + tan.y, a.z + tan.z};
      b = {b.x + bit.x, b.y + bit.y, b.z + bit.z};
      memcpy(block + tangents + 12 * k, &a, 12);
      memcpy(block + bitangents + 12 * k, &b, 12);
    }
  }
  for (uint32_t v = 0; v < n; ++v) {
    Vec3 nv = MdlTanVec(block, normals, v), a = MdlTanVec(block, tangents, v), b = MdlTanVec(block, bitangents, v);
    // Takes out the part of the tangent along the normal, which assumes a unit normal: normal
    // (0,0,1) and sum (3,0,4) give d = 4 and (3,0,0), normalised to (1,0,0). The bitangent is only
    // normalised, so it keeps its own direction where the mapping is mirrored.
    float d = nv.x * a.x + nv.y * a.y + nv.z * a.z;
    Vec3 o{a.x - nv.x * d, a.y - nv.y * d, a.z - nv.z * d};
    tvVec3_Normalise(&o);
    tvVec3_Normalise(&b);
    memcpy(block + tangents + 12 * v, &o, 12);
    memcpy(block + bitangents + 12 * v, &b, 12);
  }
}
