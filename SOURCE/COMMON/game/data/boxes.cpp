#include "game/data/boxes.h"

#include <algorithm>
#include <climits>

BoxTables tvBoxes;

namespace {
using T = TableColType;
constexpr TableColumn kBoxCols[] = {
    {"id", T::Int, 0},
    {"BoxType", T::Int, 1},
    {"MinWageringTier", T::Int, 2},
    {"WageringTier", T::Int, 3},
    {"PriceHard", T::Int, 4},
    {"PriceSoft", T::Int, 5},
    {"RandomClubs", T::Int, 6},
    {"RareClubs", T::Int, 7},
    {"EpicClubs", T::Int, 8},
    {"SoftCurrencyRewardMinInclusive", T::Int, 9},
    {"GuaranteedBallTypeId", T::Int, 10},
    {"GuaranteedBallQuantity", T::Int, 11},
    {"GuaranteedBallTypeId2", T::Int, 12},
    {"GuaranteedBallQuantity2", T::Int, 13},
    {"TotalBalls", T::Float, 14},
    {"CommonBalls", T::Int, 15},
    {"RareBalls", T::Int, 16},
    {"EpicBalls", T::Int, 17},
    {"LegendaryBalls", T::Int, 18},
    {"MasterBalls", T::Int, 19},
};
constexpr TableDesc kBoxDesc{"Box", 20, 0, TableCount::Dense, kBoxCols};
constexpr TableColumn kBoxTypeCols[] = {{"id", TableColType::Int, 0},      {"UnlockTimeSeconds", TableColType::Int, 1},
                                        {"ModelId", TableColType::Str, 3}, {"IconId", TableColType::Str, 5},
                                        {"TextId", TableColType::Int, 7}};
constexpr TableDesc kBoxTypeDesc{"BoxType", 8, 0, TableCount::Dense, kBoxTypeCols};
}  // namespace

void LoadBoxTables() {
  tvTable_Load(0, kBoxDesc, tvBoxes.boxes);
  tvTable_Load(0, kBoxTypeDesc, tvBoxes.boxTypes);
}

// Ids 1 to count - 1; a place the file did not fill holds id 0 and is no row either.
const BoxRow* tvBox_Row(int32_t boxId) {
  const BoxRow* box = boxId > 0 && boxId < tvBoxes.boxes.count ? tvBoxes.boxes.Get(boxId) : nullptr;
  return box && box->id == boxId ? box : nullptr;
}

const BoxTypeRow* tvBox_TypeOf(int32_t boxId) {
  const BoxRow* box = tvBox_Row(boxId);
  const int32_t type = box ? box->boxType : 0;
  const BoxTypeRow* row = type > 0 && type < tvBoxes.boxTypes.count ? tvBoxes.boxTypes.Get(type) : nullptr;
  return row && row->id == type ? row : nullptr;
}

void tvBox_Reset() { tvBoxes = BoxTables{}; }

int32_t tvBox_UnlockTimeLeft(int32_t boxId, int32_t unlockStart, int32_t now) {
  const BoxTypeRow* type = tvBox_TypeOf(boxId);
  const int64_t duration = type ? std::max(type->unlockTimeSeconds, 0) : 0;
  if (unlockStart == 0) return static_cast<int32_t>(duration);
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{unlockStart} + duration - now, 0, INT32_MAX));
}
