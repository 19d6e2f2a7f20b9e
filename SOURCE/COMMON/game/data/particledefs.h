#pragma once
#include <cstdint>

#include "engine/str.h"
#include "game/data/table.h"

// The "ParticleDefinitions" table of "mainFile.txt" and the definition objects made from
// its files. The table is read by LoadParticleDefinitions (loadtables.h, a step of the
// main file); the files are read by the login flow after the tables.

struct ParticleDefinitionRow {
  DynString name;
  DynString path;      // "FILES/" and the row's "Path"
  int32_t definition;  // the type-9 object made from the file; 0 until it is loaded
};
TV_TABLE_ROW(ParticleDefinitionRow, 5);

// Row 0 exists but is never loaded. A reload keeps the rows and overwrites those it names.
extern GameTable<ParticleDefinitionRow> tvParticleDefinitions;

// The parent of the definition objects.
constexpr int32_t kParticleDefinitionParent = 356;

// Reads each row's file into its definition object: the row's object again when it is
// still a definition under the parent, else a new one. A missing file keeps the row's
// object and logs only with the engine's debug flag.
void LoadParticleDefinitionFiles();
// The definition object of a row; 0 for a row outside the table or not loaded.
int32_t ParticleDefinitionObject(int32_t row);
// Drops the rows without freeing their texts (a fresh string heap follows).
void tvParticleDefinitions_Reset();
