// Fuzzes the rank screens after a match (1327-1333) with any boards: the League, Friends
// and tournament rows with their counts, own rows and ranks as a reply may give them, the
// previous ranks the match end kept, the zones' coefficients, the points to add and the
// tournament's stage, then each screen entered in the rig and 40 frames of it with
// continue pressed where the input says.
// Input: one packed Header, then packed Rows until the input ends (each row feeds all
// three boards).
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/divisions.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screenrig/screenrig.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/rankprogress.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
// kFrames also sizes Header::press, so changing it moves where the rows start and gives saved
// inputs another meaning.
constexpr int32_t kFrames = 40, kMaxRows = 200;

#pragma pack(push, 1)
// Packed to 132 bytes. Index 0 of the four arrays is League, 1 Friends and 2 the tournament, an
// order that differs from the screen order of the press bits.
struct Header {
  int32_t rowCount[3], ownRow[3], ownRank[3], previous[3];
  int32_t pending, tournamentPending, totalGames, pointsToAdd, totalIndex, stageIndex, boundary, stageCount;
  float x2, promotion, relegation;
  uint8_t press[kFrames];  // bit k: continue pressed on that frame of screen k
};
// Packed to 64 bytes, so winnings sits at offset 4. The text fields need no terminator, since
// Assign adds one.
struct Row {
  int32_t rank;
  int64_t winnings;
  int32_t score;
  char id[8], name[12], clan[4], facebook[4];
  int32_t look[5];
};
#pragma pack(pop)

// Copies a fixed-width field into a zeroed buffer, keeping at least one zero at the end. The
// widest field is 12 bytes, so the limit of 15 cuts nothing, but a NUL inside the field ends the
// text early.
void Assign(DynString* s, const char* bytes, size_t n) {
  char text[16] = {};
  std::memcpy(text, bytes, std::min(n, sizeof text - 1));
  tvStr_Assign(s, text);
}
}  // namespace

// The rig is built once and serves all inputs, which is why a run puts shared state back at its
// end.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Header h{};
  // An input shorter than the header is still used: the fields it doesn't reach stay zero.
  std::memcpy(&h, data, std::min(size, sizeof h));
  // Compared before subtracting, because size_t would wrap on a short input. A partial row at the
  // end is dropped: 138 bytes after the header give 138 / 64 = 2 rows.
  const size_t rowBytes = size > sizeof h ? size - sizeof h : 0;
  const int32_t inputRows = static_cast<int32_t>(std::min<size_t>(rowBytes / sizeof(Row), kMaxRows));

  // Row 1 has to exist because the league below names division 1. Its coefficients are raw float
  // bits, so NaN and infinities can occur.
  tvDivisions.divisions.rows.assign(2, DivisionRow{});
  tvDivisions.divisions.count = 2;
  tvDivisions.divisions.rows[1].x2PromotionCoefficient = h.x2;
  tvDivisions.divisions.rows[1].promotionCoefficient = h.promotion;
  tvDivisions.divisions.rows[1].relegationCoefficient = h.relegation;
  LeagueRow league{};
  league.divisionId = 1;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  tvUser.stats.totalGames = h.totalGames;

  // Channel 0 entered, its stage as the input says.
  tvTours.tournaments.rows.resize(2);
  tvTours.tournaments.rows[1].tour = 1;
  tvTours.tours.rows.resize(2);
  tvTours.stages.rows.resize(4);
  TournamentChannelRecord ch{};
  ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = h.stageCount;
  // Stage ids 1 to 3 fit the four stage rows above. stageCount comes from the input and may
  // disagree with the three filled here.
  for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = s + 1, ch.stages[s][2] = (s + 1) * 3600;
  tvTours.channels.assign(1, ch);
  tvTour_AllocScheduleRecords();
  if (TournamentScheduleRecord* r = tvTour_ScheduleRecord(0)) r->stageIndex = h.stageIndex, r->stageId = h.stageIndex;
  std::vector<TournamentEntry> entry(1);
  entry[0].tournamentId = 1;
  TournamentTypeSlot slot{0, 1, 0, 0, -1, -1};
  tvUser.tournaments = entry.data();
  tvUser.tournamentCount = 1;
  tvUser.tournamentTypes = &slot;
  tvUser.tournamentTypeCount = 1;
  g_rig->SetWord(kTournamentBannerId, kContextSelectedChannel, 0);

  auto* boards = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  auto* tournament = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (!boards || !tournament) return 0;
  // Room for at least one row is requested even when the input holds none, so the screens also run
  // on empty input.
  LeaderboardRow* rows[2] = {GrowList<LeaderboardRow>(&boards->lists[0], std::max(inputRows, 1), "fuzz league"),
                             GrowList<LeaderboardRow>(&boards->lists[1], std::max(inputRows, 1), "fuzz friends")};
  TournamentLeaderboardRow* trows = GrowList<TournamentLeaderboardRow>(&tournament->lists[0], std::max(inputRows, 1),
                                                                       "fuzz board");
  if (!rows[0] || !rows[1] || !trows) return 0;
  for (int32_t i = 0; i < inputRows; ++i) {
    Row in{};
    // Copied out because a row can start at any byte offset in the input.
    std::memcpy(&in, data + sizeof h + sizeof(Row) * static_cast<size_t>(i), sizeof in);
    for (LeaderboardRow* list : rows) {
      LeaderboardRow& r = list[i];
      r.rank = in.rank;
      r.winnings = in.winnings;
      Assign(&r.userId, in.id, sizeof in.id);
      Assign(&r.name, in.name, sizeof in.name);
      Assign(&r.clanName, in.clan, sizeof in.clan);
      Assign(&r.facebookId, in.facebook, sizeof in.facebook);
      r.bg = in.look[0], r.fg = in.look[1], r.fgc = in.look[2], r.bgc = in.look[3], r.st = in.look[4];
    }
    TournamentLeaderboardRow& t = trows[i];
    t.rank = in.rank;
    t.winnings = in.winnings;
    for (LeaderboardStageResult& s : t.stages) s.score = in.score;
    Assign(&t.userId, in.id, sizeof in.id);
    Assign(&t.name, in.name, sizeof in.name);
  }
  // The counts as a reply may give them: past the rows, negative, anything.
  for (int32_t c = 0; c < 2; ++c) {
    boards->rowCount[c] = h.rowCount[c];
    boards->ownRow[c] = h.ownRow[c];
    boards->ownRank[c] = h.ownRank[c];
  }
  boards->pendingCount = h.pending;
  tournament->rowCount[0] = h.rowCount[2];
  tournament->ownRow[0] = h.ownRow[2];
  tournament->ownRank[0] = h.ownRank[2];
  tournament->boundaryCount[0] = h.boundary;
  tournament->pendingCount = h.tournamentPending;
  // Stored before the first switch, so the screens are entered with these words already set.
  g_rig->SetWord(kLeagueRankState, kPreviousRankWord, h.previous[0]);
  g_rig->SetWord(kFriendsRankState, kFriendsPreviousRankWord, h.previous[1]);
  g_rig->SetWord(kTournamentRankState, kPreviousRankWord, h.previous[2]);
  g_rig->SetWord(kPointsScreen, kRankPointsToAddWord, h.pointsToAdd);
  g_rig->SetWord(kPointsScreen, kRankPointsTotalIndexWord, h.totalIndex);

  // Pairs with screens by index, and the last two screens share a button. The index is also the
  // press bit: press[5] = 10 sets bits 1 and 3, a press on frame 5 of the tournament and League
  // screens.
  const int32_t buttons[4] = {22427, 22574, 22388, 22388};
  const int32_t screens[4] = {kPointsScreen, kTournamentRank, kFriendsRank, kLeagueRank};
  for (int32_t k = 0; k < 4; ++k) {
    tvState_RequestSwitch(0, screens[k]);
    for (int32_t f = 0; f < kFrames; ++f) {
      int32_t* b = tvButton_Words(buttons[k]);
      if (b) b[kBtnClicked] = (h.press[f] >> k) & 1;
      g_rig->Frame();
      // Looked up again, as the frame may have changed what is there. Clearing the word keeps a
      // press to one frame.
      if ((b = tvButton_Words(buttons[k]))) b[kBtnClicked] = 0;
    }
  }
  // Runs a frame towards another screen while the lists are still in place, before the pointers to
  // them are dropped.
  tvState_RequestSwitch(0, 1118);
  g_rig->Frame();
  // league, entry and slot are locals, so tvUser must not keep pointing at them after the return.
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  tvUser.currentLeague = -1;
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvTour_Reset();
  tvDivisions = {};
  tvBackend_Reset();
  return 0;
}
