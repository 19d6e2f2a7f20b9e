#include "screens/leaderboard/leaderboard.h"

void LeagueStandings_Decls(std::vector<HandlerDecl>&) {}
