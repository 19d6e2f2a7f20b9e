#include "gui/layercolour.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/gui.h"

void SetChildLayerColourARGB(int32_t object, uint32_t colour) {
  HandlerScope scope(kSetChildLayerColourARGBId);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  int32_t child = o->firstChild;
  auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; };
  tvObj_SetLayerA(child, 0, channel(16));
  tvObj_SetLayerB(child, 0, channel(8));
  tvObj_SetLayerC(child, 0, channel(0));
  tvObj_SetLayerD(child, 0, channel(24));
}
