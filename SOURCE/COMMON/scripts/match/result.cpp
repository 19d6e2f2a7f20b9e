#include "scripts/match/matchblocks.h"

std::span<const TplTable> MatchResultTables() { return {}; }
