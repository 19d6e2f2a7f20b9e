#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"
#include "scripts/templates/tplrecord.h"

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

using Part = tplrecord::Part;

// The record's defaults: parts on words 29-67 but 45 and 48 (which keep 0), and the
// refresh flag set.
template <size_t N>
constexpr std::array<TplDefault, N + 2> Record(const Part (&parts)[N]) {
  return tplrecord::WithWord(tplrecord::WithParts(parts, kButton, kPrice, 45, 48), kRefresh, 1);
}

// The card root's row in a table.
template <size_t N>
constexpr TplRow RecordRow(int32_t offset, const std::array<TplDefault, N>& record) {
  return tplrecord::Row(offset, kWords, record);
}
}  // namespace clubcard
