// Fuzzes the clan entrance: a member snapshot file, a league snapshot file and a member
// list from the input are read as a clan-area visit reads them, then the entrance runs in
// the menu rig until it routes; it must always choose one of its table's screens and
// stages, whatever the files hold. Input: the three texts separated by NUL bytes (member
// snapshot file, league snapshot file, a reply with "Members"), a missing one empty.
#include "HOST/paths.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/file.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
namespace cs = clanscreens;
constexpr int32_t kScreens[] = {1638, 1670, 1676, 1683, 1686, 1697};

void SaveText(const char* name, const std::string& text) {
  tvFile_Save(name, text.c_str(), static_cast<int32_t>(text.size() + 1));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  char dir[] = "/tmp/entrancefuzz-XXXXXX";
  if (!mkdtemp(dir)) __builtin_trap();
  host::Paths_SetDocuments(dir);
  Startup_SetUserId("fuzz-user-0001");
  tvState_AttachToParent(cs::kClanOverlay, 1031);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<std::string> parts(3);
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 2) ++part;
    else if (data[i] != 0) parts[part] += static_cast<char>(data[i]);
  }
  SaveText("clanMemberSnapshots.txt", parts[0]);
  SaveText("clanLeagueSnapshots.txt", parts[1]);
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  if (tvDoc_LoadText(0, parts[2].c_str()) == 1) {
    const int32_t members = tvDoc_FindChild(0, 0, "Members");
    if (members >= 0) {
      ParseClanMemberList(members);
      ParseClanMemberDetails(members);
    }
  }
  tvDoc_Close(0);
  ForgetClanSnapshotReads();
  ReadClanLeagueSnapshots();
  ReadClanMemberSnapshots();

  g_rig->SetWord(cs::kClanEntrance, clentrance::kStep, 0);
  g_rig->SetWord(kScreenHostId, kHostRequestedPanel, -1);
  tvState_RequestSwitch(0, cs::kClanEntrance);
  g_rig->Frame();
  if (!g_rig->Active(cs::kClanEntrance)) __builtin_trap();
  g_rig->SetFloat(cs::kClanEntrance, clentrance::kTime, 0.95f);  // the intro played
  int32_t screen = -1;
  for (int32_t f = 0; f < 10 && screen < 0; ++f) {
    g_rig->Frame();
    if (g_rig->Word(cs::kClanEntrance, clentrance::kStep) == 2) screen = g_rig->Word(kScreenHostId, kHostRequestedPanel);
  }
  bool known = false;
  for (int32_t s : kScreens) known = known || s == screen;
  if (!known) __builtin_trap();
  // Close the overlay and the screen it routed to for the next input (a routed screen that
  // exists now runs and holds the overlay's leave until it closes).
  tvState_RequestSwitch(cs::kClanOverlay, 0);
  g_rig->SetWord(kScreenHostId, kHostRequestedPanel, 0);
  for (int32_t f = 0; f < 60 && (g_rig->Active(cs::kClanOverlay) || g_rig->Active(screen)); ++f) g_rig->Frame();
  return 0;
}
