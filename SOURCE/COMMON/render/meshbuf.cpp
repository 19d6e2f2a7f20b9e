#include "render/meshbuf.h"

#include "engine/log.h"
#include "render/gl.h"

namespace {
struct MeshAttrLayout {
  int32_t flag, slot, bytes;
};
// Vertex order of the attributes and their sizes.
constexpr MeshAttrLayout kMeshAttrLayout[] = {
    {kVtxPosition, kMeshAttrPosition, 12}, {kVtxColour, kMeshAttrColour, 4}, {kVtxNormal, kMeshAttrNormal, 12},
    {kVtxTangents, kMeshAttrTangents, 24}, {kVtxTex1, kMeshAttrTex1, 8},     {kVtxTex2, kMeshAttrTex2, 8},
    {kVtxTex3, kMeshAttrTex3, 8},          {kVtxTex4, kMeshAttrTex4, 8},
};
}  // namespace

int32_t tvMeshBuf_SetFormat(MeshBuffer* buffer, int32_t flags) {
  for (int16_t& o : buffer->attribOffset) o = -1;
  int32_t stride = 0;
  for (const MeshAttrLayout& a : kMeshAttrLayout)
    if (flags & a.flag) {
      buffer->attribOffset[a.slot] = static_cast<int16_t>(stride);
      stride += a.bytes;
    }
  buffer->flags = flags;
  buffer->stride = stride;
  return stride;
}

bool tvMeshBuf_Drawable(const MeshBuffer* b, const char* what) {
  const char* fault = nullptr;
  if (b->vertexCount < 0 || b->vertexCount > kMeshMaxVertices || b->indexCount < 0 ||
      b->indexCount > kMeshMaxIndices)
    fault = "counts outside 0..65536";
  else if ((b->vertexCount > 0 && !b->vertices) || (b->indexCount > 0 && !b->indices && !b->sharedQuadIndices))
    fault = "counts without arrays";
  else if (b->stride <= 0 || b->stride > 256 || b->attribOffset[kMeshAttrPosition] < 0 ||
           b->attribOffset[kMeshAttrPosition] + 12 > b->stride)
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
