// Fuzzes the particle definition reader: the input (up to its first NUL) is read as a
// definition text into a definition that lies between two other records. The reader
// writes only the definition's own fields, and reading the same text again gives the same
// record.
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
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
  return 0;
}
