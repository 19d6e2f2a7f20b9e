/*
 * Works out how large a texture counts in the GUI and fits image elements to it. Sizes come
 * through one installed function pointer that all calls share, so SizeObjectToTexture run before
 * it is set gives the element zero width and height.
 */
#include "gui/texdim.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"

namespace {
constexpr uint32_t kTexDimImageRect = 128;  // image elements: u0, v0, u1, v1
void (*g_textureSize)(float* out, int32_t texture) = nullptr;
}  // namespace

void tvGui_SetTextureSizeQuery(void (*getSize)(float* out, int32_t texture)) { g_textureSize = getSize; }

int32_t GetTextureDimension(int32_t texture, int32_t axis) {
  if ((axis != 0 && axis != 1) || !g_textureSize) return 0;
  float size[3] = {0.0f, 0.0f, 0.0f};  // width, height, flags
  g_textureSize(size, texture);
  // The flags arrive in a float slot, so they become an integer before bit 0 is tested. With flags
  // 1, a loaded width of 128 gives 256.
  const int32_t flags = static_cast<int32_t>(size[2]);
  // A texture loaded at half size reports half its nominal size.
  const float nominal = (flags & 1) ? size[axis] * 2.0f : size[axis];
  return static_cast<int32_t>(nominal);
}

void SizeObjectToTexture(int32_t element, float scale) {
  HandlerScope scope(kSizeObjectToTextureId);
  const GuiObject* o = tvGui_Object(element);
  if (!o || o->type != kObjImage) return;
  const int32_t texture = tvObj_GetImage(element);
  tvPlace_SetWidth(element, static_cast<float>(GetTextureDimension(texture, 0)) * scale);
  tvPlace_SetHeight(element, static_cast<float>(GetTextureDimension(texture, 1)) * scale);
  tvObj_SetImageTexRect(element, 0.0f, 0.0f, 1.0f, 1.0f);
}

void tvObj_SetImageTexRect(int32_t element, float left, float top, float right, float bottom) {
  const GuiObject* o = tvGui_Object(element);
  if (!o || o->type != kObjImage) return;
  const float rect[4] = {left, top, right, bottom};
  // The four floats lie side by side, so bottom lands at offset 140.
  for (uint32_t i = 0; i < 4; ++i) tvPlace_StoreField(element, kTexDimImageRect + 4 * i, rect[i]);
}
