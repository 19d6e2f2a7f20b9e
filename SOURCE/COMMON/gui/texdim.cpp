#include "gui/texdim.h"

#include "engine/handler.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"

namespace {
constexpr int32_t kSizeObjectToTextureId = 705;
constexpr uint32_t kTexDimImageRect = 128;  // image elements: u0, v0, u1, v1
}  // namespace

int32_t GetTextureDimension(int32_t texture, int32_t axis) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || texture < 0 || texture >= g->textureCount || (axis != 0 && axis != 1)) return 0;
  int32_t file = g->textures[texture].fileIndex;
  if (file < 0 || file >= tvFileTable.count) return 0;
  const FileEntry& e = tvFileTable.entries[file];
  int32_t size = axis == 0 ? e.width : e.height;
  return (e.hValue & 1) ? size * 2 : size;
}

void SizeObjectToTexture(int32_t element, float scale) {
  HandlerScope scope(kSizeObjectToTextureId);
  const GuiObject* o = tvGui_Object(element);
  if (!o || o->type != kObjImage) return;
  const int32_t texture = tvObj_GetImage(element);
  tvPlace_SetWidth(element, static_cast<float>(GetTextureDimension(texture, 0)) * scale);
  tvPlace_SetHeight(element, static_cast<float>(GetTextureDimension(texture, 1)) * scale);
  const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) tvPlace_StoreField(element, kTexDimImageRect + 4 * i, whole[i]);
}
