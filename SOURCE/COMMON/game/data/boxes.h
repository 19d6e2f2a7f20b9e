#pragma once
#include <cstdint>

#include "engine/str.h"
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

// A chest type: its opening time, model, icon and name.
struct BoxTypeRow {
  int32_t id;
  int32_t unlockTimeSeconds;
  int32_t spare;  // not set by the loader
  DynString modelId, iconId;
  int32_t textId;
};
TV_TABLE_ROW(BoxTypeRow, 8);

struct BoxTables {
  GameTable<BoxRow> boxes;
  GameTable<BoxTypeRow> boxTypes;
};
extern BoxTables tvBoxes;

void LoadBoxTables();
// The row of a box id and the type row of a box id; null when the box or its type names
// no row.
const BoxRow* tvBox_Row(int32_t boxId);
const BoxTypeRow* tvBox_TypeOf(int32_t boxId);
// A won box's unlock time left at now: its type's unlock time until the unlock starts,
// then down to 0 (64-bit sums: a stored start far off cannot wrap).
int32_t tvBox_UnlockTimeLeft(int32_t boxId, int32_t unlockStart, int32_t now);
void tvBox_Reset();
