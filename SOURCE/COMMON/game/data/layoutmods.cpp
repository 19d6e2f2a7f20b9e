/*
 * Loads the LayoutMods table and publishes it through tvLayoutMods as flat records plus two group
 * tables, one by tournament type and one by bundle. Each group maps an object type to the index of
 * its record. The published view points into this file's globals, so a reload or reset makes
 * pointers taken from it earlier stale.
 */
#include "game/data/layoutmods.h"

#include "engine/doc.h"
#include "game/data/table.h"
#include "engine/str.h"

#include <memory>
#include <cstring>
#include <vector>

namespace {

// Eleven 4-byte cells, which the column numbers count: posXY is 2-3, colours 7-8, filepath starts
// at 9. The row hook fills posXY and colours, so they have no column.
struct LayoutModRow {
  int32_t id, objectTypeId;
  int32_t posXY[2];
  float scale;
  int32_t tournamentType, bundle;
  uint32_t colours[2];
  DynString filepath;
};
TV_TABLE_ROW(LayoutModRow, 11);

constexpr TableColumn kLayoutModCols[] = {
    {"id", TableColType::Int, 0},       {"ObjectTypeID", TableColType::Int, 1},
    {"scale", TableColType::Float, 4},  {"TournamentType", TableColType::Int, 5},
    {"Bundle", TableColType::Int, 6},   {"Filepath", TableColType::Str, 9},
};
constexpr TableDesc kLayoutModDesc{"LayoutMods", 11, 0, TableCount::Dense, kLayoutModCols};

GameTable<LayoutModRow> g_layoutRows;
std::vector<LayoutModRecord> g_layoutRecords;

void LayoutModRowHook(void*, int32_t d, int32_t node, int32_t id) {
  LayoutModRow& r = g_layoutRows.rows[static_cast<size_t>(id)];
  char text[256];
  text[0] = 0;
  tvDoc_GetChildText(d, node, "PosXY", text);
  ParseIntList(text, r.posXY, 2);
  if (r.scale == 0.0f) r.scale = 1.0f;
  text[0] = 0;
  tvDoc_GetChildText(d, node, "Colour", text);
  r.colours[0] = tvStr_HexToInt(text);
  // "ff0000,00ff00" fills both colours; without a comma the second is not written.
  if (const char* comma = std::strchr(text, ',')) r.colours[1] = tvStr_HexToInt(comma + 1);
}

struct LayoutModGroupTable {
  std::unique_ptr<int32_t[][kLayoutModCells]> rows;
  int32_t count = 0;
};
LayoutModGroupTable g_layoutByTournament, g_layoutByBundle;

// One group per run of equal keys over the rows in id order; at least one group.
template <class Key, class Takes>
void LayoutModGroups(LayoutModGroupTable& groups, Key key, Takes takes) {
  // A last of 0 means no row taken yet, which works because both callers take only keys above 0.
  // Keys 3, 3, 5, 3 make three groups: a key that returns later starts a new one.
  int32_t count = 1, last = 0;
  for (int32_t i = 1; i < g_layoutRows.count; ++i) {
    const LayoutModRow& r = g_layoutRows.rows[static_cast<size_t>(i)];
    if (!takes(r)) continue;
    if (last != 0 && key(r) != last) ++count;
    last = key(r);
  }
  groups.rows.reset(new int32_t[static_cast<size_t>(count)][kLayoutModCells]());
  groups.count = count;
  int32_t g = 0;
  last = 0;
  for (int32_t i = 1; i < g_layoutRows.count; ++i) {
    const LayoutModRow& r = g_layoutRows.rows[static_cast<size_t>(i)];
    if (!takes(r)) continue;
    if (last != 0 && key(r) != last) ++g;
    last = key(r);
    // Type 1 goes to cell 0, and types out of range are dropped. A later row of the same type in
    // the run replaces the earlier one. Row 0 is never stored, so a cell of 0 means no mod.
    if (r.objectTypeId >= 1 && r.objectTypeId <= kLayoutModCells) groups.rows[g][r.objectTypeId - 1] = i;
  }
}

}  // namespace

void LoadLayoutMods() {
  tvTable_Load(0, kLayoutModDesc, g_layoutRows, LayoutModRowHook);
  if (g_layoutRows.count <= 0) return;
  g_layoutRows.rows[0].scale = 1.0f;
  LayoutModGroups(
      g_layoutByTournament, [](const LayoutModRow& r) { return r.tournamentType; },
      [](const LayoutModRow& r) { return r.tournamentType > 0; });
  // A row with both keys set counts for its tournament only.
  LayoutModGroups(
      g_layoutByBundle, [](const LayoutModRow& r) { return r.bundle; },
      [](const LayoutModRow& r) { return r.tournamentType <= 0 && r.bundle > 0; });

  g_layoutRecords.resize(static_cast<size_t>(g_layoutRows.count));
  for (size_t i = 0; i < g_layoutRecords.size(); ++i) {
    const LayoutModRow& r = g_layoutRows.rows[i];
    g_layoutRecords[i] = {r.id,
                          r.objectTypeId,
                          {static_cast<float>(r.posXY[0]), static_cast<float>(r.posXY[1])},
                          r.scale,
                          r.tournamentType,
                          r.bundle,
                          {r.colours[0], r.colours[1]},
                          tvStr_Text(&r.filepath)};
  }
  // Published last, since the resize above may move the records.
  tvLayoutMods = {g_layoutRecords.data(),
                  static_cast<int32_t>(g_layoutRecords.size()),
                  {g_layoutByTournament.rows.get(), g_layoutByTournament.count},
                  {g_layoutByBundle.rows.get(), g_layoutByBundle.count}};
}

void tvLayoutMod_Reset() {
  tvLayoutMods = {};
  g_layoutRows = {};
  g_layoutRecords.clear();
  g_layoutByTournament = {};
  g_layoutByBundle = {};
}
