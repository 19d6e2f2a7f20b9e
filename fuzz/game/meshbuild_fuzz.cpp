// Fuzzes the quad grid and arc builders with any parameters: counts, steps, radii and
// angles taken raw from the input (NaN, infinities, huge and negative values), on two
// meshes and on an object of another type. Each record is an opcode and 12 words.
#include "engine/handler.h"
#include "game/data/meshbuild.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/mesh.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kMeshA = 1, kMeshB = 2, kNode = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* d = MeshBuild_Decls(&n);
  tvHandler_SetCatalogue(d, n);
  tvHandler_InstallTables();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  g.Add(kObjMesh, 0);
  g.Add(kObjMesh, 0);
  while (g.Count() <= kBuildWaveRingId) g.Add(kObjNode, 0);
  if (!testkit::LoadGui(g.Build())) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRecord = 1 + 12 * 4;
  for (size_t at = 0; at + kRecord <= size && at < 64 * kRecord; at += kRecord) {
    uint32_t w[12];
    memcpy(w, data + at + 1, sizeof w);
    auto f = [&](int32_t i) { return std::bit_cast<float>(w[i]); };
    // Counts kept small enough to run fast; the builders see negatives and zeros too.
    auto count = [&](int32_t i) { return static_cast<int32_t>(w[i] % 600) - 100; };
    const int32_t mesh = (w[0] % 3 == 0) ? kMeshA : (w[0] % 3 == 1) ? kMeshB : kNode;
    switch (data[at] % 9) {
      case 0: BuildQuadGridIndices(mesh, count(1), count(2)); break;
      case 1: BuildRingSector(mesh, count(1), count(2), f(3), f(4), f(5), w[6], w[7]); break;
      case 2: BuildDashedArcMesh(mesh, f(1), f(2), f(3), count(4), f(5), f(6), w[7], w[8]); break;
      case 3: BuildDashedArcMeshAlt(mesh, f(1), f(2), f(3), count(4), f(5), f(6), w[7], w[8]); break;
      case 4: BuildDashedArcMeshEx(mesh, f(1), f(2), f(3), count(4), f(5), f(6), f(7), f(8), w[9], w[10], f(11)); break;
      case 5: BuildGroundArc(mesh, f(1), f(2), f(3), count(4), f(5), f(6), f(7), w[8], w[9], f(10)); break;
      case 6: BuildColourCodedArc(mesh, count(1), count(2), f(3), f(4), f(5)); break;
      case 7: SetPlanarTexCoords(mesh, f(1), f(2), f(3)); break;
      default: BuildWaveRing(mesh, f(1), f(2), f(3), f(4), static_cast<int32_t>(w[5] & 1)); break;
    }
  }
  return 0;
}
