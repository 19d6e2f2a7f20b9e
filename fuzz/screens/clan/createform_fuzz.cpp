// Fuzzes the create clan screen's form: any words and texts (places and place kinds out of
// their tables, join types and levels out of range, look ids outside ClanIcons, texts
// without their terminator) are laid out and Create is pressed; nothing may read out of
// range, a body sent must read back as JSON, and the screen must come back to idle with
// the clan area's root button released.
// Input: the form's twelve words after its texts (little-endian), then the name's bytes up
// to the first newline (at most 256, none a terminator when all are given), then the
// description's (at most 512).
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/create.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kWordBytes = 12 * 4;
constexpr const char* kIcons = R"({"ClanIcons": [
 {"id": 1, "Order": 1, "Standard": 1, "ComponentType": 1}, {"id": 2, "Order": 1, "Standard": 1, "ComponentType": 2},
 {"id": 3, "Order": 1, "Standard": 1, "ComponentType": 3}, {"id": 4, "Order": 1, "Standard": 1, "ComponentType": 4}
]})";

void Click(int32_t button) {
  g_rig->SetWord(button, kBtnClicked, 1);
  g_rig->Frame();
  g_rig->SetWord(button, kBtnClicked, 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  LoadDivisionTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  if (tvDoc_LoadText(0, kIcons) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  tvUser.gems = INT64_MAX;
  g_rig->SetWord(1112, 13, clanscreens::kCreateClan);
  g_rig->Frames(4);
  if (!g_rig->Active(clanscreens::kCreateClan) || !NewClanFormBlock()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kWordBytes || size > (1u << 12)) return 0;
  NewClanForm& f = *NewClanFormBlock();
  std::memcpy(&f.foreground, data, kWordBytes);
  const std::string rest(reinterpret_cast<const char*>(data + kWordBytes), size - kWordBytes);
  const size_t line = std::min(rest.find('\n'), rest.size());
  const std::string name = rest.substr(0, std::min<size_t>(line, kClanNameBytes));
  const std::string description = line < rest.size() ? rest.substr(line + 1, kClanDescriptionBytes) : std::string();
  std::memset(f.name, 0, sizeof f.name);
  std::memset(f.description, 0, sizeof f.description);
  std::memcpy(f.name, name.data(), name.size());
  std::memcpy(f.description, description.data(), description.size());
  f.requestPhase = 0;
  f.refresh = 1;
  if (ClanReplies()) ClanReplies()->callId = 0;
  if (tvBackend.server.NumMessages > 8) tvBackend_OnRestart();
  g_rig->ClearCalls();
  g_rig->Frame();
  Click(clancreate::kCreateButton);
  for (const screenrig::Call& c : g_rig->CallsOf("Clan/Create")) {
    if (tvDoc_LoadText(0, ("{" + c.data + "}").c_str()) != 1) __builtin_trap();
    tvDoc_Close(0);
  }
  // The reply never comes: the call is dropped and the screen returns to idle.
  if (ClanReplies() && ClanReplies()->callId != 0) {
    ReleaseCallSlot(ClanReplies()->callId);
    ClanReplies()->callId = 0;
  }
  g_rig->Frame();
  if (f.requestPhase != 0) __builtin_trap();
  if (g_rig->Word(clancreate::kClanRootButton, kBtnDisabled) != 0 ||
      g_rig->Word(clancreate::kClanRootButton, kBtnBlocked) != 0)
    __builtin_trap();
  return 0;
}
