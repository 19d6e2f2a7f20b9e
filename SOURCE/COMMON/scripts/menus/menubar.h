#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The main menu bar along the bottom of the home screens and the modal pop-up layer.
std::span<const TplTable> MenuBarTables();  // 27850-28011: main menu bar, modal pop-up layer

// The block above, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> MenuBarBlocks();
