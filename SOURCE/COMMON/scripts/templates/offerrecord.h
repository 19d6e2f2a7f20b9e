#pragma once
#include <array>
#include <cstdint>

#include "scripts/templates/templates.h"

// The offer panel record: the 25-word state block of a bundle carousel page's base, which
// the element tables' reset fills with the page's part ids and the store's bundle panel
// reads and fills. One spelling of its words for both sides. A page has six content rows,
// so the contents take one word each (18-23) and the refill flag stands after them, where
// no list of contents can reach it.
namespace offerpanel {
enum Word : int32_t {
  kPosition = 0,  // the list position the page shows; -1 after the reset
  kItemsRow,      // the content rows' container
  kBackground,
  kTitle,
  kInfo,
  kName,
  kCountdown,
  kMulti,
  kValue,
  kPrice,
  kBuy,
  kPlain,       // shown when the offer has no logo
  kLogoLayout,  // shown when it has one
  kLogo,
  kPlate,
  kSlideIn,
  kLogoTitle,
  kRing,
  kItems = 18,  // 18..23: a BundleItem row per content row
  kRefresh = 24,
  kWords = 25,
};
constexpr int32_t kMaxItems = kRefresh - kItems;
static_assert(kMaxItems == 6, "one content word per content row");

// The part words 1-17 as offsets from the page's base.
inline constexpr int32_t kPartOffsets[kItems] = {0,   16,  6,  100, 101, 15,  88,  93,  86,
                                                 117, 110, 96, 102, 104, 107, 95, 108, 91};

// The record's defaults: word 0 = -1 and the parts; the contents and the refill flag 0.
constexpr std::array<TplDefault, kItems> Record() {
  std::array<TplDefault, kItems> out{};
  out[0] = {kPosition, false, -1};
  for (int16_t w = 1; w < kItems; ++w) out[static_cast<size_t>(w)] = {w, true, kPartOffsets[w]};
  return out;
}
inline constexpr auto kRecord = Record();

// The page base's row in a table: no handler, the record's block and its defaults.
constexpr TplRow RecordRow(int32_t offset) {
  return {offset, TplKind::kPlain, nullptr, kWords, kRecord.data(), static_cast<int32_t>(kRecord.size())};
}
}  // namespace offerpanel
