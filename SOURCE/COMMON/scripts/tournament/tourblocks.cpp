#include "scripts/tournament/tourblocks.h"

std::span<const TplBlock> TournamentBlocks() { return {}; }
