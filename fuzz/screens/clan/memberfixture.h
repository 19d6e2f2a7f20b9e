#pragma once
// The member view's fuzzers: the menu rig with the clan tables and a clan of four whose
// leader is the player; member 1 is opened and its calls answered from the input.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "testkit/engineinit.h"

#include <string>

namespace memberfuzz {
inline screenrig::Rig* g_rig = nullptr;

inline void Start() {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  Startup_SetUserId("user-000000");
  tvUserClan.inClan = 1;
  tvUserClan.ownRole = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 4, "fuzz");
  if (!rows) __builtin_trap();
  for (int32_t i = 0; i < 4; ++i) {
    tvStr_Assign(&rows[i].member.userId, ("user-00000" + std::to_string(i)).c_str());
    rows[i].member.role = i + 1;
    rows[i].member.points = 10 * (4 - i);
  }
  tvUserClan.memberDetailCount = 4;
}

// Sends nothing when the rig's queue is full: it is started afresh.
inline void FreshCalls() {
  if (tvBackend.server.NumMessages > 32) tvBackend_OnRestart();
}

inline void Close() {
  g_rig->SetWord(clanscreens::kPopupHost, 13, 0);
  g_rig->Frames(20);
}
}  // namespace memberfuzz
