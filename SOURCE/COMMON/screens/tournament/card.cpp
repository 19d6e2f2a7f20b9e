// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentCard_Decls(std::vector<HandlerDecl>&) {}
