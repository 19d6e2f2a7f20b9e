#include "game/match/matchstates.h"

#include "game/match/matchdecls.h"

// Least forms until this file's states land.
void MatchStubStates_Decls(std::vector<HandlerDecl>&) {}
