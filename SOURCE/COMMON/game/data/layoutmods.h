#pragma once

#include "gui/layoutmods.h"

// The "LayoutMods" table loader that fills tvLayoutMods.

// Reads "LayoutMods" from document slot 0 and rebuilds both index tables; a table that is
// absent or has no id above 0 keeps the earlier records.
void LoadLayoutMods();
// Empties the records and index tables (restart).
void tvLayoutMod_Reset();
