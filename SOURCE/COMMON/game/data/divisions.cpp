/*
 * Loads the divisions and their prizes into tvDivisions, together with a list of division ids
 * sorted by DivisionOrder that a row hook builds during the load. The other functions read that
 * state: the position in the list, the ribbon, and the player's current division, whose row
 * supplies the bonus factor that DivisionBonusCards turns into a number of cards.
 */
#include "game/data/divisions.h"

#include "gui/check.h"
#include "gui/appear.h"
#include "gui/texdim.h"
#include "game/data/user.h"

#include <cmath>
#include <cstring>

DivisionTables tvDivisions;

namespace {
using C = TableColumn;
using T = TableColType;
// The last number of an entry matches the field's place in DivisionRow counted in 32-bit words, a
// DynString taking two: Icon is at 6 and the next field at 8. A change to the struct has to be
// made here too.
constexpr C kDivisionCols[] = {
    {"Name", T::Int, 0},
    {"TextIdFull", T::Int, 1},
    {"DivisionOrder", T::Int, 2},
    {"PromotionCoefficient", T::Float, 3},
    {"x2PromotionCoefficient", T::Float, 4},
    {"RelegationCoefficient", T::Float, 5},
    {"Icon", T::Str, 6},
    {"BonusRewardText", T::Int, 8},
    {"BonusCards", T::Float, 9},
    {"divisionPrizeSet", T::Int, 10},
    {"RibbonPath", T::Str, 11},
};
constexpr C kDivisionPrizeCols[] = {
    {"PositionPercentile", T::Int, 0}, {"Chest", T::Int, 1}, {"DivisionPrizeSet", T::Int, 2}};
constexpr TableDesc kDivisionDesc{"Divisions", 13, 0, TableCount::Dense, kDivisionCols};
constexpr TableDesc kDivisionPrizeDesc{"DivisionPrizes", 3, 0, TableCount::Dense, kDivisionPrizeCols};

void DivisionOrderHook(void*, int32_t, int32_t, int32_t id) {
  auto& rows = tvDivisions.divisions.rows;
  int32_t order = rows[static_cast<size_t>(id)].divisionOrder;
  // Row 0 and rows without a positive order are unranked; the erase also removes an id that an
  // earlier row had placed.
  if (id <= 0 || order <= 0) {
    std::erase(tvDivisions.order, id);
    return;
  }
  auto& list = tvDivisions.order;
  // A row given twice is placed once, by its later values.
  std::erase(list, id);
  // Equal orders keep file order: move only past larger ones.
  size_t at = list.size();
  while (at > 0 && rows[static_cast<size_t>(list[at - 1])].divisionOrder > order) --at;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), id);
}
}  // namespace

void LoadDivisionTables() {
  DivisionTables& d = tvDivisions;
  if (tvTable_Find(0, kDivisionDesc.key) >= 0) {
    // The list follows this load's rows; a refused table keeps the earlier list.
    std::vector<int32_t> before;
    before.swap(d.order);
    if (tvTable_Load(0, kDivisionDesc, d.divisions, DivisionOrderHook) == 0) d.order.swap(before);
  }
  tvTable_Load(0, kDivisionPrizeDesc, d.prizes);
}

int32_t GetDivisionOrderIndex(int32_t division) {
  const auto& list = tvDivisions.order;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == division) return static_cast<int32_t>(i);
  // For the list {3, 1, 2}, division 1 gives 1 and an unlisted 7 gives 3, which must not be used
  // as an index.
  return static_cast<int32_t>(list.size());
}

void SetDivisionRibbon(int32_t object, int32_t division) {
  const GameTable<DivisionRow>& table = tvDivisions.divisions;
  const DivisionRow* row = table.Get(division >= 1 && division < table.count ? division : 1);
  if (!row) return;
  const char* path = tvStr_Text(&row->ribbonPath);
  if (!path || std::strlen(path) < 3) return;
  const int32_t texture = tvTex_FindByName(path);
  if (texture < 0) return;
  tvObj_SetImage(object, texture);
  SizeObjectToTexture(object, 1.0f);
}

void tvDivision_Reset() { tvDivisions = DivisionTables{}; }

const DivisionRow* tvDivision_Current() {
  const int32_t league = tvUser.currentLeague;
  if (!tvUser.leagues || league < 0 || league >= tvUser.leagueCount) return nullptr;
  const int32_t division = tvUser.leagues[league].divisionId;
  return division > 0 && division < tvDivisions.divisions.count ? tvDivisions.divisions.Get(division) : nullptr;
}

float DivisionBonusFactor() {
  const DivisionRow* row = tvDivision_Current();
  const float f = row ? row->bonusCards - 1.0f : 0.0f;
  return std::isfinite(f) ? f : 0.0f;
}

int32_t DivisionBonusCards(float factor, int32_t n) {
  // 0.25 on 10 cards is 2.5, plus 0.5 and floored gives 3; -0.25 gives -2.
  const double b = std::floor(static_cast<double>(factor) * n + 0.5);
  // A division row beyond reason gives no bonus.
  return b > -2e9 && b < 2e9 ? static_cast<int32_t>(b) : 0;
}
