#pragma once
#include <cstdint>
#include <vector>

#include "engine/maths.h"
#include "game/sim/course.h"

// The collision of the hole being played: course triangles binned into 8 x 8 cells with a
// small quad tree per cell, loose meshes placed by course nodes, and a field of ground
// normals. One grid lives for the process and is refilled per hole (Course_FreeCollision
// empties it). World x, y are the ground plane, z is height. Main thread only.

inline constexpr float kCollisionCellSize = 8.0f;
inline constexpr int32_t kCollisionMaxMeshes = 80;
inline constexpr int32_t kCollisionMaxObjects = 1024;
// A leaf holds at most this many triangles unless three levels of splitting did not do.
inline constexpr int32_t kCollisionLeafTriangles = 64;

struct CollisionCell {
  int32_t rootNode;
  int16_t objectRefCount;
  // 32-bit so that a long object reference list cannot wrap a run start.
  int32_t firstObjectRef;
  float highestZ;  // -999,999 while empty
  float lowestZ;   // 999,999 while empty
  // tvNormal_Pack10 samples at (cell x + 4w, cell y + 4p), (w, p) = (0,0), (1,0), (0,1), (1,1).
  uint32_t normalSamples[4];
};

// count -1 marks an inner node whose children are nodes first .. first + 3 (lower-left,
// lower-right, upper-left, upper-right); a leaf owns refs[first .. first + count).
struct CollisionNode {
  int32_t first;
  int32_t count;
};

struct CollisionTriangle {
  int32_t v[3];
  uint8_t surfaceId;
  uint8_t surfaceFlag;
  uint8_t objectKind;  // 0 course, 1 phys mesh, 2 drag mesh
  uint8_t triClass;    // 1 floor, 2 hole top, 0 mesh
  float nx, ny, nz;    // normalised (V1 - V0) x (V2 - V0)
};
static_assert(sizeof(CollisionTriangle) == 28);

struct CollisionVertex {
  float x, y, z;
  float nx, ny, nz;  // smoothed normal
  float attribute;
};
static_assert(sizeof(CollisionVertex) == 28);

struct CollisionMesh {
  int32_t fileIndex;
  int32_t kind;  // 1 phys, 2 drag
  std::vector<CollisionVertex> vertices;
  std::vector<CollisionTriangle> triangles;
  int32_t triangleCount;
  int32_t vertexCount;
  float radius;  // largest vertex distance from the centre
  float cx, cy, cz;  // middle of the vertex bounding box, mesh space
};

struct CollisionObject {
  int32_t meshIndex;
  int32_t ownerId;
  int32_t nodeIndex;
  int32_t active;
  Mat44 world;
  Mat44 inverse;
  float radius;  // (mesh radius + 0.1) x the largest length of the world's rows 0-2
  float cx, cy, cz;  // mesh centre, mesh space
};

// The nearest hit found so far by the running query.
struct CollisionPending {
  float attribute;
  float weight[3];
  int32_t hit;
  int32_t triangle;  // -1 none
  float bestFraction;
  float nx, ny, nz;
  float sx, sy, sz;
  float px, py, pz;
  int32_t surfaceId, surfaceFlag, objectKind;
};

struct CollisionGrid {
  float originX, originY;  // multiples of 8
  int32_t width, height;   // cells
  std::vector<int32_t> cellTable;  // width x height, row-major; -1 empty, else a cell ordinal
  int32_t cellCount;
  int32_t nodeCount;
  float minX, minY, maxX, maxY;  // triangle bounds, limited to +-1000

  std::vector<CollisionCell> cells;
  std::vector<CollisionNode> nodes;
  std::vector<int32_t> triangleRefs;
  std::vector<CollisionTriangle> triangles;
  std::vector<CollisionVertex> vertices;
  std::vector<uint32_t> triangleBits;  // one bit per triangle, for visiting each once

  std::vector<CollisionMesh> meshes;
  std::vector<CollisionObject> objects;
  std::vector<int16_t> objectRefs;
  std::vector<std::vector<int16_t>> cellObjects;  // per cell while objects are placed

  int32_t objectMode;  // 1 while objects are tested
  Mat44 objectMatrix;
  CollisionPending pending;

  float pinX, pinY;
  int32_t verticalQueries;
  int32_t otherQueries;
  int32_t rememberedRef;  // -1 none
};

// The result of the last query that hit; the integers are stored as floats.
struct CollisionHitRecord {
  float triangle;
  float nx, ny, nz;
  float sx, sy, sz;
  float px, py, pz;
  float surfaceId, surfaceFlag, objectKind;
  float attribute;
  float weight[3];
};

extern CollisionGrid tvCollisionGrid;
extern CollisionHitRecord CollisionHit;
// While non-zero the object query reports no hit.
extern float CollisionObjectsOff;

// Does nothing: the grid is a static record.
void Collision_Init();

// Building, in this order: Course_FreeCollision; AddVertex / AddTriangle for every course
// triangle; BinTriangles; (green welding re-points triangle corners here); FinishTriangles;
// AddMesh for the loose meshes; AddObject for the placing nodes; FinishObjects.

// Returns the new vertex index.
int32_t CollisionGrid_AddVertex(float x, float y, float z, float attribute);
// Indices are into the vertex array; widens the grid bounds. Returns the triangle index,
// or -1 (nothing added) for an index outside the array.
int32_t CollisionGrid_AddTriangle(int32_t v0, int32_t v1, int32_t v2, uint8_t surfaceId,
                                  uint8_t surfaceFlag, uint8_t triClass);
// Limits the bounds to +-1000, lays out the cells and bins every triangle into them.
// With no triangle the grid stays empty and 0 is returned.
int32_t CollisionGrid_BinTriangles();
// Vertex normals, the triangle reference list, ground-normal samples and smoothing, and
// three levels of quad-tree splitting.
void CollisionGrid_FinishTriangles();
// A loose mesh (mesh space; triangle indices into its own vertices). Returns its index,
// or -1 past the 80th.
int32_t CollisionGrid_AddMesh(int32_t fileIndex, int32_t kind, const CollisionVertex* vertices,
                              int32_t vertexCount, const int32_t* indices, int32_t triangleCount);
// Places mesh meshIndex with a world matrix and registers it in the occupied cells its
// sphere's box covers. Returns the object index, or -1 past the 1,024th or a singular matrix.
int32_t CollisionGrid_AddObject(int32_t meshIndex, int32_t ownerId, int32_t nodeIndex, const Mat44* world);
// Flattens the cells' object lists into the object reference list.
void CollisionGrid_FinishObjects();
void CollisionGrid_SetPin(float x, float y);

// True when a vertex lies in the rectangle (edges included) or the rectangle, clipped by
// the lines V0V1, V1V2 and V2V0 in x and y (the left of each kept), keeps a point.
bool TriangleOverlapsRect(const CollisionTriangle* tri, const CollisionVertex* vertices, float minX,
                          float minY, float maxX, float maxY);
void SplitCollisionNodes(int32_t first, int32_t end, std::vector<float>* rects);

