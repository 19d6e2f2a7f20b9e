#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The bag rows, store and event hub element blocks: each a set of template tables over
// its ids.
std::span<const TplTable> StoreBagRowTables();       // 10123-10702: ball set card 9's tail, cards 10-27
std::span<const TplTable> StoreHeaderTables();       // 10703-11076: the store's frame and club offer cards
std::span<const TplTable> StorePanelTables();        // 11077-11397: three store panels nothing fills
std::span<const TplTable> StoreCarouselTables();     // 11398-11776: the bundle carousel
std::span<const TplTable> StoreChestHeadTables();    // 11777-11782: the chest list's heading
std::span<const TplTable> StoreChestCardTables();    // 11783-11890: the chest list's six cards
std::span<const TplTable> StoreBallGemCardTables();  // 11891-12162: the ball and gem-pack lists
std::span<const TplTable> StoreCoinCardTables();     // 12163-12298: the coin-pack list

// The item lists' cards: six rows each from these row objects, each holding an item card
// record (scripts/templates/itemrecord.h); the containers hold the rows in id order.
constexpr int32_t kStoreListCards = 6;
constexpr int32_t kStoreChestCardBase = 11783, kStoreChestCardStride = 18;
constexpr int32_t kStoreBallCardBase = 11895, kStoreGemCardBase = 12031, kStoreCoinCardBase = 12167;
constexpr int32_t kStoreListCardStride = 22;
constexpr int32_t kStoreChestList = 11782, kStoreBallList = 11894, kStoreGemList = 12030, kStoreCoinList = 12166;

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> StoreBlocks();
