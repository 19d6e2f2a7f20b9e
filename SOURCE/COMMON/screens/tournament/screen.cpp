// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentScreen_Decls(std::vector<HandlerDecl>&) {}
