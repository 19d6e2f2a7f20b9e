#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The tournament screens' element blocks: details, hub, standings and their pop-ups.
// Every block in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> TournamentBlocks();
