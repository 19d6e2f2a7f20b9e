#include "game/data/tables.h"

#include "engine/log.h"

// Least form until the table loaders land: the callers' order is already in place.
void LoadGameDataTables() { tvLog_Printf("LoadGameDataTables: no table loaders yet"); }
