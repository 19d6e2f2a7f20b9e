#pragma once
#include <cstdint>
#include <vector>

#include "game/data/equipment.h"

struct HandlerDecl;

// The club card every screen shows a club with: filled from the club's stats when its
// list is built or its refresh word is set, updated on every pass while shown. The record
// is the card object's state block (ClubCard words); the list sets words 0, 28 and the
// element ids 29-67, and refills the card while word 68 is set.
constexpr int32_t kFillClubCardId = 1457, kUpdateClubCardId = 1460, kFillClubRowId = 1545;

namespace clubcard {
enum Word : int32_t {
  kStats = 1,  // the ClubStats copy, words 1-27 (27 the spare)
  kClubId = 1,
  kDefault = 2,
  kClubType = 3,
  kRarity = 4,
  kTier = 5,
  kQuantity = 6,
  kLevel = 7,
  kOwnedIndex = 9,
  kBagSlot = 10,
  kEquipped = 11,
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
  kFace = 35,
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
  kRefresh = 68,
  kWords = 69,
};
// The compact row's element words (its row state).
enum RowWord : int32_t {
  kRowMarker = 10,
  kRowName = 11,
  kRowTypeName = 12,
  kRowStatus = 14,
  kRowRarityB = 15,
  kRowRarityC = 16,
  kRowIcon = 18,
  kRowFill = 19,
  kRowPlate = 21,
  kRowProgress = 22,
  kRowBackground = 23,
  kRowBar = 24,
  kRowBarText = 25,
  kRowLevelText = 26,
  kRowWords = 27,
};
}  // namespace clubcard

// card: a record of at least clubcard::kWords words. showType 1 names the club type, 0
// writes text 309 there.
void FillClubCard(int32_t* card, ClubStats stats, int32_t showType);
void UpdateClubCard(int32_t* card);
// The compact row of lists: row is the row object whose state holds the element ids.
void FillClubRow(int32_t row, int32_t clubId);

void ClubCard_Decls(std::vector<HandlerDecl>& out);
