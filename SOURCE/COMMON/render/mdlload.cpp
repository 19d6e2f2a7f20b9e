/*
 * Gives callers read access to loaded model geometry without drawing it. Scene calls pass straight
 * to the description lookups, while mesh calls turn a part or sub-mesh index into an address
 * inside the loaded block. The positions, texture pairs and indices handed out are pointers into
 * that block, so a caller frees the mesh only when it has finished with them. Part and sub-mesh
 * indices are checked on every call, but the offsets stored in the block are used as the reader
 * left them.
 */
#include "render/mdlload.h"

#include <cstring>

#include "render/mdlfile.h"
#include "render/mdlformat.h"

ModelFile* tvModel_LoadSceneFile(const char* name) { return tvModelFile_Read(name); }

void tvModel_FreeSceneFile(ModelFile* scene) { tvModelFile_Free(scene); }

uint32_t tvModelScene_NodeCount(const ModelFile* scene) { return tvModelFile_NodeCount(scene); }

const char* tvModelScene_NodeName(const ModelFile* scene, uint32_t node) { return tvModelFile_NodeName(scene, node); }

const char* tvModelScene_NodeText(const ModelFile* scene, uint32_t node) {
  return tvModelFile_NodeMeshName(scene, node);
}

void tvModelScene_NodeMatrix(Mat44* out, const ModelFile* scene, uint32_t node) {
  *out = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  if (!scene || node >= tvModelFile_NodeCount(scene)) return;
  memcpy(out->m, scene->block + tvModelFile_NodeAt(scene, node) + mdlfmt::kNodeMatrix, sizeof out->m);
}

// Build flag 0 keeps the geometry in the block; the matrix only places meshes that are
// built for drawing.
MeshFile* tvModel_LoadMeshFile(const char* name, const float matrix[16], int32_t flags) {
  (void)flags;
  return tvMeshFile_Load(name, matrix, 0);
}

void tvModel_FreeMeshFile(MeshFile* mesh) { tvMeshFile_Free(mesh); }

uint32_t tvModelMesh_PartCount(const MeshFile* mesh) {
  return mesh && mesh->block ? mesh->block[mdlfmt::kMeshGroupCount] : 0;
}

namespace {

// A null mesh counts as having 0 parts, so the range test also covers it.
const uint8_t* MdlLoadGroup(const MeshFile* mesh, uint32_t part) {
  if (part >= tvModelMesh_PartCount(mesh)) return nullptr;
  // Groups lie back to back: part 2 starts 2 x 1536 = 3072 bytes after the first.
  return mesh->block + tvMdl_U32(mesh->block, mdlfmt::kMeshGroupRef) + part * mdlfmt::kGroupBytes;
}

}  // namespace

bool tvModelMesh_Part(const MeshFile* mesh, uint32_t part, MeshPartInfo* out) {
  const uint8_t* group = MdlLoadGroup(mesh, part);
  if (!group) return false;
  // The name field is not checked for its terminator by the reader.
  const char* name = reinterpret_cast<const char*>(group + mdlfmt::kGroupMaterialName);
  // The field is 1136 - 1056 = 80 bytes. A name that fills it has no terminator, so the zero goes
  // to out->name[80], the extra byte of the array.
  size_t length = strnlen(name, mdlfmt::kGroupMaterialNameEnd - mdlfmt::kGroupMaterialName);
  if (length > kMeshPartNameMax) length = kMeshPartNameMax;
  memcpy(out->name, name, length);
  out->name[length] = 0;
  out->surfaceId = group[mdlfmt::kGroupSurfaceId];
  out->surfaceFlag = group[mdlfmt::kGroupSurfaceFlag];
  out->subMeshCount = tvMdl_U16(group, mdlfmt::kGroupSubMeshCount);
  return true;
}

bool tvModelMesh_SubMesh(const MeshFile* mesh, uint32_t part, uint32_t sub, MeshSubInfo* out) {
  const uint8_t* group = MdlLoadGroup(mesh, part);
  if (!group || sub >= tvMdl_U16(group, mdlfmt::kGroupSubMeshCount)) return false;
  const uint8_t* block = mesh->block;
  const uint8_t* record = block + tvMdl_U32(group, mdlfmt::kGroupSubMeshRef) + sub * mdlfmt::kSubMeshBytes;
  out->vertexCount = tvMdl_U16(record, mdlfmt::kSubVertexCount);
  out->triangleCount = tvMdl_U16(record, mdlfmt::kSubTriangleCount);
  out->stripLength = tvMdl_U32(record, mdlfmt::kSubStripLength);
  out->indexSlots = 3 * out->triangleCount;
  // Every array offset is a multiple of 4 in a pool block, so the casts are aligned.
  const uint32_t positions = tvMdl_U32(record, mdlfmt::kSubPositions);
  // Without a texture set the record's offset is not consulted, and pairs is null.
  const uint32_t pairs = group[mdlfmt::kGroupUvSets] > 0 ? tvMdl_U32(record, mdlfmt::kSubUv0) : 0;
  const uint32_t indices = tvMdl_U32(record, mdlfmt::kSubTriangles);
  out->positions = positions ? reinterpret_cast<const float*>(block + positions) : nullptr;
  out->pairs = pairs ? reinterpret_cast<const float*>(block + pairs) : nullptr;
  out->indices = indices ? reinterpret_cast<const uint16_t*>(block + indices) : nullptr;
  // *out is already filled when this refuses, so the result must be tested before the pointers are
  // used. A sub-mesh with 0 vertices and 0 triangles passes with null arrays.
  if (out->vertexCount > 0 && !out->positions) return false;
  if (out->indexSlots > 0 && !out->indices) return false;
  return true;
}
