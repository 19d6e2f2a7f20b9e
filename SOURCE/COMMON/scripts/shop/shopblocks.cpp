#include "scripts/shop/shop.h"

namespace {
constexpr TplBlock kShopBlocks[] = {
    {"message box and two-button panel", 33576, 33629, ShopMessageBoxTables},
    {"connection error pop-up", 33631, 33650, ShopConnectionTables},
    {"notice pop-up", 33651, 33670, ShopNoticeTables},
};
}  // namespace

std::span<const TplBlock> ShopBlocks() { return kShopBlocks; }
