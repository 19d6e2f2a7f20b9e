// Fuzzes the ground decal over the writer's decal course (a triangle in four cells, a
// vertical one, a hole top and a dense square of more floor triangles than a decal takes):
// each record is an opcode and six words taken raw (NaN, infinities, huge and negative
// values) that move or turn the ball, call the decal on the mesh or on an object of
// another type, or set the force flag.
#include "coursewriter/coursewriter.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/sim/collision.h"
#include "game/sim/courseload.h"
#include "game/sim/grounddecal.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "render/mesh.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Objects: 0 root, 1 the ball (a transform), 2 its decal mesh, 3 a plain node.
constexpr int32_t kPlace = 1, kDecal = 2, kNode = 3;
std::vector<uint8_t> g_image;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  g.Add(kObjTransform, 0);
  g.Add(kObjMesh, kPlace);
  g.Add(kObjNode, 0);
  if (!testkit::LoadGui(g.Build())) __builtin_trap();
  tvObj_BuildTypeLists();
  tvXFile_Init();
  tcfwriter::Container c;
  const coursewriter::Course course = coursewriter::DecalCourse();
  for (const auto& [name, bytes] : course.Build()) c.AddFile("files/" + name, bytes);
  g_image = c.Build();
  if (!testkit::MountContainer(g_image)) __builtin_trap();
  Course_LoadCollision(tvXFile_FindIndex(("files/" + course.ModelPath()).c_str()), 1);
  if (tvCollisionGrid.triangles.empty()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRecord = 1 + 6 * 4;
  // Each input starts from a fresh cache, so that inputs do not depend on each other.
  tvGroundDecalCache = {};
  tvGroundDecalCache.object = -1;
  tvObj_SetTransform(kPlace, 0, 0, 0, 1, 1, 1, 0, 0, 0);
  // A square over the dense part copies 16,384 triangles: a few calls an input are enough.
  for (size_t at = 0; at + kRecord <= size && at < 16 * kRecord; at += kRecord) {
    uint32_t w[6];
    memcpy(w, data + at + 1, sizeof w);
    auto f = [&](int32_t i) { return std::bit_cast<float>(w[i]); };
    switch (data[at] % 4) {
      case 0: tvObj_SetPosition(kPlace, f(0), f(1), f(2)); break;
      case 1: tvObj_SetTransform(kPlace, f(0), f(1), f(2), f(3), f(4), f(5), f(0), f(1), 0.0f); break;
      case 2: UpdateGroundDecal(w[0] % 4 == 3 ? kNode : kDecal, f(1), f(2), f(3), w[4]); break;
      default: tvGroundDecalCache.force = static_cast<int32_t>(w[0]); break;
    }
  }
  const MeshBuffer* b = tvObj_MeshBuffer(tvGui_Object(kDecal));
  if (b->vertexCount > 3 * kDecalMaxTriangles || b->endIndex > b->indexCount) __builtin_trap();
  return 0;
}
