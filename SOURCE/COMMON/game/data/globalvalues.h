#pragma once
#include <cstdint>

// The global value table read from the game's global data ("globals.txt"), and the
// start-up data that the backend client reads. A least form: values by id, the tables'
// row counts, and the reload that later fills them from the document.

// False when the table holds no value of that id.
bool tvGlobalValue_Find(int32_t id, float* value);
void tvGlobalValue_Set(int32_t id, float value);
void tvGlobalValue_Clear();
// Fills the table from the global data in a document slot ("Id"/"Value" items of the
// root's first list); returns the count read.
int32_t tvGlobalValue_LoadDoc(int32_t docSlot);
// Rebuilds the schedule data read from the global data; counts its runs.
void RebuildScheduleData();
int32_t tvGlobalValue_ReloadCount();

// Row counts of the Tour, Achievement and shop bundle tables (0 until loaded).
int32_t tvGameTable_TourRows();
int32_t tvGameTable_AchievementRows();
int32_t tvGameTable_BundleRows();
void tvGameTable_SetRows(int32_t tours, int32_t achievements, int32_t bundles);
