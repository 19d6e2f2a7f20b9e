#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The clan menus', profile and matchmaking pop-ups' element blocks: each a set of
// template tables over its ids.
std::span<const TplTable> MenuBarTables();  // 27850-28011: main menu bar, modal pop-up layer

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> MenuBlocks();
