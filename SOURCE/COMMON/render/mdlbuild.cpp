// Model mesh vertex buffers, the green smoothing queue and the compaction of a mesh read
// for drawing.
#include "render/mdlbuild.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "render/mesh.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/meshbuf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

namespace mbf = mdlfmt;

constexpr uint32_t kMdlBufferBytes = sizeof(MeshBuffer);
static_assert(kMdlBufferBytes == 88 && mbf::kSubMeshBytes % 8 == 0 && mbf::kGroupBytes % 8 == 0);

// The array references of a sub-mesh record with the bytes per vertex of each; the
// triangles and morph targets are sized apart.
struct MdlSubArray {
  uint32_t field, perVertex;
};
constexpr MdlSubArray kMdlVertexArrays[] = {
    {mbf::kSubPositions, 12}, {mbf::kSubNormals, 12},  {mbf::kSubUv0, 8},         {mbf::kSubUv0 + 8, 8},
    {mbf::kSubUv0 + 16, 8},   {mbf::kSubUv0 + 24, 8},  {mbf::kSubWeights, 16},    {mbf::kSubBoneIndices, 16},
    {mbf::kSubMorphBase, 12}, {mbf::kSubTangents, 12}, {mbf::kSubBitangents, 12}, {mbf::kSubColours, 4},
};

void* MdlBuildAlloc(uint64_t bytes) {
  MemPool* pool = tvMdl_Pool();
  if (!pool || bytes > UINT32_MAX - 8) return nullptr;
  return tvMem_Alloc(pool, static_cast<uint32_t>(bytes == 0 ? 8 : bytes));
}

uint32_t MdlGroupAt(const MeshFile* mesh, uint32_t g) {
  return tvMdl_U32(mesh->block, mbf::kMeshGroupRef) + g * mbf::kGroupBytes;
}

uint32_t MdlSubMeshTotal(const uint8_t* block) {
  uint32_t total = 0, groups = block[mbf::kMeshGroupCount], at = tvMdl_U32(block, mbf::kMeshGroupRef);
  for (uint32_t g = 0; g < groups; ++g) total += tvMdl_U16(block, at + g * mbf::kGroupBytes + mbf::kGroupSubMeshCount);
  return total;
}

int32_t MdlMorphTargets(const uint8_t* block) {
  return std::max(0, static_cast<int32_t>(static_cast<int8_t>(block[mbf::kMeshMorphCount])));
}

// Where the buffer record of a compacted sub-mesh lies: the records follow the morph names,
// one per sub-mesh in the order of the sub-mesh records.
uint32_t MdlBufferSlot(const MeshFile* mesh, uint32_t sub) {
  const uint32_t groups = mesh->block[mbf::kMeshGroupCount];
  const uint32_t first = mbf::kMeshHeaderBytes + groups * mbf::kGroupBytes;
  const uint32_t index = (sub - first) / mbf::kSubMeshBytes;
  return mesh->size - MdlSubMeshTotal(mesh->block) * kMdlBufferBytes + index * kMdlBufferBytes;
}

void MdlPut(uint8_t* out, const void* from, size_t bytes) { memcpy(out, from, bytes); }

// One queued green group: the group as the mesh holds it, its copy and the node matrix.
struct MdlSmoothEntry {
  MeshFile* mesh;
  uint32_t group;
  uint8_t* copy;  // group record at 0, then its sub-mesh records and arrays
  float matrix[16];
};
MdlSmoothEntry g_mdlSmoothQueue[kMeshSmoothQueueMax];
int32_t g_mdlSmoothCount = 0;

}  // namespace

int32_t tvMesh_SubMeshFormat(const uint8_t* block, uint32_t group, uint32_t sub) {
  const uint8_t* s = block + sub;
  int32_t flags = 0;
  if (tvMdl_U32(s, mbf::kSubPositions)) flags |= kVtxPosition;
  if (tvMdl_U32(s, mbf::kSubNormals)) flags |= kVtxNormal;
  const uint8_t shading = block[group + mbf::kGroupShadingKind];
  if (tvMdl_U32(s, mbf::kSubTangents) && tvMdl_U32(s, mbf::kSubBitangents) && (shading < 1 || shading > 3))
    flags |= kVtxTangents;
  if (tvMdl_U32(s, mbf::kSubColours)) flags |= kVtxVColour;
  for (uint32_t set = 0; set < 4; ++set)
    if (tvMdl_U32(s, mbf::kSubUv0 + 8 * set)) flags |= kVtxTex1 << set;
  if (tvMdl_U32(s, mbf::kSubWeights) && tvMdl_U32(s, mbf::kSubBoneIndices)) flags |= kVtxBones;
  return flags;
}

void tvMesh_WriteVertices(const uint8_t* block, uint32_t sub, int32_t flags, int32_t deltas, uint8_t* out) {
  const uint8_t* s = block + sub;
  const uint32_t n = tvMdl_U16(s, mbf::kSubVertexCount);
  const MeshVertexLayout layout = tvMesh_VertexLayout(flags);
  const uint32_t stride = static_cast<uint32_t>(layout.stride + 12 * deltas);
  const int16_t* off = layout.offset;
  const uint8_t* positions = block + tvMdl_U32(s, mbf::kSubPositions);
  const uint8_t* normals = block + tvMdl_U32(s, mbf::kSubNormals);
  const uint8_t* tangents = block + tvMdl_U32(s, mbf::kSubTangents);
  const uint8_t* bitangents = block + tvMdl_U32(s, mbf::kSubBitangents);
  const uint8_t* colours = block + tvMdl_U32(s, mbf::kSubColours);
  const uint8_t* weights = block + tvMdl_U32(s, mbf::kSubWeights);
  const uint8_t* bones = block + tvMdl_U32(s, mbf::kSubBoneIndices);
  const uint8_t* base = block + tvMdl_U32(s, mbf::kSubMorphBase);
  const uint8_t* targets = block + tvMdl_U32(s, mbf::kSubMorphTargets);
  for (uint32_t v = 0; v < n; ++v) {
    uint8_t* o = out + static_cast<size_t>(v) * stride;
    if (off[kVtxAttrPosition] >= 0) MdlPut(o + off[kVtxAttrPosition], positions + 12 * v, 12);
    if (off[kVtxAttrNormal] >= 0) MdlPut(o + off[kVtxAttrNormal], normals + 12 * v, 12);
    if (off[kVtxAttrTangent] >= 0) {
      MdlPut(o + off[kVtxAttrTangent], tangents + 12 * v, 12);
      MdlPut(o + off[kVtxAttrBitangent], bitangents + 12 * v, 12);
    }
    for (int32_t set = 0; set < 4; ++set)
      if (off[kVtxAttrTex1 + set] >= 0)
        MdlPut(o + off[kVtxAttrTex1 + set], block + tvMdl_U32(s, mbf::kSubUv0 + 8 * set) + 8 * v, 8);
    if (off[kVtxAttrVColour] >= 0) {
      const uint32_t c = tvMdl_U32(colours, 4 * v);
      const float rgba[4] = {static_cast<float>((c >> 16) & 255u) / 255.0f, static_cast<float>((c >> 8) & 255u) / 255.0f,
                             static_cast<float>(c & 255u) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
      MdlPut(o + off[kVtxAttrVColour], rgba, 16);
    }
    if (off[kVtxAttrWeights] >= 0) {
      MdlPut(o + off[kVtxAttrWeights], weights + 16 * v, 16);
      float asFloats[4];
      // The shader indexes its palette with them: one outside it reads past the array.
      for (uint32_t k = 0; k < 4; ++k)
        asFloats[k] = static_cast<float>(std::clamp(tvMdl_I32(bones, 16 * v + 4 * k), 0, kVtxBonePalette - 1));
      MdlPut(o + off[kVtxAttrBoneIndices], asFloats, 16);
    }
    // Morph deltas follow the attributes: target t's position minus the base position.
    for (int32_t t = 0; t < deltas; ++t) {
      float d[3];
      for (uint32_t k = 0; k < 3; ++k)
        d[k] = tvMdl_F32(targets, (static_cast<uint32_t>(t) * n + v) * 12 + 4 * k) - tvMdl_F32(base, 12 * v + 4 * k);
      MdlPut(o + layout.stride + 12 * t, d, 12);
    }
  }
}

MeshBuffer* tvMesh_SubMeshBuffer(MeshFile* mesh, uint32_t sub) {
  if (!mesh) return nullptr;
  uint32_t ref = tvMdl_U32(mesh->block, sub + mbf::kSubBufferRef);
  return ref ? reinterpret_cast<MeshBuffer*>(mesh->block + ref) : nullptr;
}

bool tvMesh_BuildBuffers(MeshFile* mesh, uint32_t g, const uint8_t* source, uint32_t sourceGroup, const char* name) {
  const uint32_t group = MdlGroupAt(mesh, g);
  const uint32_t subs = tvMdl_U16(mesh->block, group + mbf::kGroupSubMeshCount);
  const uint32_t subAt = tvMdl_U32(mesh->block, group + mbf::kGroupSubMeshRef);
  const uint32_t sourceSubs = tvMdl_U32(source, sourceGroup + mbf::kGroupSubMeshRef);
  for (uint32_t s = 0; s < subs; ++s) {
    const uint32_t from = sourceSubs + s * mbf::kSubMeshBytes, to = subAt + s * mbf::kSubMeshBytes;
    const uint32_t n = tvMdl_U16(source, from + mbf::kSubVertexCount), t = tvMdl_U16(source, from + mbf::kSubTriangleCount);
    const int32_t flags = tvMesh_SubMeshFormat(source, sourceGroup, from);
    const int32_t deltas = tvMdl_U16(source, from + mbf::kSubMorphDeltas);
    tvMdl_SetU32(mesh->block, to + mbf::kSubFormat, static_cast<uint32_t>(flags));
    const uint32_t slot = MdlBufferSlot(mesh, to);
    auto* b = reinterpret_cast<MeshBuffer*>(mesh->block + slot);
    tvMesh_ReleaseBuffers(b);
    *b = MeshBuffer{};
    b->usage = tvMdl_I32(source, from + mbf::kSubUsage);
    b->vertexCount = static_cast<int32_t>(n);
    b->indexCount = static_cast<int32_t>(3 * t);
    b->endIndex = b->indexCount;
    b->stride = tvMeshBuf_SetFormat(b, flags) + 12 * deltas;
    tvMdl_SetU32(mesh->block, to + mbf::kSubBufferRef, slot);
    if (n == 0) continue;
    b->vertices = MdlBuildAlloc(uint64_t{n} * static_cast<uint32_t>(b->stride));
    b->indices = t ? static_cast<uint16_t*>(MdlBuildAlloc(uint64_t{6} * t)) : nullptr;
    if (!b->vertices || (t && !b->indices)) {
      tvLog_Printf("MDL %s: no memory for its vertex buffers", name);
      tvMem_Free(b->vertices);
      tvMem_Free(b->indices);
      b->vertices = nullptr;
      b->indices = nullptr;
      return false;
    }
    tvMesh_WriteVertices(source, from, flags, deltas, static_cast<uint8_t*>(b->vertices));
    if (t) memcpy(b->indices, source + tvMdl_U32(source, from + mbf::kSubTriangles), 6 * size_t{t});
    tvMesh_AllocBuffers(b);
    b->indicesCurrent = b->verticesCurrent = 0;
    tvMesh_QueueUpload(b);
    // The GL buffers hold the geometry from here on.
    tvMem_Free(b->vertices);
    tvMem_Free(b->indices);
    b->vertices = nullptr;
    b->indices = nullptr;
  }
  return true;
}

void tvMesh_ReleaseMeshBuffers(MeshFile* mesh) {
  if (!mesh) return;
  const uint32_t groups = mesh->block[mbf::kMeshGroupCount];
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t group = MdlGroupAt(mesh, g);
    const uint32_t subs = tvMdl_U16(mesh->block, group + mbf::kGroupSubMeshCount);
    const uint32_t subAt = tvMdl_U32(mesh->block, group + mbf::kGroupSubMeshRef);
    for (uint32_t s = 0; s < subs; ++s) {
      if (MeshBuffer* b = tvMesh_SubMeshBuffer(mesh, subAt + s * mbf::kSubMeshBytes)) {
        tvMesh_ReleaseBuffers(b);
        tvMem_Free(b->vertices);
        tvMem_Free(b->indices);
        b->vertices = nullptr;
        b->indices = nullptr;
      }
    }
  }
}

// ---- green smoothing queue ----

bool tvMesh_QueueSmoothing(MeshFile* mesh, uint32_t g, const uint8_t* source, uint32_t sourceGroup,
                           const float matrix[16]) {
  if (g_mdlSmoothCount >= kMeshSmoothQueueMax) return false;
  const uint32_t subs = tvMdl_U16(source, sourceGroup + mbf::kGroupSubMeshCount);
  const uint32_t sourceSubs = tvMdl_U32(source, sourceGroup + mbf::kGroupSubMeshRef);
  const uint64_t targets = static_cast<uint64_t>(MdlMorphTargets(source));
  // Every present array is copied whole, every morph target included, since the build
  // writes the sub-mesh's deltas from them.
  uint64_t bytes = mbf::kGroupBytes + uint64_t{subs} * mbf::kSubMeshBytes;
  for (uint32_t s = 0; s < subs; ++s) {
    const uint8_t* sub = source + sourceSubs + s * mbf::kSubMeshBytes;
    const uint64_t n = tvMdl_U16(sub, mbf::kSubVertexCount);
    for (const MdlSubArray& a : kMdlVertexArrays)
      if (tvMdl_U32(sub, a.field)) bytes += mbf::Round4(static_cast<uint32_t>(n * a.perVertex));
    if (tvMdl_U32(sub, mbf::kSubTriangles)) bytes += mbf::Round4(6u * tvMdl_U16(sub, mbf::kSubTriangleCount));
    if (tvMdl_U32(sub, mbf::kSubMorphTargets)) bytes += 12 * n * targets;
  }
  auto* copy = static_cast<uint8_t*>(MdlBuildAlloc(bytes));
  if (!copy) return false;
  memcpy(copy, source + sourceGroup, mbf::kGroupBytes);
  tvMdl_SetU32(copy, mbf::kGroupSubMeshRef, mbf::kGroupBytes);
  uint32_t place = mbf::kGroupBytes + subs * mbf::kSubMeshBytes;
  for (uint32_t s = 0; s < subs; ++s) {
    const uint8_t* sub = source + sourceSubs + s * mbf::kSubMeshBytes;
    uint8_t* to = copy + mbf::kGroupBytes + s * mbf::kSubMeshBytes;
    memcpy(to, sub, mbf::kSubMeshBytes);
    const uint32_t n = tvMdl_U16(sub, mbf::kSubVertexCount);
    auto move = [&](uint32_t field, uint64_t size) {
      const uint32_t at = tvMdl_U32(sub, field);
      if (!at) return;
      memcpy(copy + place, source + at, size);
      tvMdl_SetU32(to, field, place);
      place += mbf::Round4(static_cast<uint32_t>(size));
    };
    for (const MdlSubArray& a : kMdlVertexArrays) move(a.field, uint64_t{n} * a.perVertex);
    move(mbf::kSubTriangles, 6u * tvMdl_U16(sub, mbf::kSubTriangleCount));
    move(mbf::kSubMorphTargets, 12 * uint64_t{n} * targets);
  }
  MdlSmoothEntry& e = g_mdlSmoothQueue[g_mdlSmoothCount++];
  e.mesh = mesh;
  e.group = g;
  e.copy = copy;
  memcpy(e.matrix, matrix, sizeof e.matrix);
  return true;
}

namespace {

// Row vector times row-major matrix, as node matrices place their meshes.
void MdlPlacePoint(const float p[3], const float m[16], float out[3]) {
  out[0] = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
  out[1] = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
  out[2] = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
}

constexpr float kMdlSameDistance = 0.005f;

bool MdlClose(const float a[3], const float b[3]) {
  return std::fabs(a[0] - b[0]) < kMdlSameDistance && std::fabs(a[1] - b[1]) < kMdlSameDistance &&
         std::fabs(a[2] - b[2]) < kMdlSameDistance;
}

// A queued vertex with a normal, placed by its entry's matrix, and its grid cell.
struct MdlSmoothVertex {
  int64_t cell[3];
  float placed[3];
  uint8_t* normal;
  int32_t entry;
};

// Corner-vertex tests one pass may spend (about half a second). A sub-mesh as large as a
// green can be (64,800 triangles on a grid) takes 0.2 million, about 1.2 million with
// unshared corners; a damaged one whose points coincide takes corners x vertices.
constexpr uint64_t kMdlSmoothTestBudget = uint64_t{1} << 27;

bool MdlSmoothHasNaN(const float p[3]) { return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]); }

// Cells are twice the match distance wide, so that the box of a point's possible matches
// overlaps at most 2 x 2 x 2 of them. Far points share the clamped end cells (MdlClose still
// decides).
constexpr double kMdlSmoothCellSize = 2.0 * static_cast<double>(kMdlSameDistance);

int64_t MdlSmoothCellOf(double v) {
  return static_cast<int64_t>(std::clamp(std::floor(v / kMdlSmoothCellSize), -0x1p40, 0x1p40));
}

bool MdlSmoothCellLess(const int64_t a[3], const int64_t b[3]) {
  if (a[0] != b[0]) return a[0] < b[0];
  if (a[1] != b[1]) return a[1] < b[1];
  return a[2] < b[2];
}

// The placed vertices sorted by cell, and an open-addressed table from each occupied cell to
// its run of them.
struct MdlSmoothCellRun {
  int64_t cell[3];
  uint32_t first, last;  // first == last: an empty slot
};
struct MdlSmoothGrid {
  std::vector<MdlSmoothVertex> vertices;
  std::vector<MdlSmoothCellRun> slots;
  size_t mask = 0;
};

size_t MdlSmoothCellHash(const int64_t c[3]) {
  uint64_t h = (static_cast<uint64_t>(c[0]) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(c[1])) * 0xC2B2AE3D27D4EB4Full +
               static_cast<uint64_t>(c[2]);
  // Neighbouring cells must spread over the table: mix the high bits down.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

void MdlSmoothGridIndex(MdlSmoothGrid& grid) {
  std::vector<MdlSmoothVertex>& v = grid.vertices;
  std::sort(v.begin(), v.end(),
            [](const MdlSmoothVertex& a, const MdlSmoothVertex& b) { return MdlSmoothCellLess(a.cell, b.cell); });
  size_t size = 16;
  while (size < 2 * v.size()) size *= 2;
  grid.slots.assign(size, MdlSmoothCellRun{});
  grid.mask = size - 1;
  for (size_t first = 0, last; first < v.size(); first = last) {
    for (last = first + 1; last < v.size() && memcmp(v[last].cell, v[first].cell, sizeof v[first].cell) == 0;) ++last;
    size_t at = MdlSmoothCellHash(v[first].cell) & grid.mask;
    while (grid.slots[at].first != grid.slots[at].last) at = (at + 1) & grid.mask;
    MdlSmoothCellRun& run = grid.slots[at];
    memcpy(run.cell, v[first].cell, sizeof run.cell);
    run.first = static_cast<uint32_t>(first);
    run.last = static_cast<uint32_t>(last);
  }
}

// Calls visit(placed corner, face normal) for every corner of every triangle of the
// entry's sub-meshes with normals; the face normal lies in the mesh's own space.
template <typename Visit>
void MdlSmoothEachCorner(int32_t j, Visit&& visit) {
  const uint8_t* copy = g_mdlSmoothQueue[j].copy;
  const uint32_t subs = tvMdl_U16(copy, mbf::kGroupSubMeshCount);
  for (uint32_t s = 0; s < subs; ++s) {
    const uint8_t* sub = copy + mbf::kGroupBytes + s * mbf::kSubMeshBytes;
    if (!tvMdl_U32(sub, mbf::kSubNormals)) continue;
    const uint32_t positions = tvMdl_U32(sub, mbf::kSubPositions), tris = tvMdl_U32(sub, mbf::kSubTriangles);
    const uint32_t t = tvMdl_U16(sub, mbf::kSubTriangleCount);
    for (uint32_t i = 0; i < t; ++i) {
      Vec3 p[3];
      for (uint32_t k = 0; k < 3; ++k) memcpy(&p[k], copy + positions + 12 * tvMdl_U16(copy, tris + 6 * i + 2 * k), 12);
      Vec3 e1, e2, f;
      tvVec3_Sub(&e1, &p[1], &p[0]);
      tvVec3_Sub(&e2, &p[2], &p[0]);
      tvVec3_Cross(&f, &e1, &e2);
      tvVec3_Normalise(&f);
      for (uint32_t k = 0; k < 3; ++k) {
        float corner[3];
        MdlPlacePoint(&p[k].x, g_mdlSmoothQueue[j].matrix, corner);
        visit(corner, f);
      }
    }
  }
}

// Calls run(first, last) with the vertex indices of each occupied cell that the box of the
// point's possible matches overlaps. A match differs from the point by less than the
// distance on each axis (a float difference that rounds below it is below it), so it lies
// inside the box; rounding is monotonic, so its cell lies within the box's cells.
template <typename Run>
void MdlSmoothNeighbours(const MdlSmoothGrid& grid, const float point[3], Run&& run) {
  int64_t lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = MdlSmoothCellOf(static_cast<double>(point[k]) - static_cast<double>(kMdlSameDistance));
    hi[k] = MdlSmoothCellOf(static_cast<double>(point[k]) + static_cast<double>(kMdlSameDistance));
  }
  int64_t key[3];
  for (key[0] = lo[0]; key[0] <= hi[0]; ++key[0])
    for (key[1] = lo[1]; key[1] <= hi[1]; ++key[1])
      for (key[2] = lo[2]; key[2] <= hi[2]; ++key[2])
        for (size_t at = MdlSmoothCellHash(key) & grid.mask; grid.slots[at].first != grid.slots[at].last;
             at = (at + 1) & grid.mask) {
          const MdlSmoothCellRun& r = grid.slots[at];
          if (memcmp(r.cell, key, sizeof key) == 0) {
            run(r.first, r.last);
            break;
          }
        }
}

// Walks the normal arrays of the queued sub-meshes of entries [0, count).
template <typename Each>
void MdlSmoothEachNormal(int32_t count, Each&& each) {
  for (int32_t j = 0; j < count; ++j) {
    uint8_t* copy = g_mdlSmoothQueue[j].copy;
    const uint32_t subs = tvMdl_U16(copy, mbf::kGroupSubMeshCount);
    for (uint32_t s = 0; s < subs; ++s) {
      const uint8_t* sub = copy + mbf::kGroupBytes + s * mbf::kSubMeshBytes;
      const uint32_t normals = tvMdl_U32(sub, mbf::kSubNormals), positions = tvMdl_U32(sub, mbf::kSubPositions);
      if (!normals) continue;
      const uint32_t n = tvMdl_U16(sub, mbf::kSubVertexCount);
      for (uint32_t v = 0; v < n; ++v) each(j, copy + positions + 12 * v, copy + normals + 12 * v);
    }
  }
}

}  // namespace

int32_t tvMesh_SamePoint(const float a[3], const float ma[16], const float b[3], const float mb[16]) {
  float pa[3], pb[3];
  MdlPlacePoint(a, ma, pa);
  MdlPlacePoint(b, mb, pb);
  return MdlClose(pa, pb) ? 1 : 0;
}

void tvMesh_SmoothQueuedNormals() {
  // Every queued vertex with a normal, placed once and indexed by a grid over all three
  // axes, so that each corner meets only the vertices of the cells around it instead of all
  // of them. Each vertex still receives its sums in corner order: same result. A
  // vertex with a NaN coordinate matches nothing and is left out.
  MdlSmoothGrid grid;
  MdlSmoothEachNormal(g_mdlSmoothCount, [&](int32_t j, const uint8_t* position, uint8_t* normal) {
    float p[3];
    memcpy(p, position, 12);
    MdlSmoothVertex x;
    MdlPlacePoint(p, g_mdlSmoothQueue[j].matrix, x.placed);
    if (MdlSmoothHasNaN(x.placed)) return;
    for (int k = 0; k < 3; ++k) x.cell[k] = MdlSmoothCellOf(x.placed[k]);
    x.normal = normal;
    x.entry = j;
    grid.vertices.push_back(x);
  });
  MdlSmoothGridIndex(grid);
  // Points that coincide stay quadratic whatever the index: past the budget the remaining
  // groups keep the normals of their file, decided before any sum so none is left half
  // done.
  int32_t smoothed = g_mdlSmoothCount;
  uint64_t spent = 0;
  std::vector<uint32_t> reach;
  for (int32_t j = 0; j < g_mdlSmoothCount && smoothed == g_mdlSmoothCount; ++j) {
    // A corner is placed as its vertex is: count each vertex's candidates once.
    uint64_t tests = 0;
    const uint8_t* copy = g_mdlSmoothQueue[j].copy;
    const uint32_t subs = tvMdl_U16(copy, mbf::kGroupSubMeshCount);
    for (uint32_t s = 0; s < subs; ++s) {
      const uint8_t* sub = copy + mbf::kGroupBytes + s * mbf::kSubMeshBytes;
      if (!tvMdl_U32(sub, mbf::kSubNormals)) continue;
      const uint32_t positions = tvMdl_U32(sub, mbf::kSubPositions), tris = tvMdl_U32(sub, mbf::kSubTriangles);
      const uint32_t n = tvMdl_U16(sub, mbf::kSubVertexCount), t = tvMdl_U16(sub, mbf::kSubTriangleCount);
      reach.assign(n, 0);
      for (uint32_t v = 0; v < n; ++v) {
        float p[3], placed[3];
        memcpy(p, copy + positions + 12 * v, 12);
        MdlPlacePoint(p, g_mdlSmoothQueue[j].matrix, placed);
        if (MdlSmoothHasNaN(placed)) continue;
        MdlSmoothNeighbours(grid, placed, [&](uint32_t first, uint32_t last) { reach[v] += last - first; });
      }
      for (uint32_t c = 0; c < 3 * t; ++c) tests += reach[tvMdl_U16(copy, tris + 2 * c)];
    }
    if (spent + tests > kMdlSmoothTestBudget)
      smoothed = j;
    else
      spent += tests;
  }
  if (smoothed < g_mdlSmoothCount) {
    tvLog_Printf("MDL green smoothing: %d of %d groups built unsmoothed (over %llu vertex tests)",
                 g_mdlSmoothCount - smoothed, g_mdlSmoothCount, static_cast<unsigned long long>(kMdlSmoothTestBudget));
    for (int32_t j = smoothed; j < g_mdlSmoothCount; ++j) {
      const MdlSmoothEntry& e = g_mdlSmoothQueue[j];
      e.mesh->block[MdlGroupAt(e.mesh, e.group) + mbf::kGroupSmoothed] = 0;
    }
    std::erase_if(grid.vertices, [smoothed](const MdlSmoothVertex& x) { return x.entry >= smoothed; });
    MdlSmoothGridIndex(grid);
  }
  MdlSmoothEachNormal(smoothed, [](int32_t, const uint8_t*, uint8_t* normal) { memset(normal, 0, 12); });
  for (int32_t j = 0; j < smoothed; ++j) {
    MdlSmoothEachCorner(j, [&](const float corner[3], const Vec3& f) {
      if (MdlSmoothHasNaN(corner)) return;
      MdlSmoothNeighbours(grid, corner, [&](uint32_t first, uint32_t last) {
        for (uint32_t i = first; i < last; ++i) {
          const MdlSmoothVertex& x = grid.vertices[i];
          if (!MdlClose(x.placed, corner)) continue;
          float nv[3];
          memcpy(nv, x.normal, 12);
          nv[0] += f.x, nv[1] += f.y, nv[2] += f.z;
          memcpy(x.normal, nv, 12);
        }
      });
    });
  }
  MdlSmoothEachNormal(smoothed, [](int32_t, const uint8_t*, uint8_t* normal) {
    Vec3 nv;
    memcpy(&nv, normal, 12);
    tvVec3_Normalise(&nv);
    memcpy(normal, &nv, 12);
  });
}

void tvMesh_FinishQueued() {
  if (g_mdlSmoothCount == 0) return;
  tvMesh_SmoothQueuedNormals();
  for (int32_t j = 0; j < g_mdlSmoothCount; ++j) {
    MdlSmoothEntry& e = g_mdlSmoothQueue[j];
    // A group the pool could not serve stays without buffers (logged); the others go on.
    tvMesh_BuildBuffers(e.mesh, e.group, e.copy, 0, "green group");
    tvMem_Free(e.copy);
    e = MdlSmoothEntry{};
  }
  g_mdlSmoothCount = 0;
}

int32_t tvMesh_QueuedCount() { return g_mdlSmoothCount; }

void tvMesh_ForgetQueued(const MeshFile* mesh) {
  int32_t kept = 0;
  for (int32_t j = 0; j < g_mdlSmoothCount; ++j) {
    if (g_mdlSmoothQueue[j].mesh == mesh)
      tvMem_Free(g_mdlSmoothQueue[j].copy);
    else
      g_mdlSmoothQueue[kept++] = g_mdlSmoothQueue[j];
  }
  for (int32_t j = kept; j < g_mdlSmoothCount; ++j) g_mdlSmoothQueue[j] = MdlSmoothEntry{};
  g_mdlSmoothCount = kept;
}

// ---- compaction ----

namespace {

bool MdlNameHas(const uint8_t* text, size_t capacity, const char* part) {
  const size_t length = strnlen(reinterpret_cast<const char*>(text), capacity), want = strlen(part);
  for (size_t i = 0; i + want <= length; ++i)
    if (memcmp(text + i, part, want) == 0) return true;
  return false;
}

bool MdlIsGreen(const uint8_t* group) {
  const uint8_t* name = group + mbf::kGroupMaterialName;
  return memcmp(name, "Green", 6) == 0;
}

}  // namespace

MeshFile* tvMeshFile_Compact(MeshFile* mesh, const float matrix[16], const char* name) {
  if (!mesh) return nullptr;
  if (!name) name = "";
  uint8_t* old = mesh->block;
  const uint32_t groups = old[mbf::kMeshGroupCount];
  const uint32_t targets = static_cast<uint32_t>(MdlMorphTargets(old));
  const uint32_t subs = MdlSubMeshTotal(old);
  const uint32_t groupAt = tvMdl_U32(old, mbf::kMeshGroupRef);
  const uint64_t size = mbf::kMeshHeaderBytes + uint64_t{groups} * mbf::kGroupBytes +
                        uint64_t{subs} * (mbf::kSubMeshBytes + kMdlBufferBytes) + uint64_t{targets} * mbf::kMorphNameBytes;
  auto* block = static_cast<uint8_t*>(MdlBuildAlloc(size + 4));
  if (!block) {
    tvLog_Printf("MDL %s: no memory to compact", name);
    tvMeshFile_Free(mesh);
    return nullptr;
  }
  memset(block, 0, size + 4);
  memcpy(block, old, mbf::kMeshHeaderBytes);
  tvMdl_SetU32(block, mbf::kMeshGroupRef, groups ? mbf::kMeshHeaderBytes : 0);
  uint32_t place = mbf::kMeshHeaderBytes + groups * mbf::kGroupBytes;
  for (uint32_t g = 0; g < groups; ++g) {
    uint8_t* group = block + mbf::kMeshHeaderBytes + g * mbf::kGroupBytes;
    memcpy(group, old + groupAt + g * mbf::kGroupBytes, mbf::kGroupBytes);
    const uint32_t count = tvMdl_U16(group, mbf::kGroupSubMeshCount);
    const uint32_t from = tvMdl_U32(group, mbf::kGroupSubMeshRef);
    tvMdl_SetU32(group, mbf::kGroupSubMeshRef, count ? place : 0);
    for (uint32_t s = 0; s < count; ++s) {
      uint8_t* sub = block + place + s * mbf::kSubMeshBytes;
      memcpy(sub, old + from + s * mbf::kSubMeshBytes, mbf::kSubMeshBytes);
      // The arrays stay behind in the read block: only the buffers keep the geometry.
      for (uint32_t at = mbf::kSubBufferRef; at <= mbf::kSubColours; at += 8) tvMdl_SetU32(sub, at, 0);
      tvMdl_SetU32(sub, mbf::kSubFormat, 0);
    }
    place += count * mbf::kSubMeshBytes;
  }
  if (targets) memcpy(block + place, old + tvMdl_U32(old, mbf::kMeshMorphNameRef), targets * mbf::kMorphNameBytes);
  tvMdl_SetU32(block, mbf::kMeshMorphNameRef, targets ? place : 0);
  place += targets * mbf::kMorphNameBytes;
  mesh->block = block;
  mesh->size = static_cast<uint32_t>(size);
  bool ok = true;
  for (uint32_t g = 0; ok && g < groups && tvMdlSettings.drawableBuffers != 0.0f; ++g) {
    uint8_t* group = block + mbf::kMeshHeaderBytes + g * mbf::kGroupBytes;
    for (uint32_t u = 0; u < mbf::kTextureSlots; ++u) {
      if (!MdlNameHas(group + u * mbf::kTextureNameBytes, mbf::kTextureNameBytes, "waterwaves_r")) continue;
      const uint32_t at = mbf::kGroupTextureUnits + 4 * u + 2;
      const uint16_t flags = static_cast<uint16_t>(tvMdl_U16(group, at) | mbf::kUnitClampS | mbf::kUnitClampT);
      memcpy(group + at, &flags, 2);
    }
    const uint32_t source = groupAt + g * mbf::kGroupBytes;
    if (MdlIsGreen(group) && tvMdlSettings.smoothingOff == 0.0f) {
      if (tvMesh_QueueSmoothing(mesh, g, old, source, matrix)) {
        group[mbf::kGroupSmoothed] = 1;
        continue;
      }
      tvLog_Printf("MDL %s: green group %u built unsmoothed (queue of %d full or no memory)", name, g,
                   kMeshSmoothQueueMax);
    }
    ok = tvMesh_BuildBuffers(mesh, g, old, source, name);
  }
  tvMem_Free(old);
  if (!ok) {
    tvMeshFile_Free(mesh);
    return nullptr;
  }
  return mesh;
}
