/*
 * Splits a packed colour into four floats and writes them to one material layer, red through
 * tvObj_SetLayerA, green through B, blue through C and alpha through D.
 */
#include "gui/layercolour.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/gui.h"

void SetChildLayerColourARGB(int32_t object, uint32_t colour) {
  HandlerScope scope(kSetChildLayerColourARGBId);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  int32_t child = o->firstChild;
  // For 0x80FF4000 the layer gets A 1.0, B 64/255 (about 0.25), C 0 and D 128/255 (about 0.5).
  auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; };
  tvObj_SetLayerA(child, 0, channel(16));
  tvObj_SetLayerB(child, 0, channel(8));
  tvObj_SetLayerC(child, 0, channel(0));
  tvObj_SetLayerD(child, 0, channel(24));
}

void SetObjectColourFromARGB(int32_t layeredObject, uint32_t colour, uint32_t layer) {
  HandlerScope scope(kSetObjectColourFromARGBId);
  tvObj_SetLayerA(layeredObject, layer, static_cast<float>(colour >> 16 & 255) / 255.0f);
  tvObj_SetLayerB(layeredObject, layer, static_cast<float>(colour >> 8 & 255) / 255.0f);
  tvObj_SetLayerC(layeredObject, layer, static_cast<float>(colour & 255) / 255.0f);
  // Needs no mask, since shifting the unsigned value right by 24 leaves only the alpha byte.
  tvObj_SetLayerD(layeredObject, layer, static_cast<float>(colour >> 24) / 255.0f);
}
