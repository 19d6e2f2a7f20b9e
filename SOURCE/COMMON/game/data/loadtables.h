#pragma once
#include <cstdint>

// Loads "language.txt" and "mainFile.txt" through document slot 0 and fills the
// configuration tables in their fixed order. Slot 0 must be free.
void LoadGameDataTables();
// The table loaders of "mainFile.txt" in their fixed order, over document slot 0.
void LoadMainFileTables();

// The game texts from a document slot: the rows are the elements of the top-level
// object's first member. At least 2,953 rows.
void LoadLocalizedTexts(int32_t docSlot);

// The steps whose tables belong to other screens; each keeps its place in the order.
void LoadBadgeTables();
void LoadParticleDefinitions();  // the "ParticleDefinitions" table (particledefs.h)
void LoadClanTables();
// Rows of the "ClanDivisions" table (0 until loaded).
int32_t ClanDivisionRowCount();
// "PerkGolfBags" and "PerkGemBonus" of a clan division; -1 and 0 for an id outside the table.
int32_t ClanDivisionGolfBags(int32_t divisionId);
float ClanDivisionGemBonus(int32_t divisionId);
// Empties the game texts, the clan division count and the particle definition rows
// (restart).
void tvLoadTables_Reset();
