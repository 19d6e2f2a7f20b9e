#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The tournament screens' element blocks: details, hub, standings and their pop-ups.
// Every block in id order, for the catalogue, the checks and the benchmarks. A block's ids
// may be declared by another block's copy group (the round standings by the hub's
// standings module): read a block's declarations from the whole list's, by its range.
std::span<const TplBlock> TournamentBlocks();

// The details screen and the hub's prize page: each a set of template tables over its ids.
std::span<const TplTable> TournamentRulesPanelTables();     // 16587-16658: screens' root, rules panel
std::span<const TplTable> TournamentCarouselTables();       // 16659-16862: details frame, carousel
std::span<const TplTable> TournamentDetailsTabTables();     // 16863-16950: details tab bar, sheens
std::span<const TplTable> TournamentDetailsPanelTables();   // 16951-17012: summary, sweep panel
std::span<const TplTable> TournamentRuleIconTables();       // 17013-17062: rule icons, bubble
std::span<const TplTable> TournamentPrizeListTables();      // 17066-17358: details prize list
std::span<const TplTable> TournamentEntryCountdownTables(); // 17361-17376: entry button, countdown
std::span<const TplTable> TournamentHubPrizeTables();       // 17661-18144: hub prize page
std::span<const TplTable> TournamentResultPopupTables();    // 18401-18415: round result pop-up
std::span<const TplTable> TournamentStageBannerTables();    // 18648-18680: stage banner
std::span<const TplTable> TournamentScreenPartTables();     // 18863-18897: back, coins, continue
