// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentStandings_Decls(std::vector<HandlerDecl>&) {}
