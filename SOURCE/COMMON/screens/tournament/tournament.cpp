#include "screens/tournament/tournament.h"

void Tournament_Decls(std::vector<HandlerDecl>& out) {
  TournamentSchedule_Decls(out);
  TournamentScorecards_Decls(out);
  TournamentEntry_Decls(out);
}
