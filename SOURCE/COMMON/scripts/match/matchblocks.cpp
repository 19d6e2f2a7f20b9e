/*
 * Joins the match screens' separate template tables into one id-ordered index, pairing each id
 * range with the function that returns its tables.
 */
#include "scripts/match/matchblocks.h"

#include <iterator>

namespace {
// Both bounds are inclusive and ranges must not overlap; gaps such as 4548-4551 belong to no
// block.
constexpr TplBlock kMatchBlocks[] = {
    {"match root and prompt panels", 3106, 3171, MatchRootTables},
    {"match result", 3172, 3395, MatchResultTables},
    {"shot share panel", 3396, 3459, MatchShareTables},
    {"chest reward panel", 3460, 3540, MatchChestTables},
    {"HUD bars and banners", 3541, 3635, MatchHudBarTables},
    {"club and ball panel", 3636, 3683, MatchPanelTables},
    {"ball list A", 3684, 4547, MatchBallListATables},
    {"club details and attribute badges", 4552, 4620, MatchDetailsTables},
    {"ball list B", 4622, 5201, MatchBallListBTables},
    {"match HUD", 5204, 5629, MatchHudTables},
    {"tutorial overlay", 5630, 5706, MatchTutorialTables},
    {"putting view and putt tuning panel", 5707, 6118, MatchPuttTables},
};
}  // namespace

// The span views a static array, so it stays valid after returning.
std::span<const TplBlock> MatchBlocks() { return kMatchBlocks; }
