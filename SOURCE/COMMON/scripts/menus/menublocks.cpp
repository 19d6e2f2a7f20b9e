/*
 * Lists the menu element blocks as id ranges, each with the function that returns its template
 * tables, so a caller can walk them without knowing the files behind them.
 */
#include "scripts/menus/menus.h"

namespace {
// Both ends of a range belong to the block, and entries stay in rising id order without overlap:
// 27705 closes one block, 27706 opens the next.
constexpr TplBlock kMenuBlocks[] = {
    {"event cards' tournament card template", 1136, 1215, MenuEventCardTables},
    {"match start room's pop button and label", 1253, 1254, MenuMatchRoomTables},
    {"gift hub page, gifts and QR buttons", 8556, 8663, MenuGiftHubPageTables},
    {"gift hub support rows and recent games", 8923, 9134, MenuGiftHubListTables},
    {"mode card carousel and home pop-up button", 27609, 27705, MenuCarouselTables},
    {"home offer and reminder pop-ups", 27706, 27780, MenuHomePopupTables},
    {"home top bar", 27781, 27849, MenuTopBarTables},
    {"main menu bar and modal pop-up layer", 27850, 28011, MenuBarTables},
    {"tournament scorecard pop-up", 28013, 28096, MenuScorecardTables},
};
}  // namespace

std::span<const TplBlock> MenuBlocks() { return kMenuBlocks; }
