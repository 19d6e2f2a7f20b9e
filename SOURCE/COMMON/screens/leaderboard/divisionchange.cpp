#include "screens/leaderboard/leaderboard.h"

void DivisionChange_Decls(std::vector<HandlerDecl>&) {}
