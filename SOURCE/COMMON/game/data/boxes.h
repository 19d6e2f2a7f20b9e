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

// A weekly leaderboard prize: the reward box from a percentile up.
struct WeeklyPrizeRow {
  float minPercentile;
  int32_t rewardBox;  // a Box id
};
TV_TABLE_ROW(WeeklyPrizeRow, 2);

struct BoxTables {
  GameTable<BoxRow> boxes;
  GameTable<BoxTypeRow> boxTypes;
  GameTable<WeeklyPrizeRow> weeklyPrizes;
};
extern BoxTables tvBoxes;

constexpr int32_t kLoadBoxTablesId = 590, kGetBoxTypeColourId = 591, kApplyBoxModelLightsId = 592;
// The chest presentation: the chest model object, its three lights and the transforms of
// the main and bottom ones.
constexpr int32_t kChestModelObject = 37600, kChestAmbientLight = 37649, kChestMainLight = 37652,
                  kChestMainPlace = 37650, kChestBottomLight = 37655, kChestBottomPlace = 37653;
// The model of a chest whose type names none.
constexpr const char* kWoodenChestModel = "MDL/ChestWood/ChestWood.bdl";

void LoadBoxTables();
// The packed colour (0xAARRGGBB) of a box type; white for a type without one.
uint32_t GetBoxTypeColour(int32_t boxType);
// Loads the box type's chest model (kept) onto the chest model object and lights the
// presentation from its "ambient", "main" and "bottom" light nodes. The chest data's model
// set-up of the chest screens.
void ApplyBoxModelLights(int32_t boxType);
// The type row of a box type id; null when BoxType has no such row.
const BoxTypeRow* tvBox_Type(int32_t boxType);
struct HandlerDecl;
const HandlerDecl* Boxes_Decls(int32_t* count);
// The row of a box id and the type row of a box id; null when the box or its type names
// no row.
const BoxRow* tvBox_Row(int32_t boxId);
const BoxTypeRow* tvBox_TypeOf(int32_t boxId);
// A won box's unlock time left at now: its type's unlock time until the unlock starts,
// then down to 0 (64-bit sums: a stored start far off cannot wrap).
int32_t tvBox_UnlockTimeLeft(int32_t boxId, int32_t unlockStart, int32_t now);
void tvBox_Reset();
