#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The store page 1534 and its sections, top to bottom: the daily club offers 1544, the
// bundle panel 1546, chests 1548, ball sets 1549, gem packs 1550 and coin packs 1551.
constexpr int32_t kStoreId = 1534;
constexpr int32_t kStoreDailyOffersId = 1544, kStoreBundlePanelId = 1546, kFillBundleCardId = 1547,
                  kStoreChestsId = 1548, kStoreBallSetsId = 1549, kStoreGemPacksId = 1550, kStoreCoinPacksId = 1551;

// Each grid section's own layout record, in its block from word 0; word 12 is its refresh
// flag (a club card bought from the offers sets it on 1544).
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
