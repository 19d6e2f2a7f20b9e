#include "game/match/matchstates.h"

#include "game/match/matchdecls.h"

// Least forms until this file's states land.
void SetUpGoldenShotRings() {}
void UpdateGoldenShotRings() {}
int32_t GoldenShotPrizeForLanding(float, float, int32_t) { return -1; }
void RingStates_Decls(std::vector<HandlerDecl>&) {}
