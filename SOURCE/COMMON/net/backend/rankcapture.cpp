/*
 * Saves the user's board ranks for the rank screens when a match ends, then asks for the boards
 * again. The copies are made first, because a new reply may replace the ranks they are read from.
 */
#include "net/backend/rankcapture.h"

#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"

#include <algorithm>

namespace {
constexpr int32_t kLeague = 0, kFriends = 1;
}  // namespace

void RememberRanksBeforeMatch() {
  const auto* boards = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  // Not listed is -1 or 0 in the poller; the screens read 0 as "from below every row".
  const int32_t friends = boards ? std::max(0, boards->ownRank[kFriends]) : 0;
  const int32_t league = boards ? std::max(0, boards->ownRank[kLeague]) : 0;
  stateblock::SetWord(kFriendsRankState, kFriendsPreviousRankWord, friends);
  stateblock::SetWord(kLeagueRankState, kPreviousRankWord, league);
  const int32_t channel = tvTour_SelectedChannel();
  const auto* tournament = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  // The channel indexes ownRank, so both ends are checked. Without a poller block or a valid
  // channel, 0 is saved and no tournament board is requested.
  const bool board = tournament && channel >= 0 && channel < kTournamentLeaderboardKinds;
  stateblock::SetWord(kTournamentRankState, kPreviousRankWord, board ? std::max(0, tournament->ownRank[channel]) : 0);

  const int32_t current = tvUser.currentLeague;
  if (tvUser.leagues && current >= 0 && current < tvUser.leagueCount)
    RequestLeaderboard(kLeague, tvUser.leagues[current].interval);
  RequestLeaderboard(kFriends, 0);
  if (board && tvTour_Entry(channel)) RequestTournamentLeaderboard(0, channel, 0);
}
