#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"

// The balls page's card grid: 16 copies of the ball set card from 32014, the same table
// as the other bag screen's 28 cards.
namespace {
constexpr TplTable kBagBallSetTables[] = {
    {"bag ball-set cards", {kShopBallSetCardBase, bagform::kBallSetCardStride, kShopBallSetCards},
     bagform::kBallSetCardRows, bagform::kBallSetCardRowCount},
};
constexpr TplBlock kBagBallSetBlocks[] = {
    {"bag ball-set cards", 32014, 32509, ShopBagBallSetTables},
};
}  // namespace

std::span<const TplTable> ShopBagBallSetTables() { return kBagBallSetTables; }
std::span<const TplBlock> ShopBagBallSetBlocks() { return kBagBallSetBlocks; }
