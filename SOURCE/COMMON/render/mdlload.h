#pragma once
// Model files for readers that take their geometry rather than draw it (the course
// collision): a scene model's nodes and a mesh file's parts and sub-meshes, read through
// the model file readers (render/mdlfile.h), which have checked every array against the
// file. What they do not check is left to the caller: a strip word against its index
// slots, and whether positions are finite.

#include <cstdint>

#include "engine/maths.h"

struct ModelFile;
struct MeshFile;

// A scene model read whole; null when the file is missing or refused. A name ending
// ".mdl" is read from the ".bdl" file of the same stem.
ModelFile* tvModel_LoadSceneFile(const char* name);
void tvModel_FreeSceneFile(ModelFile* scene);

uint32_t tvModelScene_NodeCount(const ModelFile* scene);
// "" outside the node range.
const char* tvModelScene_NodeName(const ModelFile* scene, uint32_t node);
// The node's second text (its mesh name, may be empty).
const char* tvModelScene_NodeText(const ModelFile* scene, uint32_t node);
// Model-space matrix, row-vector convention (row 3 holds x, y, z); identity outside the range.
void tvModelScene_NodeMatrix(Mat44* out, const ModelFile* scene, uint32_t node);

// A ".bsh" mesh file read whole (companion and level-of-detail siblings where they exist),
// its geometry kept; null when missing or refused. Only the identity placement is
// supported (matrix null or identity); flags 0.
MeshFile* tvModel_LoadMeshFile(const char* name, const float matrix[16], int32_t flags);
void tvModel_FreeMeshFile(MeshFile* mesh);

constexpr uint32_t kMeshPartNameMax = 80;
struct MeshPartInfo {
  char name[kMeshPartNameMax + 1];  // the group's material name, cut at its field
  uint8_t surfaceId;
  uint8_t surfaceFlag;
  uint32_t subMeshCount;
};
// Arrays point into the mesh's block (4-byte aligned) and stay valid until it is freed.
struct MeshSubInfo {
  uint32_t vertexCount;
  uint32_t triangleCount;
  uint32_t stripLength;     // 0: the indices are a triangle list
  uint32_t indexSlots;      // 3 x triangleCount
  const float* positions;   // 3 per vertex
  const float* pairs;       // 2 per vertex, or null
  const uint16_t* indices;  // indexSlots entries, each below vertexCount
};

uint32_t tvModelMesh_PartCount(const MeshFile* mesh);
bool tvModelMesh_Part(const MeshFile* mesh, uint32_t part, MeshPartInfo* out);
bool tvModelMesh_SubMesh(const MeshFile* mesh, uint32_t part, uint32_t sub, MeshSubInfo* out);
