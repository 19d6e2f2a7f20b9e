#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "engine/str.h"
#include "game/match/matchstates.h"
#include "testkit/engineinit.h"

// The engine, the string heap and the match states' handler table, as the match fuzzers
// start (their states are then called by id or from the declarations).
inline void InitMatchStatesForFuzz(std::vector<HandlerDecl>& decls) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  MatchStates_Decls(decls);
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
}
