#pragma once
#include <cstdint>

// Leaderboard requests and replies: League, Friends and Global (888, 889) and the
// tournament kinds 0..4 (890, 891).

// Category 0 League, 1 Friends, 2 Global.
void RequestLeaderboard(int32_t category, int32_t interval);
// which 0 the current round, 1 the previous round, else the category and interval only.
void RequestTournamentLeaderboard(int32_t which, int32_t kind, int32_t interval);
void PollLeaderboardReply();
void PollTournamentLeaderboardReply();
// Queues a call whose reply carries a tournament leaderboard of kind (the tournament
// entry's reply); false with a log line when ten calls wait.
bool AddTournamentLeaderboardCall(int32_t id, int32_t kind);

struct HandlerDecl;
const HandlerDecl* Leaderboard_Decls(int32_t* count);
