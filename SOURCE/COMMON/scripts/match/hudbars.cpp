#include "scripts/match/matchblocks.h"

std::span<const TplTable> MatchHudBarTables() { return {}; }
