/*
 * Turns GUI texture ids and file names into slots of the shared table and answers questions about
 * them, such as size and alpha. Ids with the render-target bit have no slot and are handled apart.
 * The prefix setters change flags that later uploads and size queries read, and linking writes the
 * way back from a slot to its list entry.
 */
#include "engine/xfile.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "render/tex.h"

#include <cstring>
#include <strings.h>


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

// The flag is written at upload and cleared at unload, so a slot that has not been loaded yet
// answers 0 whatever its image holds.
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

void tvTex_GetSize(float* out, int32_t textureId) {
  if (!out) return;
  out[0] = out[1] = out[2] = 0.0f;
  if (textureId == -1 || !tvTex_CheckIdOrNone(textureId)) return;
  if (textureId & kDynTexIdBase) {
    const GlTexture& t = tvDynTextures[textureId & (kDynTextures - 1)].tex;
    out[0] = static_cast<int16_t>(t.width);
    out[1] = static_cast<int16_t>(t.height);
    return;
  }
  const int32_t slot = tvTex_GuiTextureSlot(textureId);
  TextureSlot* s = tvTex_SlotRecord(slot);
  if (!s) return;
  if (s->width == 0 && s->height == 0) tvTex_ReadHeaderSize(slot);
  out[0] = static_cast<float>(s->width);
  out[1] = static_cast<float>(s->height);
  // A stored size already at half scale is not halved again.
  const int32_t sizeFlags = (s->hValue & 0xFF) | (s->hValue >> 8) | s->headerFlag;
  // A 256 x 128 texture with no size flag and halve set to 1 reports 128 x 64 and flags 1; the
  // same texture living in the atlas reports flags 3.
  if (sizeFlags == 0 && s->halve) {
    out[0] *= 0.5f;
    out[1] *= 0.5f;
  }
  out[2] = static_cast<float>((sizeFlags | s->halve) + 2 * static_cast<int8_t>(s->atlas));
}

namespace {
// Every slot of a GUI texture-list entry whose name begins with the prefix (any case).
template <typename Fn>
void TexIdForEachPrefixed(const char* prefix, Fn&& fn) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!prefix || !g || !g->textures) return;
  const size_t n = strlen(prefix);
  for (int32_t i = 0; i < g->textureCount; ++i) {
    const char* name = g->textures[i].name;
    if (!name || strncasecmp(name, prefix, n) != 0) continue;
    if (TextureSlot* s = tvTex_SlotRecord(tvTex_GuiTextureSlot(i))) fn(*s);
  }
}
}  // namespace

// Only the flag changes: an image already uploaded stays as it is until it is loaded again.
void tvTex_SetLoadFlagByPrefix(const char* prefix, int32_t value) {
  TexIdForEachPrefixed(prefix, [value](TextureSlot& s) { s.halve = static_cast<uint8_t>(value); });
}

void tvTex_SetFlagsByPrefix(const char* prefix, int32_t mipmaps, int32_t trilinear) {
  TexIdForEachPrefixed(prefix, [mipmaps, trilinear](TextureSlot& s) {
    s.gl.mipmaps = static_cast<uint8_t>(mipmaps);
    s.gl.trilinear = static_cast<uint8_t>(trilinear);
  });
}

// When several entries name the same file the last one wins. Slots that no entry names keep the -1
// from tvTex_AllocTable.
void tvGui_LinkTextureSlots() {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->textures) return;
  for (int32_t l = 0; l < g->textureCount; ++l)
    if (TextureSlot* s = tvTex_SlotRecord(tvTex_SlotForFile(g->textures[l].fileIndex))) s->guiIndex = l;
}
