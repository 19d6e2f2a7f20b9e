#include "scripts/tournament/tourblocks.h"

#include "scripts/tournament/hubtables.h"

namespace {
constexpr TplBlock kTournamentBlocks[] = {
    {"hub tab bar", 17377, 17428, TournamentHubTabTables},
    {"hub standings view", 17429, 17450, TournamentStandingsViewTables},
    {"standings list", 17451, 17587, TournamentStandingsRowTables},
    {"tie-break pop-up", 17588, 17609, TournamentTieBreakTables},
    {"tie markers", 17610, 17660, TournamentTieMarkerTables},
    {"hub footer", 18373, 18400, TournamentHubFooterTables},
};
}  // namespace

std::span<const TplBlock> TournamentBlocks() { return kTournamentBlocks; }
