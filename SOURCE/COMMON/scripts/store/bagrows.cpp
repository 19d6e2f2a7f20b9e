#include "scripts/store/store.h"
#include "scripts/templates/bagforms.h"

// The bag list rows: the ball set card table that the bag screen's block starts, from
// card 9's frames on and cards 10-27 whole. One table serves all 28 cards.
namespace {
constexpr int32_t kBagRowsCard9 = bagform::kBallSetCardBase + bagform::kBallSetCardStride * bagform::kBallSetCardsWhole;

constexpr TplTable kBagRowTables[] = {
    {"ball set card 9 tail", {kBagRowsCard9, 0, 1}, bagform::kBallSetCardRows + bagform::kBallSetCardLeadRows,
     bagform::kBallSetCardRowCount - bagform::kBallSetCardLeadRows},
    {"bag list rows", {kBagRowsCard9 + bagform::kBallSetCardStride, bagform::kBallSetCardStride,
                       bagform::kBallSetCards - bagform::kBallSetCardsWhole - 1},
     bagform::kBallSetCardRows, bagform::kBallSetCardRowCount},
};

constexpr TplBlock kStoreBlocks[] = {
    {"bag list rows", 10123, 10702, StoreBagRowTables},
    {"store header and offer rows", 10703, 11076, StoreHeaderTables},
    {"store panels", 11077, 11397, StorePanelTables},
    {"bundle carousel", 11398, 11776, StoreCarouselTables},
    {"chest list heading", 11777, 11782, StoreChestHeadTables},
    {"store chest list", 11783, 11890, StoreChestCardTables},
    {"store ball and gem lists", 11891, 12162, StoreBallGemCardTables},
    {"store coin list", 12163, 12298, StoreCoinCardTables},
};
}  // namespace

std::span<const TplTable> StoreBagRowTables() { return kBagRowTables; }
std::span<const TplBlock> StoreBlocks() { return kStoreBlocks; }
