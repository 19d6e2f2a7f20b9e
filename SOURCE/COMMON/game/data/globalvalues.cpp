#include "game/data/globalvalues.h"

#include "engine/doc.h"

#include <map>

namespace {
std::map<int32_t, float> g_globalValues;
int32_t g_scheduleRuns = 0;
int32_t g_tourRows = 0, g_achievementRows = 0, g_bundleRows = 0;
}  // namespace

bool tvGlobalValue_Find(int32_t id, float* value) {
  auto it = g_globalValues.find(id);
  if (it == g_globalValues.end()) return false;
  if (value) *value = it->second;
  return true;
}

void tvGlobalValue_Set(int32_t id, float value) { g_globalValues[id] = value; }
void tvGlobalValue_Clear() { g_globalValues.clear(); }

int32_t tvGlobalValue_LoadDoc(int32_t d) {
  int32_t list = tvDoc_GetFirstChild(d, 0);
  int32_t count = 0;
  // A bounded walk: the store's node count limits it.
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    if (tvDoc_FindChild(d, item, "Id") < 0) continue;
    g_globalValues[tvDoc_GetChildInt(d, item, "Id")] = tvDoc_GetChildFloat(d, item, "Value");
    ++count;
  }
  return count;
}

void RebuildScheduleData() { ++g_scheduleRuns; }
int32_t tvGlobalValue_ReloadCount() { return g_scheduleRuns; }

int32_t tvGameTable_TourRows() { return g_tourRows; }
int32_t tvGameTable_AchievementRows() { return g_achievementRows; }
int32_t tvGameTable_BundleRows() { return g_bundleRows; }
void tvGameTable_SetRows(int32_t tours, int32_t achievements, int32_t bundles) {
  g_tourRows = tours;
  g_achievementRows = achievements;
  g_bundleRows = bundles;
}
