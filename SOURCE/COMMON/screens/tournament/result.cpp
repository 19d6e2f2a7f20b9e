// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentResult_Decls(std::vector<HandlerDecl>&) {}
