/*
 * Collects the handler declarations of the tournament screens by passing one vector through each
 * group's function in turn; the entries keep that call order.
 */
#include "screens/tournament/tournament.h"

void Tournament_Decls(std::vector<HandlerDecl>& out) {
  TournamentSchedule_Decls(out);
  TournamentScorecards_Decls(out);
  TournamentEntry_Decls(out);
  TournamentViews_Decls(out);
  TournamentIntro_Decls(out);
  TournamentPanels_Decls(out);
  TournamentLists_Decls(out);
  TournamentScreen_Decls(out);
  TournamentCard_Decls(out);
  TournamentMemberCard_Decls(out);
  TournamentStandings_Decls(out);
  TournamentResult_Decls(out);
  TournamentGameStart_Decls(out);
}
