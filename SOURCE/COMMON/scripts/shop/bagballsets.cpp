#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"

// The balls page's card grid: 16 copies of the ball set card from 32014, the same table
// as the other bag screen's 28 cards.
namespace {
constexpr TplTable kBagBallSetTables[] = {
    {"bag ball-set cards", {kShopBallSetCardBase, bagform::kBallSetCardStride, kShopBallSetCards},
     bagform::kBallSetCardRows, bagform::kBallSetCardRowCount},
};
}  // namespace

std::span<const TplTable> ShopBagBallSetTables() { return kBagBallSetTables; }
