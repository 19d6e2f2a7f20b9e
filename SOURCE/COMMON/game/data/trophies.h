#pragma once
#include <cstdint>

#include "game/data/table.h"
#include "engine/str.h"

// Trophy bands (the chest types and player level of a trophy range) and loading tips.

struct TrophyBandRow {
  int32_t maxTrophyCount;  // where the band begins
  int32_t goldBoxType, platinumBoxType, kingBoxType, playerLevel;
};
TV_TABLE_ROW(TrophyBandRow, 5);

struct TipRow {
  int32_t textId;
  DynString image;
};
TV_TABLE_ROW(TipRow, 3);

struct TipSetRow {
  int32_t trophyBandId, maxTrophyBandId, tipId, tournamentTip;
};
TV_TABLE_ROW(TipSetRow, 4);

struct TrophyTables {
  GameTable<TrophyBandRow> bands;
  GameTable<TipRow> tips;
  GameTable<TipSetRow> tipSets;
};
extern TrophyTables tvTrophies;

void LoadTrophyTable();
void LoadTipTables();
// The band index for a trophy count; with the level boost the count is at least
// global 230 x level. 1 when no band qualifies.
int32_t GetTrophyBand(int32_t withLevelBoost, int32_t trophies, int32_t level);
void tvTrophy_Reset();
