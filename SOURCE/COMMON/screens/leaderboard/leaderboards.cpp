#include "screens/leaderboard/leaderboard.h"

void Leaderboards_Decls(std::vector<HandlerDecl>&) {}
