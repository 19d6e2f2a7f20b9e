#include "render/view.h"

#include "gui/gui.h"

#include <cstring>

namespace {
float F(const GuiObject* o, uint32_t offset) {
  float v;
  memcpy(&v, reinterpret_cast<const uint8_t*>(o) + offset, 4);
  return v;
}
uint8_t B(const GuiObject* o, uint32_t offset) { return reinterpret_cast<const uint8_t*>(o)[offset]; }

bool Inside(float x, float y, float left, float top, float width, float height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

bool ShownChain(const GuiObject* o) {
  const GuiDefinition* g = tvGuiDefinition;
  int32_t guard = g->objectCount + g->instanceSlots;
  for (; o && guard-- > 0; o = o->parent == -1 ? nullptr : tvGui_Object(o->parent))
    if (!o->shown) return false;
  return true;
}
}  // namespace

int32_t tvView_HitTestElement(float x, float y, int32_t id, int32_t /*view*/) {
  const GuiObject* o = tvGui_Object(id);
  if (!o || (o->type != 3 && o->type != 5)) return 0;
  if (!ShownChain(o)) return 0;
  // Anchor bytes: 0 left or top, 1 centre, 2 right or bottom of the rectangle.
  float w = F(o, 76), h = F(o, 80);
  float left = F(o, 68) - w * 0.5f * static_cast<float>(B(o, 84));
  float top = F(o, 72) - h * 0.5f * static_cast<float>(B(o, 85));
  bool hit = Inside(x, y, left, top, w, h);
  if (hit && o->clipLink != -1) {
    const GuiObject* clip = tvGui_Object(o->clipLink);
    if (clip && clip->type == 6) hit = Inside(x, y, F(clip, 84), F(clip, 88), F(clip, 92), F(clip, 96));
  }
  if (B(o, 94)) hit = !hit;
  return hit ? 1 : 0;
}
