/*
 * Loads the trophy band and tip tables into the shared tvTrophies and finds the band for a trophy
 * count. GetTrophyBand reads what LoadTrophyTable put there; before a load, or after
 * tvTrophy_Reset, it answers 1.
 */
#include "game/data/trophies.h"

#include "engine/maths.h"
#include "game/data/globalvalues.h"

#include <climits>
#include <cmath>

TrophyTables tvTrophies;

namespace {
using C = TableColumn;
using T = TableColType;
// The number ending each column is the field's word offset in its row struct.
constexpr C kTrophyCols[] = {
    {"MaxTrophyCount", T::Int, 0}, {"GoldBoxType", T::Int, 1}, {"PlatinumBoxType", T::Int, 2},
    {"KingBoxType", T::Int, 3},    {"PlayerLevel", T::Int, 4},
};
constexpr C kTipCols[] = {{"gametextid", T::Trunc, 0}, {"Image", T::Str, 1}};
constexpr C kTipSetCols[] = {
    {"trophyBandId", T::Trunc, 0}, {"MaxTrophyBandId", T::Trunc, 1}, {"tipId", T::Trunc, 2},
    {"TournamentTip", T::Trunc, 3},
};
constexpr TableDesc kTrophyDesc{"Trophies", 5, 0, TableCount::Dense, kTrophyCols};
constexpr TableDesc kTipDesc{"Tip", 3, 0, TableCount::Dense, kTipCols};
constexpr TableDesc kTipSetDesc{"TipSet", 4, 0, TableCount::Dense, kTipSetCols};
}  // namespace

void LoadTrophyTable() { tvTable_Load(0, kTrophyDesc, tvTrophies.bands); }

void LoadTipTables() {
  tvTable_Load(0, kTipDesc, tvTrophies.tips);
  tvTable_Load(0, kTipSetDesc, tvTrophies.tipSets);
}

int32_t GetTrophyBand(int32_t withLevelBoost, int32_t trophies, int32_t level) {
  int32_t t = trophies;
  float perLevel = 0;
  if (withLevelBoost && tvGlobalValue_Find(230, &perLevel)) {
    float b = perLevel * static_cast<float>(level);
    // An infinite boost must not reach the truncation. With 50 per level, level 6 lifts 120
    // trophies to 300.
    if (std::isfinite(b) && static_cast<float>(t) < b) t = tvMath_Truncate(b);
  }
  const auto& rows = tvTrophies.bands;
  // Band 1 is the answer when no row qualifies, so it must exist to be compared with.
  if (rows.count < 2) return 1;
  int32_t band = 1;
  for (int32_t i = 0; i < rows.count; ++i) {
    const TrophyBandRow& r = rows.rows[static_cast<size_t>(i)];
    // Rows may stand in any order: the highest start not above t wins. Starts 0, 0, 100, 300 with
    // t = 250 give band 2.
    if (r.maxTrophyCount <= t && rows.rows[static_cast<size_t>(band)].maxTrophyCount < r.maxTrophyCount) band = i;
  }
  return band;
}

void tvTrophy_Reset() { tvTrophies = TrophyTables{}; }
