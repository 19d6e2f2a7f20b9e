#pragma once
#include <cstdint>

// Look-ups in the layout modification index tables by object kind (ObjectTypeID 1..19).
// The record id of the last tournament row whose cell has a record of this tournament
// type; -1 when none, when the table is empty or the kind is outside 1..19.
int32_t tvLayoutMod_FindByTournament(int32_t tournamentType, int32_t objectTypeId);
// The record id of the first bundle row whose cell has a record of this bundle; -1 none.
int32_t tvLayoutMod_FindByBundle(int32_t bundle, int32_t objectTypeId);
// The record of the tournament type and kind places the parent of part: its x and y, and
// its x and y scale (z 1). Nothing without a record or a parent.
void tvLayoutMod_PlaceParentByTournament(int32_t part, int32_t tournamentType, int32_t objectTypeId);
// The same on the part itself, through its layout placement (x, y); nothing without a record
// or for a part below 1.
void tvLayoutMod_PlaceByTournament(int32_t part, int32_t tournamentType, int32_t objectTypeId);
