#pragma once
#include <cstdint>

#include "game/data/clantables.h"  // LoadClanTables, ClanDivisionRowCount

// Loads "language.txt" and "mainFile.txt" through document slot 0 and fills the
// configuration tables in their fixed order. Slot 0 must be free.
void LoadGameDataTables();
// The table loaders of "mainFile.txt" in their fixed order, over document slot 0.
void LoadMainFileTables();

// The game texts from a document slot: the rows are the elements of the top-level
// object's first member. At least 2,953 rows.
void LoadLocalizedTexts(int32_t docSlot);

// The steps whose tables belong to other screens; each keeps its place in the order.
void LoadParticleDefinitions();  // the "ParticleDefinitions" table (particledefs.h)
// Empties the game texts, the clan and badge tables and the particle definition rows
// (restart).
void tvLoadTables_Reset();
