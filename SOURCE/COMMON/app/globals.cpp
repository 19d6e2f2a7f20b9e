/*
 * Releases render cache and object buffers before the state reset and GUI unload.
 */
#include "app/globals.h"

#include "engine/globals.h"
#include "engine/plat.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "render/rcache.h"

void tvGlobals_ResetAll() {
  tvRCache_ReleaseAll();
  tvObj_FreeLoadedBuffers();
  tvGlobals_Reset();
  tvGui_Unload();
  Plat_KillAlerts();
}
