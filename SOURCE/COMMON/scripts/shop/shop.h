#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The shop, equipment and login screens' element blocks: each a set of template tables
// over its ids.
std::span<const TplTable> ShopBagBallSetTables();   // 32014-32509: the balls page's 16 ball-set cards
constexpr int32_t kShopBallSetCardBase = 32014, kShopBallSetCards = 16;
std::span<const TplTable> ShopMessageBoxTables();   // 33576-33629: message box, two-button panel
std::span<const TplTable> ShopConnectionTables();   // 33631-33650: connection error pop-up
std::span<const TplTable> ShopNoticeTables();       // 33651-33670: notice pop-up

// The balls page's card block (32014-32509), apart from the pop-ups' list.
std::span<const TplBlock> ShopBagBallSetBlocks();

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> ShopBlocks();
