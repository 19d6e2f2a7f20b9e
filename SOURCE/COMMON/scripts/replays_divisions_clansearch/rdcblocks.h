#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The element blocks of the result screens after a match (standings, tournament points and
// standings), the tour buy-back offer and the tournament entry screen. Every block in id
// order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> ReplaysDivisionsBlocks();

std::span<const TplTable> PostMatchStandingsTables();  // 22223-22401
std::span<const TplTable> TournamentPointsTables();    // 22402-22434
std::span<const TplTable> TournamentResultTables();    // 22435-22587
std::span<const TplTable> TourBuyBackTables();         // 22588-22632
std::span<const TplTable> TournamentEntryTables();     // 22634-22664
