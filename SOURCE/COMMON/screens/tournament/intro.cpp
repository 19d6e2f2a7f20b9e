// Stand-in until these states are built.
#include "screens/tournament/tournament.h"

void TournamentIntro_Decls(std::vector<HandlerDecl>&) {}
