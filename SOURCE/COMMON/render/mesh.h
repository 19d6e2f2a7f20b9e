#pragma once
#include <cstdint>

#include "render/meshbuf.h"

struct GuiObject;

// Dynamic meshes (objects of type 11): handlers fill an interleaved vertex array and a
// 16-bit index array, commit them, and the render cache draws an index range of them.
// The buffer services below also serve the model builder and the terrain detail.
// Main thread only.

// The mesh buffer inside a type-11 record (no type check).
MeshBuffer* tvObj_MeshBuffer(GuiObject* record);

// Format of a mesh without a material: position, colour, texture coordinates 1.
constexpr int32_t kMeshDefaultFormat = kVtxPosition | kVtxColour | kVtxTex1;
// Material bytes inside a render-state draw block (after 8 texture units and 24 floats).
constexpr int32_t kDrawBlockMaterialBytes = 128;
// A material object's draw block starts at this record offset; the record must reach
// past its material bytes.
constexpr int32_t kMaterialDrawBlock = 56;

// Built-ins: each checks that mesh is of type 11 and reports RuntimeError 35 (vertex or
// slot out of range), 36, 38 or 43 as documented; a failed check changes nothing.
void tvObj_MeshSetSize(int32_t mesh, int32_t vertexCount, int32_t indexCount);
void tvObj_MeshSetU(int32_t mesh, int32_t vertex, float u);
void tvObj_MeshSetV(int32_t mesh, int32_t vertex, float v);
void tvObj_MeshSetColour(int32_t mesh, int32_t vertex, uint32_t colour);
void tvObj_MeshSetAlpha(int32_t mesh, int32_t vertex, int32_t alpha);
void tvObj_MeshSetPos(int32_t mesh, int32_t vertex, float x, float y, float z);
void tvObj_MeshSetPosColourUV(int32_t mesh, int32_t vertex, float x, float y, float z, uint32_t colour, float u,
                              float v);
void tvObj_MeshSetVertex(int32_t mesh, int32_t vertex, float u, float v, float x, float y, float z, uint32_t colour);
// Six words: u, v, x, y, z and the packed colour; attributes the format lacks stay 0.
struct MeshVertexWords {
  float u, v, x, y, z;
  uint32_t colour;
};
void tvObj_MeshGetVertex(MeshVertexWords* out, int32_t mesh, int32_t vertex);
void tvObj_MeshSetIndex(int32_t mesh, int32_t slot, int32_t vertex);
// first == end stores an empty range unchecked; else 35 (first), 36 (end), 38 (first > end).
void tvObj_MeshSetRange(int32_t mesh, int32_t first, int32_t end);
void tvObj_MeshSetTexture(int32_t mesh, int32_t textureId);
// Sends both arrays to the graphics library.
void tvObj_MeshCommit(int32_t mesh);

// Buffer services (no checks beyond what keeps memory safe).
// New zero-filled arrays of the format the record's material asks for; keep = 1 returns
// at once when both counts are unchanged. The draw range is left as it is.
void tvMesh_Resize(GuiObject* record, int32_t vertexCount, int32_t indexCount, int32_t keep);
void tvMesh_AllocBuffers(MeshBuffer* buffer);
void tvMesh_ReleaseBuffers(MeshBuffer* buffer);
// Frees the GL objects and both arrays and zeroes the counts (an instance being freed).
void tvMesh_FreeArrays(MeshBuffer* buffer);
// A buffer whose arrays are not its own (an emitter's quads in the shared quad array):
// frees its GL objects and forgets the arrays and counts.
void tvMesh_ForgetArrays(MeshBuffer* buffer);
// Uploads the arrays not marked current, marks both current and requests a redraw.
void tvMesh_QueueUpload(MeshBuffer* buffer);
// Commits the render state and draws the range; 0 (nothing drawn) without GL objects,
// vertices or range, or when the record fails its checks (logged).
int32_t tvMesh_Draw(MeshBuffer* buffer);
// Vertex format flags a material's draw block asks for.
int32_t tvMesh_FormatForMaterial(const uint8_t* drawBlock);
void tvMesh_Init();
// Releases the dynamic meshes' vertex and index blocks, and the emitters' GL objects,
// before a GUI reload.
void tvGui_ReleaseMeshBuffers();
