// Fuzzes both scorecards with raw records: the stage rows' hole counts, the clan
// tournament view (entry, current round, chosen attempts, stage rows), the user's and the
// member's round entries, and a clan message's stage, holes and counts, then builds each
// card for a fuzzed round and message index and frees it.
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/scorecard.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/obj.h"
#include "net/backend/tournaments.h"
#include "net/clan/clanchat.h"
#include "screens/tournament/scorecards.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kParent = blockfix::kScorecardParent;
blockfix::Driver* g_driver = nullptr;
TournamentEntry* g_entry = nullptr;

// Copies what is left of the input, up to bytes, over dest; the rest stays as it was.
void Take(const uint8_t*& p, const uint8_t* end, void* dest, size_t bytes) {
  const size_t n = std::min(bytes, static_cast<size_t>(end - p));
  std::memcpy(dest, p, n);
  p += n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_driver = new blockfix::Driver();
  const std::vector<HandlerDecl> decls = {
      {kOtherTournamentsPollerId, nullptr, nullptr, sizeof(OtherTournamentsPollState)},
      {kUpdateClanChatId, nullptr, nullptr, sizeof(ClanChatState)},
  };
  guiwriter::Definition gui = blockfix::Write(blockfix::ScorecardTemplateRows(), 0);
  gui.SetInstanceSlots(4000);
  if (!g_driver->Load(gui.Build(), decls, {})) __builtin_trap();
  tvStr_CreateHeap();
  static const char* const kTexts[1500] = {};
  tvLocalizedTexts = {kTexts, 1500};
  g_entry = new TournamentEntry();
  tvUser.tournaments = g_entry;
  tvUser.tournamentCount = 1;
  tvTours.stages.rows.assign(4, TournamentStageRow{});
  tvTours.stages.count = 4;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  for (TournamentStageRow& s : tvTours.stages.rows) {
    int8_t games = 0;
    Take(p, end, &games, 1);
    s.numberOfGames = games;
  }
  ClanTournamentScoreView view{};
  Take(p, end, &view, sizeof view);
  tvClanTournamentScoreViews.assign(1, view);
  int32_t round = 0, clan = 0, message = 0;
  Take(p, end, &round, 1);
  Take(p, end, &clan, 1);
  Take(p, end, &message, 1);
  round = static_cast<int8_t>(round), clan = static_cast<int8_t>(clan), message = static_cast<int8_t>(message);
  const size_t r = static_cast<size_t>(std::clamp(round, 0, kTournamentStages - 1));
  std::memset(g_entry, 0, sizeof *g_entry);
  Take(p, end, &g_entry->stages[r], sizeof g_entry->stages[r]);
  auto* other = reinterpret_cast<OtherTournamentsPollState*>(
      tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4));
  std::memset(&other->entry, 0, sizeof other->entry);
  Take(p, end, &other->entry.stages[r], sizeof other->entry.stages[r]);
  ClanChatState* chat = ClanChat();
  ClanChatEntry& m = chat->entries[0];
  Take(p, end, &m.sId, sizeof m.sId);
  Take(p, end, &m.holeCount, sizeof m.holeCount);
  Take(p, end, m.holes, sizeof m.holes);
  Take(p, end, &chat->entryCount, sizeof chat->entryCount);
  for (int32_t own : {0, 1}) tvObj_Delete(BuildRoundScorecard(own, round, kParent, clan));
  tvObj_Delete(BuildMessageScorecard(0, 0, kParent, message));
  chat->entryCount = 0;
  return 0;
}
