// Fuzzes the shared tournament views with any tables, schedule record, entry and board:
// a channel record, three stage rows, the user's slot and round state, two board rows of
// any stage results, then the badge looks, round markers, outlook, tie-break and outcome
// colours run on the rig's widget objects.
// Input: one packed Input record; a short input is padded with zeros.
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screenrig/screenrig.h"
#include "screens/tournament/views.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
screenrig::Rig* g_rig = nullptr;
int32_t g_board = 0;  // the board list, kept for every input

#pragma pack(push, 1)
struct Input {
  TournamentChannelRecord channel;
  int32_t numberOfGames[3];
  float promotion[3];
  int32_t scheduleStage;
  int32_t slotEntry, slotState, slotStage, slotRound, roundState;
  int32_t stageId, stageIndex, stageState, round;
  int32_t boardChannel, boardRows, upper, lower;
  LeaderboardStageResult results[2][kLeaderboardStageResults];
  int32_t outcome;
};
#pragma pack(pop)
using Rig = screenrig::Rig;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{};
  std::memcpy(&in, data, size < sizeof in ? size : sizeof in);
  tvTours.stages.rows.resize(3);
  for (int32_t i = 0; i < 3; ++i) {
    tvTours.stages.rows[static_cast<size_t>(i)].numberOfGames = in.numberOfGames[i];
    tvTours.stages.rows[static_cast<size_t>(i)].promotionCoefficient = in.promotion[i];
  }
  tvTours.channels.assign(1, in.channel);
  tvTour_AllocScheduleRecords();
  if (TournamentScheduleRecord* r = tvTour_ScheduleRecord(0)) r->stageIndex = in.scheduleStage;
  auto entries = std::make_unique<TournamentEntry[]>(1);
  const int32_t stage = static_cast<int32_t>(static_cast<uint32_t>(in.slotStage) % kTournamentStages);
  const int32_t round = static_cast<int32_t>(static_cast<uint32_t>(in.slotRound) % kTournamentRounds);
  entries[0].stages[stage].rounds[round].roundState = in.roundState;
  TournamentTypeSlot slot = {in.slotEntry, in.slotState, in.slotStage, in.slotRound, -1, -1};
  tvUser.tournaments = entries.get();
  tvUser.tournamentCount = 1;
  tvUser.tournamentTypes = &slot;
  tvUser.tournamentTypeCount = 1;
  Rig::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);

  auto* board = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  const int32_t kind = static_cast<int32_t>(static_cast<uint32_t>(in.boardChannel) % kTournamentLeaderboardKinds);
  TournamentLeaderboardPollState saved{};
  if (board) {
    saved = *board;
    if (auto* rows = GrowList<TournamentLeaderboardRow>(&g_board, 2, "fuzz board")) {
      for (int32_t r = 0; r < 2; ++r) std::memcpy(rows[r].stages, in.results[r], sizeof in.results[r]);
      board->lists[kind] = g_board;
      board->rowCount[kind] = in.boardRows;  // may claim more rows than the list holds
    }
  }

  ShowStageBadgeLook(Rig::kLeagueWidgetIcon, in.stageIndex);
  ShowStageBadgeShadowLook(Rig::kLeagueWidgetIcon, in.stageIndex);
  ShowRoundMarkers(Rig::kLeagueWidget, in.stageState, in.round);
  ShowStandingOutlook(Rig::kLeagueWidgetText, Rig::kLeagueWidgetIcon, -1, in.stageId);
  ShowTieBreakComparison(Rig::kLeagueWidget, in.upper, in.lower, in.stageIndex, in.boardChannel);
  SetOutcomeTextColours(Rig::kLeagueWidgetText, in.outcome);

  if (board) *board = saved;
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  tvTour_Reset();
  return 0;
}
