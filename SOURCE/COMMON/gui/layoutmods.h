#pragma once
#include <cstdint>

// Layout modifications read from the game data's "LayoutMods" table: per record the
// object kind it changes, placement, colours and an image path, and two index tables of
// rows of 19 record ids (cell = ObjectTypeID - 1, 0 where a row has no record): one row
// per run of records of one TournamentType, one per run of one Bundle.

constexpr int32_t kLayoutModCells = 19;

struct LayoutModRecord {
  int32_t id;
  int32_t objectTypeId;
  float posXY[2];
  float scale;
  int32_t tournamentType;  // word 5
  int32_t bundle;          // word 6
  uint32_t colours[2];
  const char* filepath;
};

struct LayoutModIndex {
  const int32_t (*rows)[kLayoutModCells];
  int32_t rowCount;
};

struct LayoutModTables {
  const LayoutModRecord* records;  // by record id; id 0 is not a record
  int32_t recordCount;
  LayoutModIndex byTournament;
  LayoutModIndex byBundle;
};

// Filled by the game data load (game/data/layoutmods.h); empty until then.
extern LayoutModTables tvLayoutMods;

// The record of an id named by an index cell, null for 0 or an id outside the records.
const LayoutModRecord* tvLayoutMod_Record(int32_t id);
