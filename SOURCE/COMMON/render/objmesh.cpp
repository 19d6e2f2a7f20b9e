/*
 * Edits the mesh of a type-11 object by its id: size, vertices, indices, draw range and texture.
 * Each call looks the buffer up again and checks its arguments before it changes the mesh. Vertex
 * and index numbers are tested against the buffer's counts, so the size has to cover them before
 * they are written. The setters write to main memory only; tvObj_MeshCommit marks both arrays as
 * stale and queues the upload.
 */
#include "gui/check.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/objrecord.h"

#include <cstring>

namespace {
// The buffer of a type-11 object; null (reported) for any other.
MeshBuffer* ObjMeshChecked(int32_t mesh) {
  if (!tvObj_CheckType(mesh, kObjMesh)) return nullptr;
  return tvObj_MeshBuffer(tvGui_Object(mesh));
}

// The bytes of one vertex; null with RuntimeError 35 for a vertex outside the mesh.
uint8_t* ObjMeshVertex(MeshBuffer* b, int32_t vertex) {
  // The unsigned compare catches negative numbers too: -1 becomes 4,294,967,295, beyond the
  // largest vertex count allowed.
  if (static_cast<uint32_t>(vertex) >= static_cast<uint32_t>(b->vertexCount) || !b->vertices) {
    tvCheck_Raise(RuntimeError::BadValue);
    return nullptr;
  }
  return static_cast<uint8_t*>(b->vertices) + static_cast<size_t>(vertex) * static_cast<size_t>(b->stride);
}

// Writes n floats at an attribute; an attribute the format lacks takes nothing.
void ObjMeshPut(const MeshBuffer* b, uint8_t* v, int32_t slot, int32_t first, const float* values, int32_t n) {
  if (b->attribOffset[slot] < 0) return;
  // first counts floats, not bytes: the second texture coordinate has first 1 and lands 4 bytes
  // after the attribute's offset.
  memcpy(v + b->attribOffset[slot] + 4 * first, values, sizeof(float) * static_cast<size_t>(n));
}
// Stores the word as the caller packed it, without swapping channels.
void ObjMeshPutColour(const MeshBuffer* b, uint8_t* v, uint32_t colour) {
  if (b->attribOffset[kMeshAttrColour] >= 0) memcpy(v + b->attribOffset[kMeshAttrColour], &colour, 4);
}
}  // namespace

void tvObj_MeshSetSize(int32_t mesh, int32_t vertexCount, int32_t indexCount) {
  if (!ObjMeshChecked(mesh)) return;
  // Negative counts fail as well, being huge when unsigned. 65,536 itself passes, because 16-bit
  // indices reach vertex 65,535.
  if (static_cast<uint32_t>(vertexCount) > static_cast<uint32_t>(kMeshMaxVertices))
    return tvCheck_Raise(RuntimeError::BadValue);
  // The error tells which argument was wrong: BadValue for the second, BadThird for the third, as
  // in tvObj_MeshSetRange.
  if (static_cast<uint32_t>(indexCount) > static_cast<uint32_t>(kMeshMaxIndices))
    return tvCheck_Raise(RuntimeError::BadThird);
  tvMesh_Resize(tvGui_Object(mesh), vertexCount, indexCount, 0);
}

// A null b must not reach ObjMeshVertex, which reads its counts, so the condition turns it into a
// null vertex and nothing is written. The other vertex setters use the same pattern.
void tvObj_MeshSetU(int32_t mesh, int32_t vertex, float u) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr) ObjMeshPut(b, v, kMeshAttrTex1, 0, &u, 1);
}

void tvObj_MeshSetV(int32_t mesh, int32_t vertex, float value) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr) ObjMeshPut(b, v, kMeshAttrTex1, 1, &value, 1);
}

void tvObj_MeshSetColour(int32_t mesh, int32_t vertex, uint32_t colour) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr) ObjMeshPutColour(b, v, colour);
}

// Changes one byte and keeps the other three channels; in little-endian memory the highest byte of
// the word is at +3. The cast keeps the low 8 bits, so 256 stores 0 and -1 stores 255.
void tvObj_MeshSetAlpha(int32_t mesh, int32_t vertex, int32_t alpha) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr;
  // The highest byte of the packed colour.
  if (v && b->attribOffset[kMeshAttrColour] >= 0) v[b->attribOffset[kMeshAttrColour] + 3] = static_cast<uint8_t>(alpha);
}

void tvObj_MeshSetPos(int32_t mesh, int32_t vertex, float x, float y, float z) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  const float p[3] = {x, y, z};
  if (uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr) ObjMeshPut(b, v, kMeshAttrPosition, 0, p, 3);
}

// The same write as tvObj_MeshSetVertex, with the position ahead of the texture coordinates in the
// arguments.
void tvObj_MeshSetPosColourUV(int32_t mesh, int32_t vertex, float x, float y, float z, uint32_t colour, float u,
                              float value) {
  tvObj_MeshSetVertex(mesh, vertex, u, value, x, y, z, colour);
}

void tvObj_MeshSetVertex(int32_t mesh, int32_t vertex, float u, float value, float x, float y, float z,
                         uint32_t colour) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr;
  // One lookup serves all three writes, and a failed one returns before the first, so no vertex is
  // left half changed.
  if (!v) return;
  const float p[3] = {x, y, z}, uv[2] = {u, value};
  ObjMeshPut(b, v, kMeshAttrPosition, 0, p, 3);
  ObjMeshPutColour(b, v, colour);
  ObjMeshPut(b, v, kMeshAttrTex1, 0, uv, 2);
}

// out is cleared before the checks, so a wrong object, a bad vertex or an attribute that the
// format lacks reads as zeros.
void tvObj_MeshGetVertex(MeshVertexWords* out, int32_t mesh, int32_t vertex) {
  *out = MeshVertexWords{};
  MeshBuffer* b = ObjMeshChecked(mesh);
  const uint8_t* v = b ? ObjMeshVertex(b, vertex) : nullptr;
  if (!v) return;
  const int16_t* off = b->attribOffset;
  // Each copy fills neighbouring members in one go, 8 bytes from u and 12 from x, so it relies on
  // their order in MeshVertexWords.
  if (off[kMeshAttrTex1] >= 0) memcpy(&out->u, v + off[kMeshAttrTex1], 8);
  if (off[kMeshAttrPosition] >= 0) memcpy(&out->x, v + off[kMeshAttrPosition], 12);
  if (off[kMeshAttrColour] >= 0) memcpy(&out->colour, v + off[kMeshAttrColour], 4);
}

void tvObj_MeshSetIndex(int32_t mesh, int32_t slot, int32_t vertex) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (!b) return;
  if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(b->indexCount) || !b->indices)
    return tvCheck_Raise(RuntimeError::BadValue);
  if (static_cast<uint32_t>(vertex) >= static_cast<uint32_t>(b->vertexCount))
    return tvCheck_Raise(RuntimeError::MeshIndexBeyondVertices);
  // The cast loses nothing: vertex is below vertexCount, which is at most 65,536.
  b->indices[slot] = static_cast<uint16_t>(vertex);
}

void tvObj_MeshSetRange(int32_t mesh, int32_t first, int32_t end) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (!b) return;
  // Equal bounds mean an empty range and skip the checks. With 12 indices, (0, 12) passes because
  // the end is exclusive, while (6, 3) raises RangeReversed.
  if (first != end) {
    if (first < 0 || first > b->indexCount) return tvCheck_Raise(RuntimeError::BadValue);
    if (end < 0 || end > b->indexCount) return tvCheck_Raise(RuntimeError::BadThird);
    if (first > end) return tvCheck_Raise(RuntimeError::RangeReversed);
  }
  b->firstIndex = first;
  b->endIndex = end;
}

void tvObj_MeshSetTexture(int32_t mesh, int32_t textureId) {
  // The id is checked before the cast below narrows it to the record's 16-bit field.
  if (!ObjMeshChecked(mesh) || !tvTex_CheckIdOrNone(textureId)) return;
  tvObj_SetField<int16_t>(tvGui_Object(mesh), objfield::kMeshTexture, static_cast<int16_t>(textureId));
}

void tvObj_MeshCommit(int32_t mesh) {
  MeshBuffer* b = ObjMeshChecked(mesh);
  if (!b) return;
  // An upload leaves out an array whose byte is not 0, so without this reset the edits would stay
  // in main memory.
  b->indicesCurrent = b->verticesCurrent = 0;
  tvMesh_QueueUpload(b);
}
