#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"

// The club card record: the 69-word state block of a club card's root, which the element
// tables' reset fills with the card's part ids and the shop's club card fill and update
// read. One spelling of its words for both sides; each card gives its parts as offsets
// from its root to Record(), which adds word 0 = -1 and the refresh flag.
namespace clubcard {
enum Word : int32_t {
  kStats = 1,  // the ClubStats copy, words 1-27 (27 the spare)
  kStatsWords = 27,
  kClubId = 1,
  kDefault = 2,
  kClubType = 3,
  kRarity = 4,
  kTier = 5,
  kQuantity = 6,
  kLevel = 7,
  kOwnedIndex = 9,
  kBagSlot = 10,
  kEquipped = 11,  // 1 while the club is the bag's club of its type (the bag's rows)
  kNeeded = 15,
  kCanUpgrade = 17,
  kMaxLevel = 18,
  kBoostRow = 20,
  kBoostCards = 21,
  kCanBoost = 22,
  kBoostLength = 23,
  kBoostEnd = 24,
  kSecondsLeft = 25,
  kBoosted = 26,
  kSelected = 28,
  kButton = 29,
  kActionA = 30,
  kActionB = 31,
  kCover = 33,
  kFace = 35,  // the highlight part
  kName = 39,
  kTypeName = 40,
  kTourName = 41,
  kStatus = 42,
  kRarityB = 43,
  kRarityC = 44,
  kIcon = 46,
  kFill = 47,
  kShade = 49,
  kLabelA = 52,
  kLabelB = 53,
  kProgress = 54,
  kBackground = 55,
  kBoostOverlay = 56,
  kBoostStripe = 57,
  kBoostBar = 58,
  kProgressText = 59,
  kFrame = 60,
  kArrow = 62,
  kRarityName = 66,
  kPrice = 67,    // the store's offers: the price text
  kRefresh = 68,  // 1 after the reset: the screen refills the card and clears it
  kWords = 69,
};

// A part of a card: its record word and its id as an offset from the card's root.
struct Part {
  int16_t word;
  int32_t offset;
};

// The record's defaults. A part word outside 29-67, on a word that keeps 0 (45, 48) or
// given twice does not compile where the record is constexpr.
template <size_t N>
constexpr std::array<TplDefault, N + 2> Record(const Part (&parts)[N]) {
  std::array<TplDefault, N + 2> out{};
  out[0] = {0, false, -1};
  for (size_t i = 0; i < N; ++i) {
    const int16_t w = parts[i].word;
    if (w < kButton || w >= kRefresh || w == 45 || w == 48) throw "a club card part outside the part words";
    for (size_t j = 0; j < i; ++j)
      if (parts[j].word == w) throw "a club card part word twice";
    out[i + 1] = {w, true, parts[i].offset};
  }
  out[N + 1] = {kRefresh, false, 1};
  return out;
}

// The card root's row in a table: no handler, the record's block and its defaults.
template <size_t N>
constexpr TplRow RecordRow(int32_t offset, const std::array<TplDefault, N>& record) {
  return {offset, TplKind::kPlain, nullptr, kWords, record.data(), static_cast<int32_t>(N)};
}
}  // namespace clubcard
