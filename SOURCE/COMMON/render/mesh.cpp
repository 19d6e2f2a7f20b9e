/*
 * Manages the life of dynamic mesh buffers: sizing, graphics objects, upload, drawing and release.
 * A resize drops the old arrays, picks the vertex format from the record's material, allocates
 * zeroed arrays and creates the graphics objects; an upload then sends the data, and a draw goes
 * through the render cache's commit with a temporary issue callback. Mesh records own their arrays
 * while emitter records borrow theirs, so each release path has to tell the two apart.
 */
#include "render/mesh.h"

#include "engine/frame.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "render/commit.h"
#include "render/particles.h"

#include <cstring>

MeshBuffer* tvObj_MeshBuffer(GuiObject* record) {
  return reinterpret_cast<MeshBuffer*>(tvGui_Bytes(record) + objfield::kMeshBuffer);
}

namespace {
// The draw block of the record's material object, null when it has none usable.
const uint8_t* MeshMaterialBlock(GuiObject* record) {
  if (!tvGui_Bytes(record)[objfield::kMeshUseMaterial]) return nullptr;
  int32_t id = tvObj_Field<int32_t>(record, objfield::kMeshMaterial);
  if (id < 0 || id >= tvGui_IdLimit()) return nullptr;
  GuiObject* m = tvGui_Object(id);
  // The object's type must be large enough to hold the draw block up to 84 material bytes, because
  // the format choice reads that far without checks of its own.
  if (!m || tvGui_TypeSize(m->type) < kMaterialDrawBlock + kDrawBlockMaterialBytes + 84) return nullptr;
  return tvGui_Bytes(m) + kMaterialDrawBlock;
}

// Called back during the commit, with the buffer that tvMesh_Draw registered as user data.
void MeshDrawIssue(void* user) { tvGpu_DrawMeshBuffers(static_cast<MeshBuffer*>(user)); }

// An emitter's arrays are not its own, so they are only forgotten; freeing them here would pull
// them from under their other users. Any other type is taken to be a mesh record.
void MeshRecordFreeArrays(GuiObject* record) {
  if (record->type == kObjEmitter) tvMesh_ForgetArrays(tvEmitter_MeshBuffer(record));
  else tvMesh_FreeArrays(tvObj_MeshBuffer(record));
}

// A freed or reloaded mesh object gives its arrays back: installed before any is allocated.
void MeshInstallHooks() { tvObj_SetMeshHooks({MeshRecordFreeArrays, tvGui_ReleaseMeshBuffers}); }
}  // namespace

void tvMesh_Init() { MeshInstallHooks(); }

int32_t tvMesh_FormatForMaterial(const uint8_t* drawBlock) {
  const uint8_t* m = drawBlock + kDrawBlockMaterialBytes;
  int32_t flags = kVtxPosition;
  if (m[10]) flags |= kVtxColour;
  if (m[20] || m[4]) flags |= kVtxNormal;
  if (m[7]) flags |= kVtxNormal | kVtxTangents;
  // Texture sets: each enabled map needs the sets up to the one it samples.
  int32_t n = m[0] ? m[14] + 1 : 0;
  static constexpr uint8_t kPairs[][2] = {{9, 12}, {8, 16}, {2, 13}, {7, 17}, {6, 18}, {39, 32}, {38, 35}};
  // Each pair is an enable byte and the byte holding the texture set that map samples. If m[0] is
  // on with set 0, n starts at 1; if m[9] is then on with m[12] = 2, n becomes 3 and sets 1 to 3
  // are requested.
  for (const auto& p : kPairs)
    if (m[p[0]] && n <= m[p[1]]) n = m[p[1]] + 1;
  static constexpr int32_t kSets[5] = {0, kVtxTex1, kVtxTex1 | kVtxTex2, kVtxTex1 | kVtxTex2 | kVtxTex3,
                                       kVtxTex1 | kVtxTex2 | kVtxTex3 | kVtxTex4};
  if (n >= 1 && n <= 4) flags |= kSets[n];
  return flags;
}

// Old objects are released first, or their handles would be lost when gl is overwritten. If the
// handle block can't be allocated, gl stays null and tvMesh_Draw skips the buffer.
void tvMesh_AllocBuffers(MeshBuffer* b) {
  MeshInstallHooks();
  tvMesh_ReleaseBuffers(b);
  auto* gl = static_cast<MeshGlHandles*>(tvMem_Alloc(tvMem_MainPool(), sizeof(MeshGlHandles)));
  if (!gl) return;
  *gl = MeshGlHandles{};
  b->gl = gl;
  tvGpu_CreateMeshBuffers(b);
  b->sized = 0;
}

void tvMesh_ReleaseBuffers(MeshBuffer* b) {
  if (!b->gl) return;
  // The graphics objects must go before the block that holds their handles is freed.
  tvGpu_DeleteMeshBuffers(b);
  tvMem_Free(b->gl);
  b->gl = nullptr;
}

void tvMesh_FreeArrays(MeshBuffer* b) {
  tvMesh_ReleaseBuffers(b);
  tvMem_Free(b->vertices);
  tvMem_Free(b->indices);
  b->vertices = nullptr;
  b->indices = nullptr;
  b->vertexCount = b->indexCount = 0;
}

void tvMesh_ForgetArrays(MeshBuffer* b) {
  tvMesh_ReleaseBuffers(b);
  b->vertices = nullptr;
  b->indices = nullptr;
  b->vertexCount = b->indexCount = 0;
}

void tvMesh_Resize(GuiObject* record, int32_t vertexCount, int32_t indexCount, int32_t keep) {
  MeshInstallHooks();
  MeshBuffer* b = tvObj_MeshBuffer(record);
  // With keep set, an unchanged size preserves the contents, and also the format, even if the
  // material now asks for another.
  if (keep && vertexCount == b->vertexCount && indexCount == b->indexCount) return;
  tvMesh_FreeArrays(b);
  const uint8_t* material = MeshMaterialBlock(record);
  int32_t stride = tvMeshBuf_SetFormat(b, material ? tvMesh_FormatForMaterial(material) : kMeshDefaultFormat);
  tvObj_SetField<int32_t>(record, objfield::kMeshStride, stride);
  // The old arrays are already gone here, so counts outside the limits leave an empty mesh rather
  // than the previous one.
  if (vertexCount < 0 || vertexCount > kMeshMaxVertices || indexCount < 0 || indexCount > kMeshMaxIndices) return;
  if (vertexCount > 0) {
    uint32_t bytes = static_cast<uint32_t>(vertexCount) * static_cast<uint32_t>(stride);
    b->vertices = tvMem_Alloc(tvMem_MainPool(), bytes);
    if (b->vertices) memset(b->vertices, 0, bytes);
  }
  if (indexCount > 0) {
    b->indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(indexCount) * 2));
    if (b->indices) memset(b->indices, 0, static_cast<size_t>(indexCount) * 2);
  }
  // A pool that ran dry leaves an empty mesh, never counts without arrays.
  if ((vertexCount > 0 && !b->vertices) || (indexCount > 0 && !b->indices)) {
    tvMesh_FreeArrays(b);
    return;
  }
  b->vertexCount = vertexCount;
  b->indexCount = indexCount;
  b->sharedQuadIndices = 0;
  // Marks both arrays as not yet uploaded, so the next tvMesh_QueueUpload sends them.
  b->indicesCurrent = b->verticesCurrent = 0;
  if (vertexCount || indexCount) tvMesh_AllocBuffers(b);
}

void tvMesh_QueueUpload(MeshBuffer* b) {
  tvGpu_UploadMeshBuffers(b);
  b->indicesCurrent = b->verticesCurrent = 1;
  tvFrame_RequestRedraw();
}

int32_t tvMesh_Draw(MeshBuffer* b) {
  if (!b->gl || b->vertexCount <= 0 || b->firstIndex == b->endIndex) return 0;
  if (!tvMeshBuf_Drawable(b, "draw")) return 0;
  DrawIssueFn previous;
  void* previousUser;
  tvRender_GetDrawIssue(&previous, &previousUser);
  // The issue callback is shared render state, so the previous one is saved and put back after the
  // commit; otherwise later draws would issue this mesh.
  tvRender_SetDrawIssue(MeshDrawIssue, b);
  tvRender_CommitDraw(1);
  tvRender_SetDrawIssue(previous, previousUser);
  return 1;
}

void tvGui_ReleaseMeshBuffers() {
  const GuiDefinition* g = tvGuiDefinition;
  // Ids run over the defined objects and then the instance slots. Without a definition or an
  // object table the count is 0 and nothing is touched; empty slots are skipped.
  int32_t n = g && tvObjectTable ? g->objectCount + g->instanceSlots : 0;
  for (int32_t id = 0; id < n; ++id) {
    GuiObject* o = tvObjectTable[id];
    if (o && (o->type == kObjMesh || o->type == kObjEmitter)) MeshRecordFreeArrays(o);
  }
}
