#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"
#include "scripts/templates/tplrecord.h"

// The item card record: the 10-word state block of a store item card's or content row's
// root, which the element tables' reset fills with the row's part ids and the store's list
// scripts read. One spelling of its words for both sides; each row gives its parts as
// offsets from its root to Record(), which adds word 0 = -1 and a clear refill request.
namespace itemcard {
enum Word : int32_t {
  kItem = 0,      // the item shown; -1 after the reset
  kButton = 1,    // the row's button
  kTextA = 2,     // first text
  kTextB = 3,     // second text
  kTextC = 4,     // third text (the price or fitted text box)
  kPicture = 5,
  kFrame = 6,
  kBadge = 7,     // 0 on rows without a bonus badge
  kBadgeText = 8,
  kRefill = 9,    // non-zero: the list refills the row on its next pass and clears it
  kWords = 10,
};

using Part = tplrecord::Part;

// The record's defaults: parts on words 1-8 and a clear refill request.
template <size_t N>
constexpr std::array<TplDefault, N + 2> Record(const Part (&parts)[N]) {
  return tplrecord::WithWord(tplrecord::WithParts(parts, kButton, kBadgeText), kRefill, 0);
}

// The row root's row in a table.
template <size_t N>
constexpr TplRow RecordRow(int32_t offset, const std::array<TplDefault, N>& record) {
  return tplrecord::Row(offset, kWords, record);
}
}  // namespace itemcard
