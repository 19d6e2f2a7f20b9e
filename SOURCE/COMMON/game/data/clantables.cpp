/*
 * Loads the seven clan tables from document slot 0 into one shared set of tables and answers
 * lookups on them by row id. Two loads also build sorted id lists, the enabled divisions and the
 * icon components, which are as fresh as the rows they were built from. The golf-bag index is a
 * separate step that reads the division rows present when it is called, so it belongs after the
 * load. Division availability also depends on the server time and on a league-end query installed
 * from outside. A reset drops tables and lists together but leaves the golf-bag index and the
 * query in place.
 */
#include "game/data/clantables.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/schedule.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/builtins.h"
#include "game/data/loadtables.h"
#include "game/data/table.h"
#include "gui/calc.h"

#include <array>
#include <climits>
#include <iterator>
#include <cstring>
#include <vector>

namespace {

using T = TableColType;

// The number is the row's size in 32-bit words, where a DynString takes two: ClanLocationRow is 4
// integers plus 2 texts, so 8. It has to change together with the struct, the column offsets and
// the table description.
TV_TABLE_ROW(ClanDivisionRow, 19);
TV_TABLE_ROW(ClanMessageTypeRow, 7);
TV_TABLE_ROW(ClanRoleRow, 12);
TV_TABLE_ROW(ClanRegionRow, 4);
TV_TABLE_ROW(ClanLocationRow, 8);
TV_TABLE_ROW(ClanIconRow, 11);
TV_TABLE_ROW(ClanMedalRow, 5);

// The last value of a column is its word offset in the row, with word 0 left for the id. Offsets
// after a text step by two: RibbonPath is at 10, IconPath at 12, and Enabled ends the row at word
// 18 of 19.
constexpr TableColumn kClanDivisionCols[] = {
    {"TextIDName", T::Int, 1},         {"DivisionOrder", T::Int, 2},        {"X1PromotionCoefficient", T::Float, 3},
    {"X2PromotionCoefficient", T::Float, 4}, {"X3PromotionCoefficient", T::Float, 5}, {"RelegationCoefficient", T::Float, 6},
    {"PerkGemBonus", T::Float, 7},     {"PerkTrophies", T::Int, 8},         {"PerkGolfBags", T::Int, 9},
    {"RibbonPath", T::Str, 10},        {"IconPath", T::Str, 12},            {"GradientPath", T::Str, 14},
    {"PatternPath", T::Str, 16},       {"Enabled", T::Int, 18}};
constexpr TableColumn kMessageTypeCols[] = {{"TextIdTitle", T::Int, 1},      {"TextIdBody", T::Int, 2},
                                            {"LocalExpirySecs", T::Int, 3},  {"GlobalExpirySecs", T::Int, 4},
                                            {"DisplayExpiry", T::Int, 5},    {"Delete", T::Int, 6}};
constexpr TableColumn kRoleCols[] = {{"TextId", T::Int, 1},   {"Settings", T::Int, 2},  {"Promotion", T::Int, 3},
                                     {"Demotion", T::Int, 4}, {"Kick", T::Int, 5},      {"KickBan", T::Int, 6},
                                     {"KickCooldownSecs", T::Int, 7}, {"Invite", T::Int, 8}, {"Message", T::Int, 9},
                                     {"ClanName", T::Int, 10}, {"TournamentNudge", T::Int, 11}};
constexpr TableColumn kRegionCols[] = {{"TextId", T::Int, 1}, {"Flag", T::Str, 2}};
constexpr TableColumn kLocationCols[] = {{"TextId", T::Int, 1}, {"Region", T::Int, 2}, {"Enabled", T::Int, 3},
                                         {"Flag", T::Str, 4},   {"Abbreviation", T::Str, 6}};
constexpr TableColumn kIconCols[] = {{"Order", T::Int, 1},  {"Standard", T::Int, 2},     {"Element", T::Str, 3},
                                     {"Stroke", T::Str, 5}, {"Detail", T::Str, 7},       {"ColourSwatch", T::Hex, 9},
                                     {"ComponentType", T::Int, 10}};
constexpr TableColumn kMedalCols[] = {{"ClanDivision", T::Int, 1}, {"Rank", T::Int, 2}, {"Badge", T::Int, 3},
                                      {"PriorityOrder", T::Int, 4}};

// The second value repeats the row's word count given to TV_TABLE_ROW, so the two must agree for
// each table.
constexpr TableDesc kClanDivisionDesc{"ClanDivisions", 19, 0, TableCount::Dense, kClanDivisionCols};
constexpr TableDesc kMessageTypeDesc{"ClanMessageTypes", 7, 0, TableCount::Dense, kMessageTypeCols};
constexpr TableDesc kRoleDesc{"ClanRoles", 12, 0, TableCount::Dense, kRoleCols};
constexpr TableDesc kRegionDesc{"ClanRegions", 4, 0, TableCount::Dense, kRegionCols};
constexpr TableDesc kLocationDesc{"ClanLocations", 8, 0, TableCount::Dense, kLocationCols};
constexpr TableDesc kIconDesc{"ClanIcons", 11, 0, TableCount::Dense, kIconCols};
constexpr TableDesc kMedalDesc{"ClanMedals", 5, 0, TableCount::Dense, kMedalCols};

struct ClanTables {
  GameTable<ClanDivisionRow> divisions;
  // Holds division ids, not row pointers, and each id is used unchecked as an index into the rows.
  // The list must therefore be rebuilt whenever the divisions are replaced.
  std::vector<int32_t> enabledDivisions;
  GameTable<ClanMessageTypeRow> messageTypes;
  GameTable<ClanRoleRow> roles;
  GameTable<ClanRegionRow> regions;
  GameTable<ClanLocationRow> locations;
  GameTable<ClanIconRow> icons;
  std::vector<int32_t> components[4];  // ComponentType 1 to 4
  GameTable<ClanMedalRow> medals;
};
ClanTables g_clan;
// Stands outside ClanTables so that tvClanTables_Reset does not uninstall it.
int32_t (*g_leagueEndQuery)() = nullptr;

constexpr int32_t kRetiredClanHandlerId = 623, kGetClanDivisionAvailabilityId = 643;

// Kept for old scripts that still call it; it answers -1 until a division is loaded.
void RetiredClanHandler(int32_t, const void*) {
  HandlerScope scope(kRetiredClanHandlerId);
  // The count includes the empty row 0, so a table with one real division has a count of 2.
  if (g_clan.divisions.count < 2) {
    tvSys_SetResultWord(-1);
    return;
  }
  tvLog_Printf("not supported anymore!!!");
  tvSys_SetResultWord(0);
}

const HandlerDecl kClanTablesDecls[] = {{kRetiredClanHandlerId, RetiredClanHandler, nullptr, 0}};

void FreeText(DynString& s) {
  // Clearing the text after the free leaves no dangling pointer, so a second call on the same text
  // does nothing.
  if (s.text) tvStr_Free(&s);
  s = {};
}

// A location that is not enabled is not stored: its row goes back to empty.
void ClanLocationRowHook(void*, int32_t, int32_t, int32_t id) {
  // The texts are freed before the row is wiped, because wiping first would lose the pointers to
  // them. The id word is cleared too, so a disabled location leaves a gap that still counts as a
  // row.
  ClanLocationRow* row = g_clan.locations.Get(id);
  if (!row || row->enabled != 0) return;
  FreeText(row->flag);
  FreeText(row->abbreviation);
  *row = {};
}

// Inserts id before every entry whose key is larger (equal keys keep arrival order).
template <class Key>
void InsertOrdered(std::vector<int32_t>& list, int32_t id, Key key) {
  // Walks back from the end and needs a list that is already in order. With keys 10, 20, 20 a new
  // 15 lands at index 1, while a new 20 goes last because the comparison is strict.
  auto at = list.end();
  while (at != list.begin() && key(*(at - 1)) > key(id)) --at;
  list.insert(at, id);
}

void BuildEnabledDivisions() {
  std::vector<int32_t>& list = g_clan.enabledDivisions;
  list.clear();
  list.reserve(static_cast<size_t>(g_clan.divisions.count));
  auto order = [](int32_t id) { return g_clan.divisions.rows[static_cast<size_t>(id)].divisionOrder; };
  for (int32_t id = 1; id < g_clan.divisions.count; ++id) {
    const ClanDivisionRow& r = g_clan.divisions.rows[static_cast<size_t>(id)];
    // Enabled is a start time, so a division whose time is still to come is listed as well. Being
    // in this list does not mean being available; GetClanDivisionAvailability decides that.
    if (r.enabled != 0 && r.divisionOrder > 0) InsertOrdered(list, id, order);
  }
}

void BuildIconComponents() {
  for (auto& list : g_clan.components) list.clear();
  auto order = [](int32_t id) { return g_clan.icons.rows[static_cast<size_t>(id)].order; };
  for (int32_t id = 0; id < g_clan.icons.count; ++id) {
    const ClanIconRow& r = g_clan.icons.rows[static_cast<size_t>(id)];
    // The type check must come before the subscript below, which maps types 1 to 4 onto slots 0 to
    // 3.
    if (r.standard == 0 || r.componentType < 1 || r.componentType > 4) continue;
    InsertOrdered(g_clan.components[r.componentType - 1], id, order);
  }
  for (auto& list : g_clan.components) list.shrink_to_fit();
}

// A loaded division's row; null for row 0 and ids outside the table.
const ClanDivisionRow* ClanDivisionAt(int32_t id) {
  return id >= 1 && id < g_clan.divisions.count ? g_clan.divisions.Get(id) : nullptr;
}

template <class Row>
std::span<const Row> RowsOf(const GameTable<Row>& t) {
  // The span views the table's own storage, so it must not be kept across a reload or a reset.
  return {t.rows.data(), static_cast<size_t>(t.count)};
}

}  // namespace

void LoadClanTables() {
  // The lists are rebuilt only after a load that returned more than 0; otherwise the old rows stay
  // and the old list still matches them.
  if (tvTable_Load(0, kClanDivisionDesc, g_clan.divisions) > 0) BuildEnabledDivisions();
  tvTable_Load(0, kMessageTypeDesc, g_clan.messageTypes);
  tvTable_Load(0, kRoleDesc, g_clan.roles);
  tvTable_Load(0, kRegionDesc, g_clan.regions);
  tvTable_Load(0, kLocationDesc, g_clan.locations, ClanLocationRowHook);
  if (tvTable_Load(0, kIconDesc, g_clan.icons) > 0) BuildIconComponents();
  tvTable_Load(0, kMedalDesc, g_clan.medals);
}

// Like the other tables' resets this drops the rows; their texts go with the string heap.
void tvClanTables_Reset() { g_clan = ClanTables{}; }

std::span<const ClanDivisionRow> ClanDivisionRows() { return RowsOf(g_clan.divisions); }
std::span<const ClanMessageTypeRow> ClanMessageTypeRows() { return RowsOf(g_clan.messageTypes); }
std::span<const ClanRoleRow> ClanRoleRows() { return RowsOf(g_clan.roles); }
std::span<const ClanRegionRow> ClanRegionRows() { return RowsOf(g_clan.regions); }
std::span<const ClanLocationRow> ClanLocationRows() { return RowsOf(g_clan.locations); }
std::span<const ClanIconRow> ClanIconRows() { return RowsOf(g_clan.icons); }
std::span<const ClanMedalRow> ClanMedalRows() { return RowsOf(g_clan.medals); }
int32_t ClanIconRowCount() { return g_clan.icons.count; }
std::span<const int32_t> ClanEnabledDivisions() { return g_clan.enabledDivisions; }

std::span<const int32_t> ClanIconComponents(int32_t componentType) {
  if (componentType < 1 || componentType > 4) return {};
  return g_clan.components[componentType - 1];
}

int32_t ClanDivisionRowCount() { return g_clan.divisions.count; }

int32_t ClanDivisionGolfBags(int32_t divisionId) {
  const ClanDivisionRow* row = ClanDivisionAt(divisionId);
  return row ? row->perkGolfBags : -1;
}

float ClanDivisionGemBonus(int32_t divisionId) {
  const ClanDivisionRow* row = ClanDivisionAt(divisionId);
  return row ? row->perkGemBonus : 0.0f;
}

int32_t GetClanDivisionSortIndex(int32_t divisionId) {
  const auto& list = g_clan.enabledDivisions;
  // The result is a 0-based place in the list, neither the id nor DivisionOrder: with the list 3,
  // 1, 2, division 1 gives 1.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == divisionId) return static_cast<int32_t>(i);
  return -1;
}

// Picks the medal row with the smallest rank limit that still covers the given rank, and falls
// back to the division's largest limit. With limits 1, 3 and 10, rank 2 gets the row of 3, and
// rank 50, which none covers, gets the row of 10. On equal limits the first row wins.
int32_t FindClanMedalForRank(int32_t divisionId, int32_t rank) {
  constexpr int32_t kNeverQualifies = 10000000;
  int32_t best = -1, bestRank = INT32_MAX, top = -1, topRank = -1;
  for (int32_t id = 0; id < g_clan.medals.count; ++id) {
    const ClanMedalRow& m = g_clan.medals.rows[static_cast<size_t>(id)];
    if (m.clanDivision != divisionId) continue;
    // A limit of 10000000 or more is passed over here but still competes for the fallback below,
    // so such a row is returned when no smaller limit covers the rank.
    if (m.rank >= rank && m.rank < kNeverQualifies && m.rank < bestRank) {
      best = id;
      bestRank = m.rank;
    }
    if (m.rank >= 0 && m.rank > topRank) {
      top = id;
      topRank = m.rank;
    }
  }
  return best >= 0 ? best : top;
}

uint32_t GetClanBadgeStrokeColour(int32_t backgroundColour, int32_t foregroundColour, int32_t style) {
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  if (style != 0 && style != 1) return kWhite;
  int32_t row = style == 0 ? backgroundColour : foregroundColour;
  // Row 0 is the empty row, so it and ids outside the table fall back to row 1. The null check
  // below covers a table that has no row 1 either.
  if (row < 1 || row >= g_clan.icons.count) row = 1;
  const ClanIconRow* r = g_clan.icons.Get(row);
  return tvCalc_ColourLerp(0.375f, r ? r->colourSwatch : 0u, kWhite);
}

int32_t GetClanDivisionAvailability(int32_t divisionId) {
  HandlerScope scope(kGetClanDivisionAvailabilityId);
  const ClanDivisionRow* row = ClanDivisionAt(divisionId);
  const int32_t e = row ? row->enabled : 0;
  // Also catches an unknown division, whose time was set to 0 above.
  if (e < 1) return 0;
  if (e <= GetServerTime()) return 2;
  const int64_t leagueEnd = g_leagueEndQuery ? g_leagueEndQuery() : 0;
  // With a start time of 1000 and a server time of 900, a league end of 950 gives 1, since 1010
  // reaches 1000, while an end of 930 gives 0. The 64-bit sum cannot overflow for an end near the
  // 32-bit limit.
  return e <= leagueEnd + 60 ? 1 : 0;
}

void tvClan_SetLeagueEndQuery(int32_t (*query)()) { g_leagueEndQuery = query; }

const HandlerDecl* ClanTables_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kClanTablesDecls));
  return kClanTablesDecls;
}

namespace {
// Which division row first grants each perk value, -1 none yet.
std::array<int32_t, kGolfBagPerkValues> gPerkDivision = [] {
  std::array<int32_t, kGolfBagPerkValues> a{};
  // The zeros of the plain initialiser would name row 0, so -1 is needed for lookups made before
  // the first indexing.
  a.fill(-1);
  return a;
}();
}  // namespace

void IndexDivisionsByGolfBagPerk() {
  HandlerScope scope(kIndexDivisionsByGolfBagPerkId);
  std::array<int32_t, kGolfBagPerkValues> lowest;
  lowest.fill(999);
  // A value no row grants reads -1, never a row of an earlier table.
  gPerkDivision.fill(-1);
  const std::span<const ClanDivisionRow> rows = ClanDivisionRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t perk = rows[i].perkGolfBags;
    if (perk < 0 || perk >= kGolfBagPerkValues) continue;  // the index has no room for it
    // For each perk value the row with the lowest DivisionOrder wins: if orders 5 and 2 both grant
    // 3 bags, the row of order 2 is kept. The strict comparison keeps the earlier row on a tie,
    // and an order of 999 or more is not recorded.
    if (rows[i].divisionOrder < lowest[static_cast<size_t>(perk)]) {
      lowest[static_cast<size_t>(perk)] = rows[i].divisionOrder;
      gPerkDivision[static_cast<size_t>(perk)] = static_cast<int32_t>(i);
    }
  }
}

int32_t GolfBagPerkDivision(int32_t bags) {
  if (bags < 0 || bags >= kGolfBagPerkValues) return -1;
  const int32_t row = gPerkDivision[static_cast<size_t>(bags)];
  // The index outlives a table reset, so the stored row is checked against the rows present now.
  // Callers can then subscript ClanDivisionRows with a result that is not negative.
  return row >= 0 && static_cast<size_t>(row) < ClanDivisionRows().size() ? row : -1;
}

bool FormatLockedBagText(std::span<char> out, int32_t bag) {
  // Bag indexes start at 0 and perk values count bags, so bag 2 asks for the division that grants
  // 3. Bag 9 asks for 10, which is outside the index, and gets the notice text.
  const int32_t division = GolfBagPerkDivision(bag + 1);
  if (tvServiceNotices.clanDisabled || division < 0) {
    tvStr_SafeCopy(out, FormatClanNoticeText());
    return false;
  }
  const ClanDivisionRow& row = ClanDivisionRows()[static_cast<size_t>(division)];
  tvStr_Format(out, tvGameText(2372), tvGameText(row.textIdName), bag + 1);
  return true;
}
