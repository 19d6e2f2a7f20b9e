/*
 * Gathers the result, buy-back and entry screens into one list of id ranges with their table
 * functions.
 */
#include "scripts/replays_divisions_clansearch/rdcblocks.h"

namespace {
// Ranges are inclusive and rise without overlap; 22633 lies between two blocks and belongs to
// neither.
constexpr TplBlock kReplaysDivisionsBlocks[] = {
    {"post-match standings", 22223, 22401, PostMatchStandingsTables},
    {"tournament points pop-up", 22402, 22434, TournamentPointsTables},
    {"tournament result standings", 22435, 22587, TournamentResultTables},
    {"tour buy-back offer", 22588, 22632, TourBuyBackTables},
    {"tournament entry screen", 22634, 22664, TournamentEntryTables},
};
}  // namespace

std::span<const TplBlock> ReplaysDivisionsBlocks() { return kReplaysDivisionsBlocks; }
