// Fuzzes the content updater's text steps: the input splits at its first three NULs into
// a folder file, an "envvars.txt", a server manifest and a current manifest, which go
// through the folder line, the environment table, the work list and the staged manifest
// as a run would take them, without a network.
#include "engine/update.h"

#include "engine/manifest.h"
#include "engine/str.h"
#include "engine/strarena.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvStrArena_InitEngine();
  return 0;
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the wanted bundles (pack 0 is always wanted).
  uint8_t wanted = size > 0 ? data[0] : 0;
  for (int32_t pack = 1; pack < 256; ++pack) tvUpdate_SetBundleWanted(pack, (wanted >> (pack % 8)) & 1);
  std::string texts[4];
  testkit::SplitAtNuls(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0, texts, 4);

  char folder[256];
  int32_t found = tvUpdate_FolderFromText(texts[0], 'i', folder);
  Check(found == 0 || found == kUpdateNoFolderLine || found == kUpdateUnavailable);
  Check(strlen(folder) < sizeof folder && strstr(folder, "..") == nullptr && folder[0] != '/');

  int32_t entries = tvUpdate_ParseEnvText(texts[1]);
  Check(entries >= -1 && entries <= 100);

  std::string& server = texts[2];
  if (server.size() > (6u << 20) - 1) server.resize((6u << 20) - 1);
  if (!tvUpdate_LooksLikeManifest(server)) return 0;
  ManifestRecord* current = tvManifest_Parse(texts[3].c_str(), 0);
  ManifestRecord* parsed = tvManifest_Parse(server.c_str(), 1);
  if (parsed && parsed->computedChecksum == parsed->storedChecksum) {
    std::vector<UpdateWork> work;
    tvUpdate_BuildWorkList(current, parsed, &work);
    for (const UpdateWork& w : work) {
      Check(w.action >= kUpdateNewPack && w.action <= kUpdateDropPack);
      Check(memchr(w.name, 0, sizeof w.name) != nullptr && strchr(w.name, '/') == nullptr);
    }
    std::string staged = tvUpdate_StagedManifestText(server);
    // Each kept element costs a space and CR LF more than its text, the end 21 bytes.
    Check(staged.size() <= 2 * server.size() + 64);
    if (!staged.empty() && staged.find("chkman=\"") != std::string::npos) {
      ManifestRecord* again = tvManifest_Parse(staged.c_str(), 1);
      Check(again != nullptr);
      tvManifest_Free(again);
    }
  }
  if (parsed) tvManifest_Free(parsed);
  if (current) tvManifest_Free(current);
  return 0;
}
