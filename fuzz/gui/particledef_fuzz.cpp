// Fuzzes the particle definition reader: the input (up to its first NUL) is read as a
// definition text into a definition that lies between two other records. The reader
// writes only the definition's own fields, and reading the same text again gives the same
// record. Then an emitter of the definition runs 60 frames with its quads built and is
// cleared: the pool stays whole whatever the settings, and every quad names the one
// texture of the list or none.
#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
#include "render/particles.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
enum : int32_t { kFuzzBefore = 1, kFuzzDef = 2, kFuzzAfter = 3 };

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<uint8_t> Snapshot(int32_t id, size_t bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(tvGui_Object(id));
  return std::vector<uint8_t>(p, p + bytes);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjEmitter, 0);
  d.Add(kObjParticleDef, 0);
  d.Add(kObjEmitter, 0);
  d.AddTexture("tex/spark.png");
  if (!testkit::LoadGui(d.Build())) __builtin_trap();
  tvParticle_Init();
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.particleTimeScale = 1.0f;
  tvFrame.stepCount = 1;
  tvFrame.stepTime = 1.0f;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(strlen(text.c_str()));
  std::vector<uint8_t> before = Snapshot(kFuzzBefore, 400), after = Snapshot(kFuzzAfter, 400);
  tvObj_ReadParticleDefText(kFuzzDef, text.c_str());
  std::vector<uint8_t> first = Snapshot(kFuzzDef, 400);
  tvObj_ReadParticleDefText(kFuzzDef, text.c_str());
  Check(Snapshot(kFuzzDef, 400) == first);
  Check(Snapshot(kFuzzBefore, 400) == before);
  Check(Snapshot(kFuzzAfter, 400) == after);

  tvObj_SetParticleDef(kFuzzBefore, kFuzzDef);
  tvObj_EmitterStart(kFuzzBefore);
  for (int frame = 0; frame < 60; ++frame) {
    tvEmitter_Update(kFuzzBefore);
    // Without a GL context the quads are built and nothing is uploaded.
    int32_t quads = tvEmitter_BuildQuads(kFuzzBefore);
    Check(quads == tvObj_GetParticleCount(kFuzzBefore));
    for (int32_t q = 0; q < quads; ++q) Check(tvParticles.quadTextures[q] == -1 || tvParticles.quadTextures[q] == 0);
  }
  Check(tvParticles.liveCount == tvObj_GetParticleCount(kFuzzBefore));
  Check(tvParticles.liveCount >= 0 && tvParticles.liveCount <= kParticlePoolSize);
  tvObj_EmitterClear(kFuzzBefore);
  Check(tvParticles.liveCount == 0);
  return 0;
}
