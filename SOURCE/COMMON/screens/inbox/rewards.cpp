// The rewards section of the gift hub (1371) and its collects.
#include "screens/inbox/rewards.h"

bool RewardsWaiting() { return false; }

void RewardsSection_Decls(std::vector<HandlerDecl>& out) { (void)out; }
