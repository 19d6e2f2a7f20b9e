#include "scripts/menus/menus.h"

namespace {
constexpr TplBlock kMenuBlocks[] = {
    {"main menu bar and modal pop-up layer", 27850, 28011, MenuBarTables},
};
}  // namespace

std::span<const TplBlock> MenuBlocks() { return kMenuBlocks; }
