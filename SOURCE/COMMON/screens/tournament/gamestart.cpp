// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentGameStart_Decls(std::vector<HandlerDecl>&) {}
