/*
 * Readies a newly loaded GUI for use: touch areas are reset, the list of objects with per-frame
 * handlers is rebuilt, and visibility is carried down from object 0.
 */
#include "app/afterload.h"

#include "engine/log.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "render/render.h"

#include <vector>

namespace {
// Ids cover the file's objects and then the instance slots; with no GUI or object table the count
// is 0, so clearing touches does nothing.
int32_t SlotCount() {
  const GuiDefinition* g = tvGuiDefinition;
  return g && tvObjectTable ? g->objectCount + g->instanceSlots : 0;
}
}  // namespace

void tvGui_ClearTouchState() {
  int32_t n = SlotCount();
  for (int32_t id = 0; id < n; ++id) {
    GuiObject* o = tvObjectTable[id];
    if (!o || o->type != kObjTouch) continue;
    tvObj_SetField<int32_t>(o, objfield::kTouchState0, 0);
    tvObj_SetField<int32_t>(o, objfield::kTouchState1, 0);
  }
}

void tvGui_BuildPerFrameList() {
  GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  g->perFrameCount = 0;
  bool full = false;
  for (int32_t id = 0; id < g->objectCount + g->instanceSlots; ++id) {
    const GuiObject* o = tvObjectTable[id];
    // With capacity 2 and flagged ids 4, 9 and 12, the list ends as 4, 9 and id 12 is dropped.
    if (!o || !(o->flags & kObjPerFrame) || (o->flags & kObjNotPerFrame)) continue;
    if (g->perFrameCount >= g->perFrameCapacity) {
      full = true;
      continue;
    }
    g->perFrameList[g->perFrameCount++] = id;
  }
  // The file's capacity is the packing tool's count; more flagged objects are dropped.
  if (full) tvLog_Printf("Per-frame list full at %d objects", static_cast<int>(g->perFrameCapacity));
}

void tvGui_AfterLoad() {
  if (!tvGuiDefinition) return;
  tvGui_ClearTouchState();
  tvGui_BuildPerFrameList();
  // Must come before the propagation, which starts from this object.
  if (GuiObject* root = tvGui_Object(0)) root->visible = 1;
  tvObj_PropagateShown(0, 1, 0);
  tvObj_BuildTypeLists();
  tvTerrain_Free();
}

