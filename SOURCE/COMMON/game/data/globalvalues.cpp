/*
 * Keeps the numbers of the global table by id, each as a float and a double, and the texts of some
 * ids in a side record. A load goes through tvGlobalValue_LoadDoc: the table loader fills the
 * float, and GlobalSideTextHook adds the double, the texts and a note that the spin scale was
 * named. The Find functions and tvGlobalValue_Seconds read the result, and the setters write both
 * number forms together. A run counter for the schedule and three row counts given by callers are
 * kept beside it.
 */
#include "game/data/globalvalues.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "game/data/schedule.h"
#include "game/data/table.h"
#include "game/sim/shotphysics.h"

#include <algorithm>
#include <cmath>

GlobalSideTexts tvGlobalSideTexts{};

namespace {

struct GlobalValueRow {
  float value;
  // Fills the four bytes before the double, so the row is four 32-bit words without hidden
  // padding.
  int32_t spare;
  // The same "Value" as a double: server times (seconds since 1970) lose up to 64 s in
  // the float, which steps by 128 s near 1.7e9.
  double exact;
};
TV_TABLE_ROW(GlobalValueRow, 4);

constexpr TableColumn kGlobalCols[] = {{"Value", TableColType::Float, 0}};
constexpr TableDesc kGlobalDesc{"Global", 1, 0, TableCount::Dense, kGlobalCols};

GameTable<GlobalValueRow> g_globalValues;
int32_t g_scheduleRuns = 0;
// The shot physics' spin scale follows this id when a load names it.
constexpr int32_t kGlobalSpinScaleId = 5;
// Cleared at the start of a load and set by the hook, so it speaks of the latest load alone.
bool g_globalSpinScaleNamed = false;
int32_t g_tourRows = 0, g_achievementRows = 0, g_bundleRows = 0;

// Texts past this are server mistakes; they would only fill the string heap.
constexpr int32_t kGlobalSideTextMax = 1 << 20;

// The hook and tvGlobalValue_SideText share this mapping, so an id is written and read in the same
// slot; null means that the id keeps no text. Id 162 is not here because it is kept as an int.
DynString* GlobalSideSlot(int32_t id) {
  GlobalSideTexts& s = tvGlobalSideTexts;
  switch (id) {
    case 133: return &s.text1;
    case 218: return &s.text2;
    case 221: return &s.text3;
    case 51: return &s.text4;
    case 222: return &s.text5;
    case 226: return &s.text6;
    case 228: return &s.text7;
    case 154: return &s.text8;
    case 242: return &s.text9;
    case 243: return &s.text10;
    case 244: return &s.text11;
    case 254: return &s.text12;
    default: return nullptr;
  }
}

void GlobalSideTextHook(void*, int32_t d, int32_t node, int32_t id) {
  if (id == kGlobalSpinScaleId) g_globalSpinScaleNamed = true;
  if (GlobalValueRow* row = g_globalValues.Get(id)) {
    const int32_t value = tvDoc_FindChild(d, node, "Value");
    const DocNode* v = value >= 0 ? tvDoc_Node(d, value) : nullptr;
    const char* text = v && v->hasContent ? tvDoc_GetText(d) : nullptr;
    // A row with no "Value", or with one that has no content, gets 0.0.
    row->exact = text ? tvDoc_TextToDouble(text + v->contentOffset, v->contentLength) : 0.0;
  }
  if (id == 162) {
    tvGlobalSideTexts.int162 = tvDoc_GetChildInt(d, node, "Value");
    return;
  }
  DynString* slot = GlobalSideSlot(id);
  if (!slot) return;
  int32_t child = tvDoc_FindChild(d, node, "Value");
  const DocNode* n = child >= 0 ? tvDoc_Node(d, child) : nullptr;
  // Past 1048576 bytes the slot is emptied, so it does not go on showing the text of an earlier
  // load.
  if (n && n->contentLength > kGlobalSideTextMax) {
    tvLog_Printf("Global %d: text of %d bytes not kept", id, n->contentLength);
    tvStr_SetEmpty(slot);
    return;
  }
  tvDoc_GetChildString(d, node, "Value", slot);
}

}  // namespace

bool tvGlobalValue_Find(int32_t id, float* value) {
  const GlobalValueRow* r = id < g_globalValues.count ? g_globalValues.Get(id) : nullptr;
  if (!r) return false;
  // A null pointer just asks whether the row exists.
  if (value) *value = r->value;
  return true;
}

bool tvGlobalValue_FindExact(int32_t id, double* value) {
  const GlobalValueRow* r = id < g_globalValues.count ? g_globalValues.Get(id) : nullptr;
  if (!r) return false;
  if (value) *value = r->exact;
  return true;
}

int64_t tvGlobalValue_Seconds(int32_t id) {
  double v = 0;
  if (!tvGlobalValue_FindExact(id, &v) || !std::isfinite(v)) return 0;
  // Within +-2^62 every truncated value and any sum of two stays an int64.
  constexpr double kLimit = 4611686018427387904.0;
  // The cast drops the fraction toward zero: 12.9 gives 12 and -1.9 gives -1.
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// The double made here carries the float's rounding, so times belong in tvGlobalValue_SetExact.
void tvGlobalValue_Set(int32_t id, float value) { tvGlobalValue_SetExact(id, value); }

// Grows the table to reach the id: setting id 10 in a table of 4 rows makes the count 11. Ids 4 to
// 9 then lie below count too, although nobody set them. An id outside 0 to kTableMaxId changes
// nothing.
void tvGlobalValue_SetExact(int32_t id, double value) {
  if (id < 0 || id > kTableMaxId) return;
  if (id >= g_globalValues.count) {
    g_globalValues.rows.resize(static_cast<size_t>(id) + 1);
    g_globalValues.count = id + 1;
  }
  GlobalValueRow& row = g_globalValues.rows[static_cast<size_t>(id)];
  row.value = static_cast<float>(value);
  row.exact = value;
}

int32_t tvGlobalValue_Count() { return g_globalValues.count; }

void tvGlobalValue_Clear() {
  g_globalValues = {};
  GlobalSideTexts& s = tvGlobalSideTexts;
  // The side texts are not part of the table, so emptying the table leaves them and each is freed
  // here.
  for (DynString* t : {&s.text1, &s.text2, &s.text3, &s.text4, &s.text5, &s.text6, &s.text7, &s.text8, &s.text9,
                       &s.text10, &s.text11, &s.text12})
    tvStr_Free(t);
  s.int162 = 0;
}

int32_t tvGlobalValue_LoadDoc(int32_t d) {
  g_globalSpinScaleNamed = false;
  const int32_t rows = tvTable_Load(d, kGlobalDesc, g_globalValues, GlobalSideTextHook);
  // A load without the id keeps the spin scale: an unnamed row reads 0, which no shot can use.
  float spin = 0;
  if (g_globalSpinScaleNamed && tvGlobalValue_Find(kGlobalSpinScaleId, &spin)) tvShotPhysics.spinScale = spin;
  return rows;
}

const char* tvGlobalValue_SideText(int32_t id) {
  const DynString* slot = GlobalSideSlot(id);
  return slot ? tvStr_Text(slot) : "";
}

void RebuildScheduleData() {
  ++g_scheduleRuns;
  ParseTournamentSchedule();
}
int32_t tvGlobalValue_ReloadCount() { return g_scheduleRuns; }

int32_t tvGameTable_TourRows() { return g_tourRows; }
int32_t tvGameTable_AchievementRows() { return g_achievementRows; }
int32_t tvGameTable_BundleRows() { return g_bundleRows; }
void tvGameTable_SetRows(int32_t tours, int32_t achievements, int32_t bundles) {
  g_tourRows = tours;
  g_achievementRows = achievements;
  g_bundleRows = bundles;
}
