#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The stage lists and the hub's stage card: one row layout in three places.
std::span<const TplTable> TournamentStageListTables();     // 18145-18328: the hub's stages page
std::span<const TplTable> TournamentStageCardTables();     // 18329-18372: the standings page's card
std::span<const TplTable> TournamentStageResultsTables();  // 18681-18862: the result pop-up's stages
