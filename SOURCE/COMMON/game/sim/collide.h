#pragma once
#include <cstdint>

#include "engine/maths.h"
#include "game/sim/collision.h"

// Segment queries against the collision grid. Each answers where the segment first
// enters solid ground (only from a face's front side) and, on a hit, leaves the answer
// in CollisionHit; a miss leaves CollisionHit as it was. Not reentrant: the pending hit,
// the object context and the remembered list position are shared.

// Class masks: 1 floor only, 3 floor and hole top, 255 everything.
int32_t CollideSegmentWithCourse(float x0, float y0, float z0, float x1, float y1, float z1, int32_t classMask);
// The placed collision objects (no class mask). Objects are tested only when a segment
// end lies inside their bounding sphere.
int32_t CollideSegmentWithObjects(float x0, float y0, float z0, float x1, float y1, float z1);
int32_t CollideSegmentInGrid(float x0, float y0, float z0, float x1, float y1, float z1, int32_t classMask);
int32_t CollideSegmentObjectsInGrid(float x0, float y0, float z0, float x1, float y1, float z1);
// Interpolated ground normal at a course point, not renormalised; (0, 0, 1) off the grid.
void GetGroundNormal(Vec3* out, float x, float y);
// The point of the course triangle edges nearest to the line p0 p1; p1 with no course.
void NearestCourseEdgePoint(Vec3* out, const Vec3* p0, const Vec3* p1);

// Internal steps, published for the grid's builder and tests.
void CollisionPending_Reset();
void CollisionPending_ToHit();
int32_t CollideVerticalInGrid(float x, float y, float z0, float z1, int32_t classMask);
void CollideSegmentInCell(int32_t column, int32_t row, const float p0[3], const float p1[3], int32_t classMask,
                          bool clip);
// Returns true when a vertical search is to stop.
bool CollideSegmentInNode(int32_t node, bool isRoot, float minX, float minY, float maxX, float maxY,
                          const float p0[3], const float p1[3], int32_t classMask);
void CollideSegmentTriangle(const CollisionTriangle* tri, const CollisionVertex* vertices, const float p0[3],
                            const float p1[3], int32_t index);
bool CollideVerticalTriangle(const CollisionTriangle* tri, float x, float y, float z0, float z1, int32_t index);
void CollideSegmentWithObject(int32_t object, const float p0[3], const float p1[3]);
void GetGroundNormalAt(Vec3* out, float x, float y);
void GetGroundNormalSample(Vec3* out, int32_t i, int32_t j);
void SetGroundNormalSample(int32_t i, int32_t j, const Vec3* normal);
void FindNearestCourseEdgePoint(Vec3* out, const Vec3* p0, const Vec3* p1);
void TestEdgeDistance(const Vec3* p0, const Vec3* p1, const Vec3* a, const Vec3* b, float* best, Vec3* kept);
// Closest points c1 on p1 q1 and c2 on p2 q2; returns the squared distance.
float ClosestPointSegmentSegment(const Vec3* p1, const Vec3* q1, const Vec3* p2, const Vec3* q2, Vec3* c1, Vec3* c2);
