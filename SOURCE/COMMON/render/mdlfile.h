#pragma once
// Model files: a model is a folder below "files/" with one description (".bdl") and its
// part files: meshes (".bsh", each with an optional ".bs2" companion), node animations
// (".bnm") and ".bpn" files. Each file is read whole into one block of the "mdl" pool and
// used in place; the byte layout is render/mdlformat.h. Every reference field of a loaded
// block holds the offset of its array in that block. Every count, size, offset and link is
// checked against the file: a bad file is refused with one log line.

#include <cstdint>
#include <cstring>

struct MemPool;

// The registered pool "mdl" that every model block comes from, created on first use with
// the engine settings' size and header count.
MemPool* tvMdl_Pool();
// Forgets the pool, the loaded descriptions and the node table once tvMem_Shutdown has
// returned every pool; the shutdown calls it (a hook installed with the pool).
void tvMdl_DestroyPool();

// Model service switches (engine configuration floats, non-zero = on). The forced level of
// detail is the draw's (tvModelDrawSwitches.forcedLevel).
struct MdlSettings {
  float levelsOfDetail = 1.0f;
  float sharedTrees = 0.0f;
  float drawableBuffers = 1.0f;
  float smoothingOff = 0.0f;
  float replicate = 0.0f;  // set by the course terrain around its grass-patch loads
};
extern MdlSettings tvMdlSettings;

// Bounding sphere of one group (a drawn part) in the mesh's own space.
struct PartSphere {
  float x, y, z, radius;
};

struct MeshFile {
  uint8_t* block;  // the file image (mesh bytes, then the companion's)
  uint32_t size;
  MeshFile* lod[3];  // levels 1-3 (header words 96-104 stay 0 in the image)
  // One sphere per group, from its positions on reading (the buffers keep no positions);
  // null when the mesh has no groups.
  PartSphere* spheres;
  uint8_t noCull;  // non-zero: its parts skip the frustum test; 0 on reading
};

struct ModelFile {
  uint8_t* block;
  uint32_t size;
  MeshFile* attached;  // released with the description when set
  void* lists[4];      // texture, animation, mesh and ".bpn" lists of the set-up
  uint8_t materialsReady;  // the draw set up its materials' programs
};

struct AnimFile {
  uint8_t* block;
  uint32_t size;
};

// Little-endian field access into a loaded block (the readers checked the offsets).
inline uint32_t tvMdl_U32(const uint8_t* block, uint32_t at) {
  uint32_t v;
  memcpy(&v, block + at, 4);
  return v;
}
inline int32_t tvMdl_I32(const uint8_t* block, uint32_t at) { return static_cast<int32_t>(tvMdl_U32(block, at)); }
inline uint16_t tvMdl_U16(const uint8_t* block, uint32_t at) {
  uint16_t v;
  memcpy(&v, block + at, 2);
  return v;
}
inline float tvMdl_F32(const uint8_t* block, uint32_t at) {
  float v;
  memcpy(&v, block + at, 4);
  return v;
}
inline void tvMdl_SetU32(uint8_t* block, uint32_t at, uint32_t v) { memcpy(block + at, &v, 4); }

// Readers of whole files by name (through the file table). Null when the file is not in
// the build, cannot be read or is refused.
ModelFile* tvModelFile_Read(const char* name);  // ".mdl" names read the ".bdl" file
void tvModelFile_Free(ModelFile* model);
MeshFile* tvMeshFile_Load(const char* name, const float matrix[16], int32_t build);
MeshFile* tvMeshFile_Read(const char* name, const float matrix[16], int32_t build);
void tvMeshFile_Free(MeshFile* mesh);
AnimFile* tvAnimFile_Read(const char* name);
void tvAnimFile_Free(AnimFile* anim);
uint8_t* tvBpnFile_Read(const char* name);  // the block; free with tvMem_Free

// The same readers over a file image already in an "mdl" pool block of at least size + 4
// bytes; they take the block (freed when refused). name is for log lines; incremental is
// the description's flag.
ModelFile* tvModelFile_FromBlock(uint8_t* block, uint32_t size, const char* name, int32_t fileIndex);
MeshFile* tvMeshFile_FromBlock(uint8_t* block, uint32_t size, const char* name);
AnimFile* tvAnimFile_FromBlock(uint8_t* block, uint32_t size, const char* name, int32_t incremental);
uint8_t* tvBpnFile_FromBlock(uint8_t* block, uint32_t size, const char* name);

// Fills the tangent and bitangent arrays of the sub-mesh record at subMesh (offsets into
// block, set by the mesh reader) from its positions, normals and texture set 0.
void tvMesh_ComputeTangents(uint8_t* block, uint32_t subMesh);

// Lookups on a loaded description.
uint32_t tvModelFile_NodeCount(const ModelFile* model);
uint32_t tvModelFile_NodeAt(const ModelFile* model, uint32_t node);  // offset of the node record
const char* tvModelFile_NodeName(const ModelFile* model, uint32_t node);
const char* tvModelFile_NodeMeshName(const ModelFile* model, uint32_t node);
// The node's value for key; 0 when absent.
int32_t tvModelFile_NodeValue(const ModelFile* model, uint32_t node, int32_t key);
