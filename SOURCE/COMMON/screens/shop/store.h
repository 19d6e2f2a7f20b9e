#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The store page 1534 and its sections, top to bottom: the daily club offers 1544, the
// bundle panel 1546, chests 1548, ball sets 1549, gem packs 1550 and coin packs 1551.
constexpr int32_t kStoreId = 1534;
constexpr int32_t kStoreDailyOffersId = 1544, kStoreBundlePanelId = 1546, kFillBundleCardId = 1547,
                  kStoreChestsId = 1548, kStoreBallSetsId = 1549, kStoreGemPacksId = 1550, kStoreCoinPacksId = 1551;
// The chests as a sideways row of three pages; no screen calls it.
constexpr int32_t kStoreChestPagerId = 1536;

// Each grid section's own layout record, in its block from word 0; word 12 is its refresh
// flag (a club card bought from the offers sets it on 1544). Whole numbers but word 11, the
// section's bottom, a float on the page.
namespace storesection {
enum Word : int32_t {
  kCount = 0,
  kColumns,
  kRows,
  kCellWidth,
  kCellHeight,
  kColumnGap,
  kRowGap,
  kTopMargin,
  kHeaderOffset,
  kContentWidth,
  kHeight,
  kBottom,
  kRefresh,
  kWords = 16,
};
}  // namespace storesection

// 1546, called by the store every pass with the top of its section: lays the bundle pager
// out and returns the y from which the store's gap to the chests is counted (the panel's
// top - 60 when there is no bundle, so that the chests take its place).
float UpdateStoreBundlePanel(float top);

// 1 while the store page is open.
extern int32_t tvStoreOpen;
// A grid section's rows for a count of items: one row even for none.
int32_t StoreSectionRows(int32_t count);
// A coin pack's bonus in per cent over the base pack's coins-per-gem rate, rounded half up
// (0 when the base gives no rate).
int32_t CoinPackBonus(int32_t coins, int32_t gemCost, int32_t baseCoins, int32_t baseGemCost);
// The store 1534, its sections and the blocks of their cells.
void Store_Decls(std::vector<HandlerDecl>& out);
