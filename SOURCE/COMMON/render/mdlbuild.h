#pragma once
// Model mesh vertex buffers. Reading a mesh for drawing turns each sub-mesh's arrays into
// one interleaved vertex buffer and one 16-bit index buffer (render/meshbuf.h), uploaded at
// once, and compacts the mesh block to its records: header, groups, sub-mesh records,
// morph target names, then one 88-byte buffer record per sub-mesh (the groups' bounding
// spheres stay outside the block, in MeshFile::spheres). A sub-mesh's buffer reference is
// the offset of its record in the block (0 until built). "Green" groups are
// copied into a queue instead; the end of the loading pass smooths their normals across
// all queued meshes and only then builds them. Main thread only.

#include <cstdint>

struct MeshFile;
struct MeshBuffer;

constexpr int32_t kMeshSmoothQueueMax = 64;

// Vertex format flags of the sub-mesh record at sub, from the arrays it has; shading kinds
// 1, 2 and 3 of its group (at group) take no tangents.
int32_t tvMesh_SubMeshFormat(const uint8_t* block, uint32_t group, uint32_t sub);
// Writes the sub-mesh's vertices in the layout of flags, each followed by its deltas morph
// deltas (target minus base position); out holds vertex count x stride bytes.
void tvMesh_WriteVertices(const uint8_t* block, uint32_t sub, int32_t flags, int32_t deltas, uint8_t* out);

// Builds and uploads every sub-mesh of group g of the compacted mesh from the arrays of the
// group record at sourceGroup in source (the read block or a queued copy). False, with a
// log line naming name, when the pool cannot serve the arrays.
bool tvMesh_BuildBuffers(MeshFile* mesh, uint32_t g, const uint8_t* source, uint32_t sourceGroup, const char* name);
// Copies the group (records and arrays) into the queue with its node matrix; false when the
// queue is full or the pool cannot hold the copy.
bool tvMesh_QueueSmoothing(MeshFile* mesh, uint32_t g, const uint8_t* source, uint32_t sourceGroup,
                           const float matrix[16]);
// Smooths and builds every queued group, then empties the queue. Past a budget of
// corner-vertex tests per pass (damaged meshes whose points coincide), the remaining groups
// are built with their own normals, with one log line.
void tvMesh_FinishQueued();
void tvMesh_SmoothQueuedNormals();
// 1 when the two points, each by its matrix (row vector times row-major matrix), lie less
// than 0.005 apart on every axis.
int32_t tvMesh_SamePoint(const float a[3], const float ma[16], const float b[3], const float mb[16]);
int32_t tvMesh_QueuedCount();
// Drops the mesh's queued copies (the mesh is being released).
void tvMesh_ForgetQueued(const MeshFile* mesh);

// The buffer record of the sub-mesh record at sub; null while it has none.
MeshBuffer* tvMesh_SubMeshBuffer(MeshFile* mesh, uint32_t sub);
// Releases the GL buffers of every built sub-mesh.
void tvMesh_ReleaseMeshBuffers(MeshFile* mesh);

// The reader's build step: clamps "waterwaves_r" textures, builds or queues each group (when
// drawable buffers are on) and compacts. Null, the mesh released with a log line, when the
// pool cannot serve it.
MeshFile* tvMeshFile_Compact(MeshFile* mesh, const float matrix[16], const char* name);
