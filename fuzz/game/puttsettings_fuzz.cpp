// Fuzzes the putt settings file: the input is "puttSettings.txt"; it is loaded, saved and
// loaded again with the debug flag set. The second text written must equal the first,
// and the table never holds more than its limit of presets.
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/match/puttsettings.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {
std::unique_ptr<testkit::SandboxFolders> g_puttFolders;

std::string PuttFuzzRead() {
  std::ifstream in(g_puttFolders->documents / puttid::kFileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  tvXFile_Init();
  g_puttFolders = std::make_unique<testkit::SandboxFolders>();
  int32_t n = 0;
  const HandlerDecl* d = PuttSettings_Decls(&n);
  tvHandler_SetCatalogue(d, n);
  tvHandler_InstallTables();
  tvSettings.debugFlag = 1.0f;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > puttid::kFileMaxBytes) return 0;
  std::ofstream(g_puttFolders->documents / puttid::kFileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  LoadPuttSettings(1);
  SavePuttSettings();
  const std::string first = PuttFuzzRead();
  LoadPuttSettings(1);
  SavePuttSettings();
  if (PuttTable()->count > puttid::kMaxRecords || PuttFuzzRead() != first) __builtin_trap();
  return 0;
}
