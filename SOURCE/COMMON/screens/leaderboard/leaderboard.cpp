/*
 * Collects the handler declarations of the leaderboard, league and rank screens into one list.
 */
#include "screens/leaderboard/leaderboard.h"

void LeaderboardScreens_Decls(std::vector<HandlerDecl>& out) {
  Leaderboards_Decls(out);
  LeagueStandings_Decls(out);
  LeagueResults_Decls(out);
  DivisionChange_Decls(out);
  RankProgress_Decls(out);
}
