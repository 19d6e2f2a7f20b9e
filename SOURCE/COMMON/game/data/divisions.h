#pragma once
#include <cstdint>
#include <vector>

#include "game/data/table.h"
#include "engine/str.h"

// Divisions (leagues), their prizes and the divisions in rank order.

struct DivisionRow {
  int32_t name;  // short name text id
  int32_t textIdFull, divisionOrder;
  float promotionCoefficient, x2PromotionCoefficient, relegationCoefficient;
  DynString icon;
  int32_t bonusRewardText;
  float bonusCards;
  int32_t divisionPrizeSet;
  DynString ribbonPath;
};
TV_TABLE_ROW(DivisionRow, 13);

struct DivisionPrizeRow {
  int32_t positionPercentile, chest, divisionPrizeSet;
};
TV_TABLE_ROW(DivisionPrizeRow, 3);

struct DivisionTables {
  GameTable<DivisionRow> divisions;
  std::vector<int32_t> order;  // division ids by ascending DivisionOrder
  GameTable<DivisionPrizeRow> prizes;
};
extern DivisionTables tvDivisions;

void LoadDivisionTables();
// The division's position in the order list; the list's length when it is not there.
int32_t GetDivisionOrderIndex(int32_t division);
// Puts the division's ribbon texture on an image, sized to the texture; an unknown
// division draws division 1's. A path too short or a missing texture leaves it alone.
void SetDivisionRibbon(int32_t object, int32_t division);
// The row of the player's current division (that of the current league record); null
// without a league record or a row.
const DivisionRow* tvDivision_Current();
// The extra cards a box gives in the player's current division (that of the current
// league record): its BonusCards - 1 (1.0 is no bonus). No league record, a division
// without a row or a value that is not finite gives 0.
float DivisionBonusFactor();
// The bonus of n cards at that factor: factor x n rounded with halves up; 0 when that is
// beyond reason (outside +-2e9).
int32_t DivisionBonusCards(float factor, int32_t n);
void tvDivision_Reset();
