#include "scripts/tournament/tourblocks.h"

#include "scripts/tournament/hubtables.h"
#include "scripts/tournament/stagetables.h"

namespace {
// A block whose ids another block's copy groups install: it names its range only.
std::span<const TplTable> NoTables() { return {}; }

constexpr TplBlock kTournamentBlocks[] = {
    {"tournament rules panel", 16587, 16658, TournamentRulesPanelTables},
    {"tournament details frame and carousel", 16659, 16862, TournamentCarouselTables},
    {"tournament details tab bar", 16863, 16950, TournamentDetailsTabTables},
    {"tournament details panel", 16951, 17012, TournamentDetailsPanelTables},
    {"tournament rule icons", 17013, 17062, TournamentRuleIconTables},
    {"tournament prize list", 17066, 17358, TournamentPrizeListTables},
    {"tournament entry button and countdown", 17361, 17376, TournamentEntryCountdownTables},
    {"hub tab bar", 17377, 17428, TournamentHubTabTables},
    {"hub standings view", 17429, 17450, TournamentStandingsViewTables},
    {"standings list", 17451, 17587, TournamentStandingsRowTables},
    {"tie-break pop-up", 17588, 17609, TournamentTieBreakTables},
    {"tie markers", 17610, 17660, TournamentTieMarkerTables},
    {"tournament hub prize page", 17661, 18144, TournamentHubPrizeTables},
    {"tournament stage list", 18145, 18328, TournamentStageListTables},
    {"tournament stage card", 18329, 18372, TournamentStageCardTables},
    {"hub footer", 18373, 18400, TournamentHubFooterTables},
    {"round result pop-up", 18401, 18415, TournamentResultPopupTables},
    // The round result's standings module: its ids are the second copy of the hub's module
    // tables above, which install both, so this entry names the range and declares nothing.
    {"round standings", 18416, 18645, NoTables},
    {"stage banner", 18648, 18680, TournamentStageBannerTables},
    {"stage-results list", 18681, 18862, TournamentStageResultsTables},
    {"tournament screen parts", 18863, 18897, TournamentScreenPartTables},
};
}  // namespace

std::span<const TplBlock> TournamentBlocks() { return kTournamentBlocks; }
