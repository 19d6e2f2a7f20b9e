#pragma once
#include <cstdint>

#include "engine/maths.h"

struct MeshFile;
struct MeshPartInfo;

// Fills the collision grid from a course's files: the scene model's "floor" and "holetop"
// nodes each name a collision mesh "<stem>_<node>.bsh"; loose "_phys"/"_drg" meshes of the
// course folder are placed by the nodes whose second text names them. Course files come
// in update packs: a sub-mesh that fails a check is skipped with a log line and the rest
// is built. Main thread, once per hole set-up.

// The area the ball may be played in: the bounds nodes, widened by every in-bounds course
// triangle that is not water (surfaces 10 and 11).
struct PlayableRect {
  float minX, minY, maxX, maxY;
};
// Over in-bounds course triangles of surfaces 3 to 8; min 1e9 and max -1e9 when none.
struct CourseSurfaceBounds {
  float minX, maxX, minY, maxY, minZ, maxZ;
};
// A sub-mesh of a part named "green": its triangles and vertices in the grid.
struct CourseGreenRange {
  int32_t firstTriangle, triangleCount, firstVertex, vertexCount;
};

extern PlayableRect tvPlayableRect;
extern CourseSurfaceBounds tvCourseSurfaceBounds;
// Chosen by the hole set-up before loading: 0 takes the node "Pin", 1 to 7 "Pin01".."Pin07"
// and the matching numbered "floor"/"holetop" nodes.
extern float CoursePinSelector;
// 1 when the last load found the selected pin node at a finite place: a pin that stands at
// (0, 0) is a place like any other, so this, not the position, tells a hole without one.
extern int32_t tvCoursePinFound;
// The model object the collision was last loaded for.
extern int32_t tvCollisionSceneObject;

inline constexpr int32_t kCourseGreenRangesMax = 32;
// Green corners this close to a green vertex are re-pointed to it.
inline constexpr float kCourseWeldDistance = 0.005f;
inline constexpr int32_t kCourseLooseVerticesMax = 6000;
inline constexpr int32_t kCourseLooseTrianglesMax = 6000;

// A model object's course model (its entry in the GUI definition's model table).
void Course_LoadCollisionForModel(int32_t objectId);
// fileIndex: the course model's file-table entry; ownerId goes into every placed object.
void Course_LoadCollision(int32_t fileIndex, int32_t ownerId);

// Steps of the load, published for tests.
// Appends every sound sub-mesh of the mesh, placed by matrix (null: as stored).
void AddMeshToCollision(const MeshFile* mesh, const Mat44* matrix, int32_t triClass);
// One triangle of a part, indices into the grid's vertex array; widens the playable area.
// False when the grid refused it.
bool AddCollisionTriangle(int32_t v0, int32_t v1, int32_t v2, const MeshPartInfo* part, int32_t triClass);
// The green ranges recorded by the last load's AddMeshToCollision calls.
int32_t Course_GreenRangeCount();
const CourseGreenRange* Course_GreenRanges();
// Re-points every green corner to the last green vertex (ranges in order) closer than
// kCourseWeldDistance. Between binning and finishing the triangles.
void WeldGreenRanges();
// The node's class: 2 hole top, 1 floor, 0 neither, under the pin selector.
int32_t CourseNodeClass(const char* name, float selector);
