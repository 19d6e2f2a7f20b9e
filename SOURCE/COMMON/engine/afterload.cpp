#include "engine/afterload.h"

#include "gui/gui.h"

// Least form: the per-frame list from the flag bytes (bit 0x02 set, bit 0x01 clear).
void tvGui_AfterLoad() {
  GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->perFrameList) return;
  int32_t n = 0;
  for (int32_t id = 0; id < g->objectCount && n < g->perFrameCapacity; ++id) {
    const GuiObject* o = tvObjectTable[id];
    if (o && (o->flags & kObjPerFrame) && !(o->flags & kObjNotPerFrame)) g->perFrameList[n++] = id;
  }
  g->perFrameCount = n;
}

void tvGui_ReleaseMeshBuffers() {}
void tvGui_ClearTouchState() {}
