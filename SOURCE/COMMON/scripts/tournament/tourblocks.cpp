#include "scripts/tournament/tourblocks.h"

namespace {
constexpr TplBlock kTournamentBlocks[] = {
    {"tournament rules panel", 16587, 16658, TournamentRulesPanelTables},
    {"tournament details frame and carousel", 16659, 16862, TournamentCarouselTables},
    {"tournament details tab bar", 16863, 16950, TournamentDetailsTabTables},
    {"tournament details panel", 16951, 17012, TournamentDetailsPanelTables},
    {"tournament rule icons", 17013, 17062, TournamentRuleIconTables},
    {"tournament prize list", 17066, 17358, TournamentPrizeListTables},
    {"tournament entry button and countdown", 17361, 17376, TournamentEntryCountdownTables},
    {"tournament hub prize page", 17661, 18144, TournamentHubPrizeTables},
};
}  // namespace

std::span<const TplBlock> TournamentBlocks() { return kTournamentBlocks; }
