// Fuzzes the standings lists (the tab's and the round result's) with any leaderboard:
// row count, the user's row, boundary count, stage results, names with any bytes, the
// user's stage, then the enter pass and 30 update passes at fuzzed scroll offsets and
// presses of rows and tie markers, both modules' rows and markers running their element
// tables' passes around each.
// Input: one packed Header, then packed Rows until the input ends.
#include "blockfix/tourlists.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using namespace blockfix::tourlists;
constexpr int32_t kFrames = 30, kMaxRows = 300;

#pragma pack(push, 1)
struct Header {
  int32_t rowCount, ownRow, boundary, userStage, userRound, roundState, scheduleStage;
  int32_t resultStageIndex, resultStageId, pending, stageCount;
  float scroll[kFrames];
  uint8_t press[kFrames];  // low 3 bits: row object, bit 3: its tie marker, bit 4: drag
};
struct Row {
  int32_t rank;
  int64_t winnings;
  int32_t matches[5];
  char name[12], clan[6], facebook[6];
  int32_t look[5];
};
#pragma pack(pop)

std::vector<HandlerDecl>* g_decls = nullptr;

// A fixed-size field of the input as a text: any bytes up to the first NUL.
void Assign(DynString* s, const char* bytes, size_t n) {
  char text[16] = {};
  std::memcpy(text, bytes, std::min(n, sizeof text - 1));
  tvStr_Assign(s, text);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  g_decls = new std::vector<HandlerDecl>();
  Tournament_Decls(*g_decls);
  using DeclsFn = const HandlerDecl* (*)(int32_t*);
    for (DeclsFn decls : {static_cast<DeclsFn>(&::Tournament_Decls), static_cast<DeclsFn>(&Leaderboard_Decls)}) {
    int32_t n = 0;
    const HandlerDecl* d = decls(&n);
    g_decls->insert(g_decls->end(), d, d + n);
  }
  AddDecls(*g_decls, {kPopupContainerStateId, kScreenHostId, kTournamentBannerId, kTournamentCard, kRoundResult});
  g_decls->push_back({kPlayerProfilePopup, nullptr, nullptr, (kProfileSlotWord + 1) * 4});
  tvHandler_SetCatalogue(g_decls->data(), static_cast<int32_t>(g_decls->size()));
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvBackend_Reset();
  if (!testkit::LoadGui(Gui())) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Header h{};
  std::memcpy(&h, data, std::min(size, sizeof h));
  const size_t rowBytes = size > sizeof h ? size - sizeof h : 0;
  const int32_t inputRows = static_cast<int32_t>(std::min<size_t>(rowBytes / sizeof(Row), kMaxRows));
  tvGlobals_Reset();
  Preset();

  tvTours.tournaments.rows.resize(2);
  tvTours.tournaments.rows[1].tour = 1;
  tvTours.tours.rows.resize(2);
  tvTours.stages.rows.resize(4);
  for (size_t s = 1; s <= 3; ++s) tvTours.stages.rows[s].numberOfGames = 4;
  TournamentChannelRecord ch{};
  ch.tournaments[0] = 1, ch.slotCount = 1;
  ch.stageCount = h.stageCount;  // any count: the list holds it to its stages
  for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = s + 1, ch.stages[s][2] = (s + 1) * 3600;
  tvTours.channels.assign(1, ch);
  tvTour_AllocScheduleRecords();
  if (TournamentScheduleRecord* r = tvTour_ScheduleRecord(0)) r->stageIndex = h.scheduleStage, r->stageId = h.scheduleStage;
  std::vector<TournamentEntry> entry(1);
  entry[0].tournamentId = 1;
  for (int32_t s = 0; s < 3; ++s) entry[0].stages[s].stageId = s + 1;
  if (h.userStage >= 0 && h.userStage < kTournamentStages && h.userRound >= 0 && h.userRound < kTournamentRounds)
    entry[0].stages[h.userStage].rounds[h.userRound].roundState = h.roundState;
  TournamentTypeSlot slot{0, 1, h.userStage, h.userRound, -1, -1};
  tvUser.tournaments = entry.data();
  tvUser.tournamentCount = 1;
  tvUser.tournamentTypes = &slot;
  tvUser.tournamentTypeCount = 1;
  int32_t* banner = tvHandler_StateAtLeast(kTournamentBannerId, kContextSelectedChannel + 1);
  banner[kContextSelectedChannel] = 0;
  tvHandler_StateAtLeast(kRoundResult, 16)[11] = h.resultStageId;
  tvHandler_StateAtLeast(kRoundResult, 16)[15] = h.resultStageIndex;

  auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  TournamentLeaderboardRow* rows = GrowList<TournamentLeaderboardRow>(&b->lists[0], std::max(inputRows, 1), "fuzz board");
  if (!rows) return 0;
  for (int32_t i = 0; i < inputRows; ++i) {
    Row in{};
    std::memcpy(&in, data + sizeof h + sizeof(Row) * static_cast<size_t>(i), sizeof in);
    TournamentLeaderboardRow& r = rows[i];
    r.rank = in.rank;
    r.winnings = in.winnings;
    for (int32_t s = 0; s < kLeaderboardStageResults; ++s) r.stages[s].matchesPlayed = in.matches[s];
    Assign(&r.name, in.name, sizeof in.name);
    Assign(&r.clanName, in.clan, sizeof in.clan);
    Assign(&r.facebookId, in.facebook, sizeof in.facebook);
    r.bg = in.look[0], r.fg = in.look[1], r.fgc = in.look[2], r.bgc = in.look[3], r.st = in.look[4];
  }
  // The counts as a reply may give them: past the rows it carries, negative, anything.
  b->rowCount[0] = h.rowCount;
  b->ownRow[0] = h.ownRow;
  b->boundaryCount[0] = h.boundary;
  b->pendingCount = h.pending;
  b->pendingKind[0] = 0;

  for (int32_t list : {kStandingsList, kRoundStandingsList}) {
    HandlerPhase = kPhaseEnter;
    RunTournamentList(list);
    // Both modules' rows and markers run their tables' passes around the list's.
    CreateStandingsTrees();
    const int32_t shift = list == kRoundStandingsList ? kRoundShift : 0;
    HandlerPhase = kPhaseUpdate;
    for (int32_t f = 0; f < kFrames; ++f) {
      auto* pan = reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(kStandPan + shift, 3 + 51) + 3);
      *pan = SetScrollPosition(*pan, 0, h.scroll[f], 0);
      pan->viewState = h.press[f] & 16 ? 2 : 0;
      const int32_t k = h.press[f] & 7;
      const int32_t button = (h.press[f] & 8 ? Marker(k) + 1 : StandRow(k) + 2) + shift;
      if (int32_t* w = tvButton_Words(button)) w[kBtnClicked] = 1;
      RunStandingsTrees(0);
      RunTournamentList(list);
      RunStandingsTrees(1);
      if (int32_t* w = tvButton_Words(button)) w[kBtnClicked] = 0;
    }
  }
  HandlerPhase = 0;
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvTour_Reset();
  return 0;
}
