#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The bag rows, store and event hub element blocks: each a set of template tables over
// its ids.
std::span<const TplTable> StoreBagRowTables();     // 10123-10702: ball set card 9's tail, cards 10-27
std::span<const TplTable> StoreHeaderTables();     // 10703-11076: the store's frame and club offer cards
std::span<const TplTable> StorePanelTables();      // 11077-11397: three store panels nothing fills
std::span<const TplTable> StoreCarouselTables();   // 11398-11776: the bundle carousel
std::span<const TplTable> StoreChestHeadTables();  // 11777-11782: the chest list's heading

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> StoreBlocks();
