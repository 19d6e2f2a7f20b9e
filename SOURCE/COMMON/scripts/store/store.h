#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The bag rows, store and event hub element blocks: each a set of template tables over
// its ids.
std::span<const TplTable> StoreBagRowTables();  // 10123-10702: ball set card 9's tail, cards 10-27

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> StoreBlocks();
