#pragma once
#include <cstdint>

#include "engine/str.h"

// The global value table read from the game's global data ("globals.txt", table
// "Global"): one float per id, the common table pattern, with the same value kept in a
// double beside it. Thirteen ids also keep their "Value" text (still JSON-escaped) in a
// side record, for values that are texts.

// False when the table has no row of that id (the value then reads as 0).
bool tvGlobalValue_Find(int32_t id, float* value);
// The value as its text gave it, in a double: what times (seconds since 1970) and
// durations are read from, as the float loses their seconds.
bool tvGlobalValue_FindExact(int32_t id, double* value);
// That value truncated to whole seconds; 0 when absent or not a number.
int64_t tvGlobalValue_Seconds(int32_t id);
void tvGlobalValue_Set(int32_t id, float value);
void tvGlobalValue_SetExact(int32_t id, double value);
// The row count (largest id + 1).
int32_t tvGlobalValue_Count();
void tvGlobalValue_Clear();
// The "Global" table of a document slot with its side texts (the GlobalValueTable
// loader); returns the rows read. A refused or absent table keeps what was there. A load
// that names id 5 sets the shot physics' spin scale to it.
int32_t tvGlobalValue_LoadDoc(int32_t docSlot);

// The side record, in its word order.
struct GlobalSideTexts {
  DynString text1;  // id 133
  int32_t int162;   // id 162's "Value" read as an int
  DynString text2, text3, text4, text5, text6, text7, text8, text9, text10, text11, text12;
};
extern GlobalSideTexts tvGlobalSideTexts;
// The stored text of a side-text id ("" for any other id or when not given).
const char* tvGlobalValue_SideText(int32_t id);

// Applies the schedule read from the global data again (after every reload); counts its runs.
void RebuildScheduleData();
int32_t tvGlobalValue_ReloadCount();

// Row counts of the Tour, Achievement and shop bundle tables (0 until loaded).
int32_t tvGameTable_TourRows();
int32_t tvGameTable_AchievementRows();
int32_t tvGameTable_BundleRows();
void tvGameTable_SetRows(int32_t tours, int32_t achievements, int32_t bundles);
