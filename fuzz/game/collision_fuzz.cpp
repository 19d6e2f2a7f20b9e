// Fuzzes the collision grid with geometry as a damaged course file could give it: any
// float bits for positions (NaN, infinities, far outside the +-1000 limit), indices out of
// range, a placed mesh with any matrix, then segment, vertical, object, ground-normal and
// edge queries. Every query ends, and a course hit names a triangle of the grid.
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void GridFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

template <class T>
T GridFuzzTake(const uint8_t*& p, const uint8_t* end) {
  T v{};
  size_t n = static_cast<size_t>(end - p) < sizeof v ? static_cast<size_t>(end - p) : sizeof v;
  std::memcpy(&v, p, n);
  p += n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  Course_FreeCollision();
  int vertices = GridFuzzTake<uint8_t>(p, end) % 64;
  for (int k = 0; k < vertices; ++k) {
    float x = GridFuzzTake<float>(p, end), y = GridFuzzTake<float>(p, end), z = GridFuzzTake<float>(p, end);
    CollisionGrid_AddVertex(x, y, z, 1.0f);
  }
  int triangles = GridFuzzTake<uint8_t>(p, end) % 96;
  for (int k = 0; k < triangles; ++k) {
    int8_t a = GridFuzzTake<int8_t>(p, end), b = GridFuzzTake<int8_t>(p, end), c = GridFuzzTake<int8_t>(p, end);
    CollisionGrid_AddTriangle(a, b, c, GridFuzzTake<uint8_t>(p, end), 0, GridFuzzTake<uint8_t>(p, end));
  }
  if (CollisionGrid_BinTriangles()) CollisionGrid_FinishTriangles();
  if (vertices >= 3) {
    std::vector<CollisionVertex> mv(tvCollisionGrid.vertices.begin(), tvCollisionGrid.vertices.end());
    int32_t idx[6] = {0, 1, 2, 2, 1, GridFuzzTake<int8_t>(p, end)};
    int32_t mesh = CollisionGrid_AddMesh(1, 1, mv.data(), static_cast<int32_t>(mv.size()), idx, 2);
    Mat44 m;
    for (float& f : m.m) f = GridFuzzTake<float>(p, end);
    CollisionGrid_AddObject(mesh, 1, 1, &m);
  }
  CollisionGrid_FinishObjects();
  int32_t triangleCount = static_cast<int32_t>(tvCollisionGrid.triangles.size());
  while (p < end) {
    float s[6];
    for (float& f : s) f = GridFuzzTake<float>(p, end);
    if (CollideSegmentWithCourse(s[0], s[1], s[2], s[3], s[4], s[5], 255)) {
      int32_t t = static_cast<int32_t>(CollisionHit.triangle);
      GridFuzzCheck(t >= 0 && t < triangleCount);
    }
    CollideSegmentWithCourse(s[0], s[1], s[2], s[0], s[1], s[5], 3);
    CollideSegmentWithObjects(s[0], s[1], s[2], s[3], s[4], s[5]);
    Vec3 n, a = {s[0], s[1], s[2]}, b = {s[3], s[4], s[5]};
    GetGroundNormal(&n, s[0], s[1]);
    NearestCourseEdgePoint(&n, &a, &b);
  }
  return 0;
}
