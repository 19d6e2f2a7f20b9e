/*
 * Finds layout records by tournament type or bundle and applies their scale and position to
 * objects. Both finders share one scan over an index table and return a record id, which the
 * placing functions turn into a record through tvLayoutMod_Record.
 */
#include "gui/layoutmod.h"

#include "gui/layoutmods.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"

namespace {

template <typename Match>
int32_t LayoutModScan(const LayoutModIndex& index, int32_t objectTypeId, bool last, Match&& match) {
  // Kinds 1 to 19 map to cells 0 to 18.
  int32_t cell = objectTypeId - 1;
  if (!index.rows || cell < 0 || cell >= kLayoutModCells) return -1;
  int32_t found = -1;
  for (int32_t r = 0; r < index.rowCount; ++r) {
    int32_t id = index.rows[r][cell];
    const LayoutModRecord* rec = tvLayoutMod_Record(id);
    // A cell of 0 has no record, so its row is skipped before match reads it.
    if (!rec || !match(*rec)) continue;
    found = id;
    // With matches in rows 2 and 5, last gives the id from row 5, otherwise row 2.
    if (!last) break;
  }
  return found;
}

}  // namespace

int32_t tvLayoutMod_FindByTournament(int32_t tournamentType, int32_t objectTypeId) {
  return LayoutModScan(tvLayoutMods.byTournament, objectTypeId, true,
                       [=](const LayoutModRecord& r) { return r.tournamentType == tournamentType; });
}

int32_t tvLayoutMod_FindByBundle(int32_t bundle, int32_t objectTypeId) {
  return LayoutModScan(tvLayoutMods.byBundle, objectTypeId, false,
                       [=](const LayoutModRecord& r) { return r.bundle == bundle; });
}

void tvLayoutMod_PlaceParentByTournament(int32_t part, int32_t tournamentType, int32_t objectTypeId) {
  // A failed search gives -1, for which tvLayoutMod_Record returns null, so testing mod covers
  // both.
  const LayoutModRecord* mod = tvLayoutMod_Record(tvLayoutMod_FindByTournament(tournamentType, objectTypeId));
  const int32_t parent = tvObj_GetParent(part);
  if (!mod || parent <= 0) return;
  tvObj_SetScale(parent, mod->scale, mod->scale, 1.0f);
  tvObj_SetPosition(parent, mod->posXY[0], mod->posXY[1], 0.0f);
}

void tvLayoutMod_PlaceByTournament(int32_t part, int32_t tournamentType, int32_t objectTypeId) {
  const LayoutModRecord* mod = tvLayoutMod_Record(tvLayoutMod_FindByTournament(tournamentType, objectTypeId));
  if (!mod || part < 1) return;
  tvObj_SetScale(part, mod->scale, mod->scale, 1.0f);
  tvPlace_SetX(part, mod->posXY[0]);
  tvPlace_SetY(part, mod->posXY[1]);
}
