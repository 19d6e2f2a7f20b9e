#include "gui/texslot.h"

#include "engine/xfile.h"
#include "gui/check.h"
#include "gui/gui.h"

int32_t tvTex_SlotForFile(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) return -1;
  return tvFileTable.entries[fileIndex].textureSlot;
}

int32_t tvTex_GuiTextureSlotUnchecked(int32_t textureId) {
  // A negative id has bit 0x4000 set too, but names no target.
  if (textureId < 0) return -1;
  if (textureId & kDynTexBit) return textureId;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->textures) return -1;
  return tvTex_SlotForFile(g->textures[textureId].fileIndex);
}

int32_t tvTex_TextureIdToSlot(int32_t textureId) {
  if (textureId >= 0 && !(textureId & kDynTexBit) && (!tvGuiDefinition || textureId >= tvGuiDefinition->textureCount))
    return -1;  // the table has no such entry: never read past it
  return tvTex_GuiTextureSlotUnchecked(textureId);
}

int32_t tvTex_GuiTextureSlot(int32_t textureId) {
  if (textureId & kDynTexBit) return textureId >= 0 ? textureId : -1;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || textureId < 0 || textureId >= g->textureCount) return -1;
  return tvTex_GuiTextureSlotUnchecked(textureId);
}
