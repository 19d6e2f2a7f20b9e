#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The tournament hub's tables: the tab bar, the standings module (view, rows, tie-break
// pop-up and markers, each a copy group over the hub's module and the round result's) and
// the footer.
std::span<const TplTable> TournamentHubTabTables();
std::span<const TplTable> TournamentStandingsViewTables();
std::span<const TplTable> TournamentStandingsRowTables();
std::span<const TplTable> TournamentTieBreakTables();
std::span<const TplTable> TournamentTieMarkerTables();
std::span<const TplTable> TournamentHubFooterTables();
