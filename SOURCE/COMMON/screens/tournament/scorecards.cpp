#include "screens/tournament/tournament.h"

void TournamentScorecards_Decls(std::vector<HandlerDecl>&) {}
