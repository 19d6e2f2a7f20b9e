// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentPanels_Decls(std::vector<HandlerDecl>&) {}
