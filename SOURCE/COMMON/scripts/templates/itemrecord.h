#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"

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

// A part of a row: its record word and its id as an offset from the row's root.
struct Part {
  int16_t word;
  int32_t offset;
};

// The record's defaults. A part word outside 1-8, a part at or before the root or a word
// given twice does not compile where the record is constexpr.
template <size_t N>
constexpr std::array<TplDefault, N + 2> Record(const Part (&parts)[N]) {
  std::array<TplDefault, N + 2> out{};
  out[0] = {kItem, false, -1};
  for (size_t i = 0; i < N; ++i) {
    const int16_t w = parts[i].word;
    if (w < kButton || w >= kRefill) throw "an item card part outside the part words";
    if (parts[i].offset <= 0) throw "an item card part at or before its row's root";
    for (size_t j = 0; j < i; ++j)
      if (parts[j].word == w) throw "an item card part word twice";
    out[i + 1] = {w, true, parts[i].offset};
  }
  out[N + 1] = {kRefill, false, 0};
  return out;
}

// The row root's row in a table: no handler, the record's block and its defaults.
template <size_t N>
constexpr TplRow RecordRow(int32_t offset, const std::array<TplDefault, N>& record) {
  return {offset, TplKind::kPlain, nullptr, kWords, record.data(), static_cast<int32_t>(N)};
}
}  // namespace itemcard
