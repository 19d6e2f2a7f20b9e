// Fuzzes the clan search results: a search reply from the input is read by the clan list
// poller and listed by the search screen's results list in each sort mode and direction,
// at a scroll position from the input; the listed order must stay within the reply.
// Input: a flags byte (1 advanced filters, 2 include full clans), a scroll byte (rows
// down), then the reply text.
#include "datawriter/datawriter.h"
#include "testkit/callanswer.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/search.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kList = clanscreens::kClanSearchResults;
constexpr int32_t kScrollPanel = 22802;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  g_rig->SetWord(1112, 13, clanscreens::kClanSearch);
  for (int32_t i = 0; i < 30 && !g_rig->Active(clanscreens::kClanSearch); ++i) g_rig->Frame();
  if (!g_rig->Active(clanscreens::kClanSearch)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  using namespace clansearch;
  const std::string reply(reinterpret_cast<const char*>(data + 2), size - 2);
  int32_t id = QueueServiceCall("Clan/Search", "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall("Clan/Search", "", 1);
  }
  if (id <= 0 || !AddClanListCall(id, kClanSearch)) return 0;
  testkit::AnswerCall(id, 200, reply);
  PollClanListReplies();
  g_rig->SetWord(kList, kAdvancedFilters, data[0] & 1);
  g_rig->SetWord(kFullClansSwitch, kBtnSelected, (data[0] >> 1) & 1);
  const int32_t rows = ClanLists() ? ClanLists()->rowCount : 0;
  if (rows < 0 || rows > kClanSearchRows) __builtin_trap();
  for (int32_t mode = 0; mode < 3; ++mode) {
    for (int32_t natural = 0; natural < 2; ++natural) {
      g_rig->SetWord(kList, kSortMode, mode);
      g_rig->SetWord(kList, kNaturalOrder, natural);
      g_rig->SetWord(kList, kRebuild, 1);
      g_rig->Frame();
      if (int32_t* b = tvHandler_StateAtLeast(kScrollPanel, kCtlOwnWords + kScrollStateWords))
        reinterpret_cast<ScrollState*>(b + kCtlOwnWords)->applied[1] = -142.0f * static_cast<float>(data[1]);
      g_rig->Frame();
      const int32_t count = g_rig->Word(kList, kOrderCount);
      if (count < 0 || count > rows) __builtin_trap();
      std::vector<bool> seen(static_cast<size_t>(rows), false);
      for (int32_t i = 0; i < count; ++i) {
        const int32_t at = g_rig->Word(kList, kOrderWords + i);
        if (at < 0 || at >= rows || seen[static_cast<size_t>(at)]) __builtin_trap();
        seen[static_cast<size_t>(at)] = true;
      }
    }
  }
  g_rig->ClearCalls();
  return 0;
}
