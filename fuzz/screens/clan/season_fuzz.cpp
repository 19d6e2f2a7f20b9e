// Fuzzes the clan season results: a member model reply, a member snapshot file, a league
// snapshot file and a league reply from the input are read as the game reads them, then
// the results screen (1670) builds its gains and league table and runs 200 frames; the
// cells, zones and own rows must stay within the lists.
// Input: the four texts, each ended by a zero byte (a missing one is empty).
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmodel.h"
#include "screenrig/homefixture.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/season.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace cs = clanscreens;
using namespace clseason;
screenrig::Rig* g_rig = nullptr;
constexpr const char* kUser = "user-fuzz0001";

void Load(const std::string& text, void (*apply)(const char*)) {
  if (text.empty() || tvDoc_LoadText(0, text.c_str()) != 1) {
    tvDoc_Close(0);
    return;
  }
  apply(kUser);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  screenrig::ClanSeason_NameRowParts(&screenrig::Rig::SetWord);
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-fuzz0001");
  g_rig->SetWord(1112, 13, cs::kSeasonResults);
  for (int32_t i = 0; i < 30 && !g_rig->Active(cs::kSeasonResults); ++i) g_rig->Frame();
  if (!g_rig->Active(cs::kSeasonResults)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<std::string> parts(4);
  size_t part = 0;
  for (size_t i = 0; i < size && part < parts.size(); ++i) {
    if (data[i] == 0) ++part;
    else parts[part].push_back(static_cast<char>(data[i]));
  }
  if (!parts[0].empty() && tvDoc_LoadText(0, parts[0].c_str()) == 1) ApplyClanModelReply(ClanModelRequest{});
  tvDoc_Close(0);
  Load(parts[1], ApplyClanMemberSnapshots);
  Load(parts[2], ApplyClanLeagueSnapshots);
  int32_t id = QueueServiceCall("Clan/GetLeagueSnapshot", "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall("Clan/GetLeagueSnapshot", "", 1);
  }
  if (id > 0 && AddClanListCall(id, kClanLeague)) {
    testkit::AnswerCall(id, 200, parts[3].empty() ? std::string("{}") : parts[3]);
    PollClanListReplies();
  }
  g_rig->SetWord(cs::kMemberGains, kGRebuild, 1);
  g_rig->SetWord(cs::kClanLeagueTable, kTRebuild, 1);
  const ClanModelState* m = ClanModel();
  const int32_t people = m ? m->memberCount + m->exMemberCount + m->requestedCount : 0;
  for (int32_t frame = 0; frame < 200; ++frame) {
    g_rig->Frame();
    const int32_t gains = g_rig->Word(cs::kMemberGains, kGCount);
    if (gains < 0 || gains > kMaxGainCells || gains > people) __builtin_trap();
    const int32_t count = g_rig->Word(cs::kClanLeagueTable, kTCount);
    if (count < 0 || count > kTMaxRows) __builtin_trap();
    int32_t zones = 0;
    for (int32_t k = 0; k < kZones; ++k) {
      const int32_t z = g_rig->Word(cs::kClanLeagueTable, kTZones + k);
      if (z < 0) __builtin_trap();
      zones += z;
    }
    if (zones != count) __builtin_trap();
    for (int32_t word : {kTOwnBefore, kTOwnNow}) {
      const int32_t own = g_rig->Word(cs::kClanLeagueTable, word);
      if (own < -1 || own >= count) __builtin_trap();
    }
  }
  g_rig->ClearCalls();
  return 0;
}
