#pragma once
#include <cstddef>
#include <cstdint>

// Drawable-mesh buffers: one interleaved vertex array and a 16-bit index array with the
// GL objects that hold them. The same record carries the GUI's dynamic meshes (it lies
// at +96 of a type-11 object), the model sub-meshes and the terrain detail. Main thread.

// GL objects of one buffer (main-pool block owned by the record).
struct MeshGlHandles {
  uint32_t vao, indexBuffer, vertexBuffer;
  int32_t uploadedIndexCount;  // index count of the last upload: draws clamp to it
};

// Vertex format flags: one word kept by model sub-meshes, mesh buffers and the shader key
// (key bits 32-43). A flag's attributes lie in a vertex in the order of MeshVertexAttr.
enum : int32_t {
  kVtxPosition = 0x1, kVtxNormal = 0x2, kVtxTangents = 0x4, kVtxVColour = 0x8, kVtxTex1 = 0x10,
  kVtxTex2 = 0x20, kVtxTex3 = 0x40, kVtxTex4 = 0x80, kVtxColour = 0x100, kVtxBones = 0x200,
};

// Attributes in vertex order: position (3 floats), packed colour (32 bits), normal (3
// floats), tangent and bitangent (3 floats each), texture sets 1-4 (2 floats each), colour
// (4 floats in 0..1), bone weights and bone indices (4 floats each).
// Bone matrices the vertex shader holds (MeshX); built bone indices stay below it.
constexpr int32_t kVtxBonePalette = 12;

enum MeshVertexAttr : int32_t {
  kVtxAttrPosition, kVtxAttrColour, kVtxAttrNormal, kVtxAttrTangent, kVtxAttrBitangent, kVtxAttrTex1,
  kVtxAttrTex2, kVtxAttrTex3, kVtxAttrTex4, kVtxAttrVColour, kVtxAttrWeights, kVtxAttrBoneIndices, kVtxAttrCount,
};
struct MeshVertexLayout {
  int16_t offset[kVtxAttrCount];  // bytes into a vertex, -1 when the format lacks it
  int32_t stride;                 // bytes of the flagged attributes
};
// The one layout rule of every vertex format: mesh builder, model buffers and the GL core.
MeshVertexLayout tvMesh_VertexLayout(int32_t flags);
int32_t tvMesh_VertexStride(int32_t flags);

// Attribute slots of MeshBuffer::attribOffset (byte offset in a vertex, -1 absent).
enum : int32_t {
  kMeshAttrPosition = 0, kMeshAttrNormal = 1, kMeshAttrTangents = 2, kMeshAttrTex1 = 4, kMeshAttrTex2 = 5,
  kMeshAttrTex3 = 6, kMeshAttrTex4 = 7, kMeshAttrColour = 8, kMeshAttrSlots = 10,
};

// 88 bytes, byte-exact: the pointer words are 8 bytes wide in the record.
struct MeshBuffer {
  uint8_t indicesCurrent;     // 0: the next upload sends the index array
  uint8_t verticesCurrent;    // 0: the next upload sends the vertex array
  uint8_t sharedQuadIndices;  // draws with the shared quad index buffer, sends no indices
  uint8_t sized;              // GL buffers have their size: uploads overwrite in place
  int32_t usage;              // model builder's usage word; 0 for dynamic meshes
  int32_t vertexCount, indexCount;
  int32_t firstIndex, endIndex;  // draw range, end exclusive
  int32_t reserved24[2];
  int32_t flags;   // vertex format (kVtx* above)
  int32_t stride;  // bytes; model buffers add 12 per morph delta after the attributes
  int16_t attribOffset[kMeshAttrSlots];
  int32_t reserved60;
  uint16_t* indices;  // indexCount x u16, main pool
  void* vertices;     // vertexCount x stride bytes, main pool
  MeshGlHandles* gl;  // null while the record has no GL objects
};
static_assert(sizeof(MeshBuffer) == 88);
static_assert(offsetof(MeshBuffer, vertexCount) == 8 && offsetof(MeshBuffer, firstIndex) == 16);
static_assert(offsetof(MeshBuffer, flags) == 32 && offsetof(MeshBuffer, attribOffset) == 40);
static_assert(offsetof(MeshBuffer, indices) == 64 && offsetof(MeshBuffer, vertices) == 72);
static_assert(offsetof(MeshBuffer, gl) == 80);

// Most vertices and indices of one buffer (indices are 16-bit).
constexpr int32_t kMeshMaxVertices = 65536;
constexpr int32_t kMeshMaxIndices = 65536;

// Stores the format's attribute offsets (tvMesh_VertexLayout) into attribOffset, with the
// flags and the stride; returns the stride.
int32_t tvMeshBuf_SetFormat(MeshBuffer* buffer, int32_t flags);
// True when counts, arrays, stride and draw range can be drawn; otherwise logs one line
// naming the fault (what) and returns false.
bool tvMeshBuf_Drawable(const MeshBuffer* buffer, const char* what);

// Entry points of the GL buffer service.
// Builds the shared quad index buffer once (1,024 quads).
void tvGpu_SharedQuadIndices();
// GL objects and attribute set-up from the record's format, stride and offsets.
void tvGpu_CreateMeshBuffers(MeshBuffer* buffer);
// Sends the arrays whose current byte is 0 (indices past the vertices become 0 first).
void tvGpu_UploadMeshBuffers(MeshBuffer* buffer);
// Draws the range as 16-bit indexed triangles, clamped to the uploaded index count.
void tvGpu_DrawMeshBuffers(MeshBuffer* buffer);
// Deletes the GL objects and clears their ids (the handle block stays).
void tvGpu_DeleteMeshBuffers(MeshBuffer* buffer);
