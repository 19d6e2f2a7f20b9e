// Fuzzes the clan profile: a Clan/GetProfile reply from the input is read by the clan
// reply poller, then the profile pop-up runs its join rules, member list and medal row
// over it, as a foreign or the own clan; the join words and lists must stay in range.
// Input: a flags byte (1 own clan, 2 a pending inbox), then the reply text.
#include "datawriter/datawriter.h"
#include "testkit/callanswer.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/profile.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kProfile = clanscreens::kClanProfile;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  tvUser.maxAchievedDivisionId = 9;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  using namespace clanprofile;
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  if (ClanReplies()) ClanReplies()->callId = 0;
  int32_t id = RequestClanProfile("clan-000777");
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    if (ClanReplies()) ClanReplies()->callId = 0;
    id = RequestClanProfile("clan-000777");
  }
  if (id <= 0) return 0;
  testkit::AnswerCall(id, 200, reply);
  PollClanReplies();
  g_rig->SetWord(kProfile, kOwnClanWord, data[0] & 1);
  g_rig->SetWord(1732, 13, kProfile);
  g_rig->Frames(3);
  if (!(data[0] & 2) && ClanInbox()) ClanInbox()->callId = 0;
  g_rig->Frames(3);
  const int32_t join = g_rig->Word(kProfile, kJoinReasonWord), request = g_rig->Word(kProfile, kRequestReasonWord);
  if (join < 0 || join > 11 || request < 0 || request > 11) __builtin_trap();
  const int32_t members = g_rig->Word(clanscreens::kProfileMembers, 11);
  if (members < 0 || members > kMaxMembers) __builtin_trap();
  g_rig->SetWord(1732, 13, 0);
  g_rig->Frames(20);
  return 0;
}
