// Stand-ins until the views are built.
#include "screens/tournament/views.h"

#include "screens/tournament/tournament.h"

void ShowStageBadgeLook(int32_t, int32_t) {}
void ShowStageBadgeShadowLook(int32_t, int32_t) {}
void ShowRoundMarkers(int32_t, int32_t, int32_t) {}
int32_t ShowStandingOutlook(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ShowTieBreakComparison(int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }
void SetOutcomeTextColours(int32_t, int32_t) {}

void TournamentViews_Decls(std::vector<HandlerDecl>&) {}
