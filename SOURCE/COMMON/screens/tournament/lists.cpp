// Stand-in until the lists are built.
#include "screens/tournament/lists.h"

#include "screens/tournament/tournament.h"

void RunTournamentList(int32_t) {}

void TournamentLists_Decls(std::vector<HandlerDecl>&) {}
