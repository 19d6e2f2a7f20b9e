// Leaderboard requests and replies.
#include "net/backend/leaderboards.h"

#include "engine/handler.h"

void RequestLeaderboard(int32_t, int32_t) {}
void RequestTournamentLeaderboard(int32_t, int32_t, int32_t) {}
void PollLeaderboardReply() {}
void PollTournamentLeaderboardReply() {}
bool AddTournamentLeaderboardCall(int32_t, int32_t) { return false; }

const HandlerDecl* Leaderboard_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
