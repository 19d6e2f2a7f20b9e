// Fuzzes the course collision loader with course folders as an update pack could bring
// them. Input: a pin selector byte, then files, each a 16-bit name length, the name
// (below "files/"), a 32-bit size and the bytes; the first file is the course model.
// The folder loads into the grid, then vertical, segment, object and ground-normal
// queries run over it: a course hit names a grid triangle, every position is finite and
// every model block read is given back.
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "render/mdlfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

void CourseFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

bool g_courseFuzzBaseline = false;
uint32_t g_courseFuzzFree = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(32u << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  tcfwriter::Container c;
  const std::vector<std::string> names = tcfwriter::UnpackSeedFiles(rest, 16, c);
  const std::string model = names.empty() ? "" : "files/" + names[0];
  std::vector<uint8_t> image = c.Build();
  tvXFile_Init();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return 0;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);

  CoursePinSelector = static_cast<float>(data[0] % 9);
  Course_LoadCollision(model.empty() ? -1 : tvXFile_FindIndex(model.c_str()), 1);

  const CollisionGrid& g = tvCollisionGrid;
  const int32_t triangles = static_cast<int32_t>(g.triangles.size());
  for (const CollisionVertex& v : g.vertices)
    CourseFuzzCheck(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  for (const CollisionTriangle& t : g.triangles)
    for (int32_t k : t.v) CourseFuzzCheck(k >= 0 && k < static_cast<int32_t>(g.vertices.size()));
  // A lattice over the grid, down and across.
  const float x0 = g.originX, y0 = g.originY;
  const float w = 8.0f * static_cast<float>(g.width), h = 8.0f * static_cast<float>(g.height);
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      float x = x0 + w * static_cast<float>(i) / 6.0f, y = y0 + h * static_cast<float>(j) / 6.0f;
      if (CollideSegmentWithCourse(x, y, 1000, x, y, -1000, 255)) {
        int32_t t = static_cast<int32_t>(CollisionHit.triangle);
        CourseFuzzCheck(t >= 0 && t < triangles);
      }
      CollideSegmentWithCourse(x, y, 5, x0 + w - x, y0 + h - y, -5, 3);
      CollideSegmentWithObjects(x, y, 10, x, y, -10);
      Vec3 n;
      GetGroundNormal(&n, x, y);
    }

  Course_FreeCollision();
  tvXFile_Init();
  const uint32_t free = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  if (!g_courseFuzzBaseline) {
    g_courseFuzzBaseline = true;
    g_courseFuzzFree = free;
  }
  CourseFuzzCheck(free == g_courseFuzzFree);
  return 0;
}
