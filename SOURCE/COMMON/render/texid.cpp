#include "engine/xfile.h"
#include "gui/gui.h"
#include "render/tex.h"


int32_t tvTex_SlotForFile(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) return -1;
  return tvFileTable.entries[fileIndex].textureSlot;
}

int32_t tvTex_GuiTextureSlotUnchecked(int32_t textureId) {
  // A negative id has bit 0x4000 set too, but names no target.
  if (textureId < 0) return -1;
  if (textureId & kDynTexIdBase) return textureId;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->textures) return -1;
  return tvTex_SlotForFile(g->textures[textureId].fileIndex);
}

int32_t tvTex_TextureIdToSlot(int32_t textureId) {
  if (textureId >= 0 && !(textureId & kDynTexIdBase) && (!tvGuiDefinition || textureId >= tvGuiDefinition->textureCount))
    return -1;  // the table has no such entry: never read past it
  return tvTex_GuiTextureSlotUnchecked(textureId);
}

int32_t tvTex_GuiTextureSlot(int32_t textureId) {
  if (textureId & kDynTexIdBase) return textureId >= 0 ? textureId : -1;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || textureId < 0 || textureId >= g->textureCount) return -1;
  return tvTex_GuiTextureSlotUnchecked(textureId);
}

TextureSlot* tvTex_RecordForId(int32_t textureId) {
  if (textureId == -1 || (textureId & kDynTexIdBase)) return nullptr;
  return tvTex_SlotRecord(tvTex_TextureIdToSlot(textureId));
}

int32_t tvTex_SlotForName(const char* name) {
  if (!name) return -1;
  char normal[512];
  if (!tvXFile_NormaliseName(normal, sizeof normal, name)) return -1;
  return tvTex_SlotForFile(tvXFile_FindIndex(normal));
}

int32_t tvTex_HasAlpha(int32_t slot) {
  if (slot == -1) return 0;
  if (slot >= kDynTexIdBase) return 1;
  const TextureSlot* s = tvTex_SlotRecord(slot);
  return s ? s->alpha : 0;
}

const char* tvTex_GetFileName(const TextureSlot* slot) {
  const char* name = slot ? tvXFile_EntryName(slot->fileIndex) : nullptr;
  return name && slot->fileIndex != -1 ? name : "NULL";
}
