#pragma once
#include <cstdint>

// The ranks the rank screens after a match compare with: the user's ranks as the boards
// held them before the match, kept in the screens' blocks, and the boards asked again.
constexpr int32_t kTournamentRankState = 1329, kFriendsRankState = 1331, kLeagueRankState = 1333;
constexpr int32_t kFriendsPreviousRankWord = 30, kPreviousRankWord = 44;

// Called when a match ends (the match door): friends rank into word 30 of 1331, league
// rank into word 44 of 1333, the selected tournament channel's rank into word 44 of 1329
// (0 where the user is not listed), then League, Friends and, when entered, the
// channel's tournament board are requested.
void RememberRanksBeforeMatch();
