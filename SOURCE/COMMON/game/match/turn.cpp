#include "game/match/matchstates.h"

#include "game/match/matchdecls.h"

// Least forms until this file's states land.
void ShowBallsLeftInPack(int32_t, int32_t, int32_t) {}
void TurnStates_Decls(std::vector<HandlerDecl>&) {}
