#include "screens/tournament/tournament.h"

void TournamentSchedule_Decls(std::vector<HandlerDecl>&) {}
