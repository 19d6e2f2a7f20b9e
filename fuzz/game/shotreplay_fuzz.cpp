// Fuzzes the shot-replay test's reader: the input is written as "shotsaved.txt" and read
// back as a stored VALIDATA record (cut at its second closing brace, then parsed).
#include "engine/str.h"
#include "game/data/shotreplay.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <fstream>
#include <memory>

namespace {
std::unique_ptr<testkit::SandboxFolders> g_replayFolders;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  g_replayFolders = std::make_unique<testkit::SandboxFolders>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::ofstream(g_replayFolders->documents / "shotsaved.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SavedShot shot;
  tvShotReplay_Read(&shot);
  return 0;
}
