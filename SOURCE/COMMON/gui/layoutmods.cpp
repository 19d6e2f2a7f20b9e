/*
 * Holds the shared layout tables; with recordCount 5, ids 1 to 4 resolve.
 */
#include "gui/layoutmods.h"

LayoutModTables tvLayoutMods{};

const LayoutModRecord* tvLayoutMod_Record(int32_t id) {
  const LayoutModTables& t = tvLayoutMods;
  return t.records && id >= 1 && id < t.recordCount ? &t.records[id] : nullptr;
}
