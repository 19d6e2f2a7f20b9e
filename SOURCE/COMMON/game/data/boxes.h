#pragma once
#include <cstdint>

#include "game/data/table.h"

// Chests ("boxes"): what a chest of a type and stake tier holds and costs.

struct BoxRow {
  int32_t id;  // the row's own id
  int32_t boxType, minWageringTier, wageringTier;
  int32_t priceHard, priceSoft;  // gems, coins
  int32_t randomClubs, rareClubs, epicClubs, softCurrencyRewardMinInclusive;
  int32_t guaranteedBallTypeId, guaranteedBallQuantity, guaranteedBallTypeId2, guaranteedBallQuantity2;
  float totalBalls;
  int32_t commonBalls, rareBalls, epicBalls, legendaryBalls, masterBalls;
};
TV_TABLE_ROW(BoxRow, 20);

struct BoxTables {
  GameTable<BoxRow> boxes;
};
extern BoxTables tvBoxes;

void LoadBoxTables();
void tvBox_Reset();
