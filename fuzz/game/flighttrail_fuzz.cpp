// Fuzzes the flight read-outs and the trail builders: the input is a flight record (count,
// duration, then frames of start position, path length, surface and state taken raw, NaN
// and infinities included) followed by records of an opcode and six argument words.
#include "engine/handler.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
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

uint32_t Word(const uint8_t*& p, const uint8_t* end) {
  uint32_t w = 0;
  if (end - p >= 4) memcpy(&w, p, 4), p += 4;
  else p = end;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* d = FlightTrail_Decls(&n);
  tvHandler_SetCatalogue(d, n);
  tvHandler_InstallTables();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  g.Add(kObjMesh, 0);
  g.Add(kObjMesh, 0);
  while (g.Count() < kTrailTintObject) g.Add(kObjNode, 0);
  g.Add(kObjMaterial, 0);
  if (!testkit::LoadGui(g.Build())) __builtin_trap();
  InitBallTrailMesh(kMeshA, -1);
  InitBallTrailMesh(kMeshB, -1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = static_cast<int32_t>(Word(p, end));  // any count: the readers keep to the record
  s.duration = std::bit_cast<float>(Word(p, end));
  const uint32_t given = Word(p, end) % 64;
  for (int32_t i = 0; i < kFlightMaxFrames; ++i) {
    FlightFrame& f = s.frames[i];
    f = {};
    if (static_cast<uint32_t>(i) >= given) {
      f.start[0] = static_cast<float>(i);  // the rest of the record: a plain line
      f.pathLength = static_cast<float>(i);
      continue;
    }
    for (float& c : f.start) c = std::bit_cast<float>(Word(p, end));
    f.pathLength = std::bit_cast<float>(Word(p, end));
    f.surface = static_cast<int32_t>(Word(p, end));
    f.state = static_cast<int32_t>(Word(p, end) % 8);
  }
  for (int32_t ops = 0; p < end && ops < 64; ++ops) {
    const uint8_t op = *p++;
    uint32_t w[6];
    for (uint32_t& x : w) x = Word(p, end);
    auto f = [&](int32_t i) { return std::bit_cast<float>(w[i]); };
    const int32_t mesh = (w[0] % 3 == 0) ? kMeshA : (w[0] % 3 == 1) ? kMeshB : kNode;
    const int32_t step = static_cast<int32_t>(w[1]);
    Vec3 v;
    switch (op % 8) {
      case 0: BuildBallTrailMesh(mesh, step, f(2), f(3), w[4], f(5), static_cast<int32_t>(w[4] & 1)); break;
      case 1: BuildSecondaryTrailMesh(mesh, step, f(2), f(3), f(5)); break;
      case 2: GetFlightPositionAt(&v, f(2)); break;
      case 3: GetFlightDirectionAt(&v, f(2)); break;
      case 4: (void)GetFlightDistanceAt(f(2)) ; (void)GetFlightSurfaceAt(f(3)); break;
      case 5: (void)FindFrameClosestToPin(static_cast<int32_t>(w[1]), static_cast<int32_t>(w[2])); break;
      case 6: SetMeshAlpha(mesh, static_cast<int32_t>(w[1]), f(2)); break;
      default: (void)PathColourRamp(f(2)); break;
    }
  }
  return 0;
}
