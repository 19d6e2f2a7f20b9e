#include "screens/leaderboard/leaderboard.h"

void RankProgress_Decls(std::vector<HandlerDecl>&) {}
