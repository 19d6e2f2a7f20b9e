#pragma once
#include <vector>

#include "engine/handler.h"

// The tournament screens and their functions. Each file declares its own handlers; the
// game catalogue takes them all through Tournament_Decls.
void TournamentSchedule_Decls(std::vector<HandlerDecl>& out);    // schedule.cpp
void TournamentScorecards_Decls(std::vector<HandlerDecl>& out);  // scorecards.cpp
void TournamentEntry_Decls(std::vector<HandlerDecl>& out);       // entry.cpp
void Tournament_Decls(std::vector<HandlerDecl>& out);
