/*
 * Derives interleaved vertex layouts from format flags, checks buffer records before they are
 * drawn and passes buffer work on to the GL layer. One walk over a table gives the offsets and the
 * stride. Setting a format copies both into a record, and the drawable check repeats the walk to
 * see that the record's stride still covers its flags. The GL calls hand the record on together
 * with the one global device.
 */
#include "render/meshbuf.h"

#include "engine/log.h"
#include "render/gl.h"

#include <utility>

namespace {
struct MeshFlagBytes {
  int32_t flag;
  // Start of a run of consecutive MeshVertexAttr values: kVtxTangents covers tangent and
  // bitangent, kVtxBones the weights and the bone indices.
  MeshVertexAttr first;
  int16_t bytes;  // of each of its attributes
  int16_t attributes;
};
// Vertex order of the flags' attributes and their sizes.
constexpr MeshFlagBytes kMeshFlagBytes[] = {
    {kVtxPosition, kVtxAttrPosition, 12, 1}, {kVtxColour, kVtxAttrColour, 4, 1},   {kVtxNormal, kVtxAttrNormal, 12, 1},
    {kVtxTangents, kVtxAttrTangent, 12, 2},  {kVtxTex1, kVtxAttrTex1, 8, 1},       {kVtxTex2, kVtxAttrTex2, 8, 1},
    {kVtxTex3, kVtxAttrTex3, 8, 1},          {kVtxTex4, kVtxAttrTex4, 8, 1},       {kVtxVColour, kVtxAttrVColour, 16, 1},
    {kVtxBones, kVtxAttrWeights, 16, 2},
};
// The record's slots of the attributes a GUI mesh can have.
constexpr std::pair<int32_t, MeshVertexAttr> kMeshRecordSlots[] = {
    {kMeshAttrPosition, kVtxAttrPosition}, {kMeshAttrNormal, kVtxAttrNormal}, {kMeshAttrTangents, kVtxAttrTangent},
    {kMeshAttrTex1, kVtxAttrTex1},         {kMeshAttrTex2, kVtxAttrTex2},     {kMeshAttrTex3, kVtxAttrTex3},
    {kMeshAttrTex4, kVtxAttrTex4},         {kMeshAttrColour, kVtxAttrColour},
};
}  // namespace

// Adds up the sizes in table order, so the order of the rows is the vertex order. Flags 0x111 give
// position at 0, colour at 12, texture set 1 at 16 and a stride of 24. Flags 0 leave each offset
// at -1 and the stride at 0.
MeshVertexLayout tvMesh_VertexLayout(int32_t flags) {
  MeshVertexLayout layout;
  for (int16_t& o : layout.offset) o = -1;
  int32_t stride = 0;
  for (const MeshFlagBytes& f : kMeshFlagBytes) {
    if (!(flags & f.flag)) continue;
    for (int32_t a = 0; a < f.attributes; ++a) {
      layout.offset[f.first + a] = static_cast<int16_t>(stride);
      stride += f.bytes;
    }
  }
  layout.stride = stride;
  return layout;
}

int32_t tvMesh_VertexStride(int32_t flags) { return tvMesh_VertexLayout(flags).stride; }

int32_t tvMeshBuf_SetFormat(MeshBuffer* buffer, int32_t flags) {
  const MeshVertexLayout layout = tvMesh_VertexLayout(flags);
  // Slots 3 and 9 have no pair in kMeshRecordSlots, so only this clearing sets them to -1.
  for (int16_t& o : buffer->attribOffset) o = -1;
  for (const auto& [slot, attr] : kMeshRecordSlots) buffer->attribOffset[slot] = layout.offset[attr];
  buffer->flags = flags;
  buffer->stride = layout.stride;
  return layout.stride;
}

bool tvMeshBuf_Drawable(const MeshBuffer* b, const char* what) {
  const char* fault = nullptr;
  // A model's buffers live in GL once uploaded: no arrays, and up to a triangle per three
  // 16-bit indices.
  const bool resident = b->gl && b->sized && b->verticesCurrent && b->indicesCurrent;
  // 196,608 indices for a resident buffer, 65,536 for one that still sends its arrays.
  const int32_t maxIndices = resident ? 3 * kMeshMaxVertices : kMeshMaxIndices;
  // The first test that fails names the fault. The stride may be larger than the flags need, since
  // model buffers append morph deltas, but never smaller, and the 12 bytes of the position must
  // end inside it.
  if (b->vertexCount < 0 || b->vertexCount > kMeshMaxVertices || b->indexCount < 0 || b->indexCount > maxIndices)
    fault = "counts outside their limits";
  else if (!resident &&
           ((b->vertexCount > 0 && !b->vertices) || (b->indexCount > 0 && !b->indices && !b->sharedQuadIndices)))
    fault = "counts without arrays";
  else if (b->stride <= 0 || b->stride > 256 || b->attribOffset[kMeshAttrPosition] < 0 ||
           b->attribOffset[kMeshAttrPosition] + 12 > b->stride || tvMesh_VertexStride(b->flags) > b->stride)
    fault = "vertex format without a position inside its stride";
  else if (b->firstIndex < 0 || b->endIndex < b->firstIndex)
    fault = "draw range reversed or negative";
  if (!fault) return true;
  // The same record fails every frame: one line until it changes.
  static const MeshBuffer* s_lastBad = nullptr;
  static int32_t s_lastFirst = 0, s_lastEnd = 0, s_lastVertices = 0;
  if (s_lastBad != b || s_lastFirst != b->firstIndex || s_lastEnd != b->endIndex || s_lastVertices != b->vertexCount) {
    tvLog_Printf("Mesh %s skipped: %s (vertices %d, indices %d, range %d..%d)", what ? what : "buffer", fault,
                 b->vertexCount, b->indexCount, b->firstIndex, b->endIndex);
    s_lastBad = b, s_lastFirst = b->firstIndex, s_lastEnd = b->endIndex, s_lastVertices = b->vertexCount;
  }
  return false;
}

void tvGpu_SharedQuadIndices() {
  if (!tvGL_QuadIndexBuffer()) tvGL_CreateQuadIndexBuffer(&tvGlDevice);
}

void tvGpu_CreateMeshBuffers(MeshBuffer* buffer) { tvGL_CreateMeshBuffers(&tvGlDevice, buffer); }
void tvGpu_UploadMeshBuffers(MeshBuffer* buffer) { tvGL_UploadMesh(&tvGlDevice, buffer); }
void tvGpu_DrawMeshBuffers(MeshBuffer* buffer) { tvGL_DrawMesh(&tvGlDevice, buffer); }
void tvGpu_DeleteMeshBuffers(MeshBuffer* buffer) { tvGL_ReleaseMeshBuffers(&tvGlDevice, buffer); }
