// Fuzzes the loading state's start-up: the input, split at its first two NULs, becomes
// "language.txt", "mainFile.txt" and "globals.txt" of the documents folder, and the whole
// load runs over them (hooks, tables, globals reload, tournament lookup and schedule).
#include "engine/doc.h"
#include "game/data/gametext.h"
#include "game/data/tours.h"
#include "gui/str.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {
testkit::SandboxFolders* g_startupFolders = nullptr;

void StartupFuzzPut(const char* name, const std::string& text) {
  std::ofstream(g_startupFolders->documents / name, std::ios::binary | std::ios::trunc) << text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  g_startupFolders = new testkit::SandboxFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::string parts[3];
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 2)
      ++part;
    else
      parts[part] += static_cast<char>(data[i]);
  }
  StartupFuzzPut("language.txt", parts[0]);
  StartupFuzzPut("mainFile.txt", parts[1]);
  StartupFuzzPut("globals.txt", parts[2]);

  LeagueRow league{};
  league.divisionId = 3;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  // Twice: a reload over the rows of the first load.
  for (int pass = 0; pass < 2; ++pass) tvBackend_LoadGameData();
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  if (tvDoc_NodeCount(0) != 0) __builtin_trap();  // slot 0 is free after the load
  for (int32_t i = 0; i < tvLocalizedTexts.count; ++i) (void)std::strlen(tvGameText(i));
  for (const TournamentChannelRecord& c : tvTours.channels)
    if (c.slotCount > kChannelSlots || c.stageCount > kChannelStages) __builtin_trap();
  return 0;
}
