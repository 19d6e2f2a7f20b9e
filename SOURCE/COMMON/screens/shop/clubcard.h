#pragma once
#include <cstdint>
#include <vector>

#include "game/data/equipment.h"
#include "scripts/templates/clubrecord.h"

struct HandlerDecl;

// The club card every screen shows a club with: filled from the club's stats when its
// list is built or its refresh word is set, updated on every pass while shown. The record
// is the card object's state block (clubcard::Word, scripts/templates/clubrecord.h); the
// list sets words 0 and 28, the element tables' reset the part ids, and the list refills
// the card while word 68 is set.
constexpr int32_t kFillClubCardId = 1457, kUpdateClubCardId = 1460, kFillClubRowId = 1545;

namespace clubcard {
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
