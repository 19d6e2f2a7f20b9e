#include "screens/leaderboard/leaderboard.h"

void LeagueResults_Decls(std::vector<HandlerDecl>&) {}
