#include "render/tex.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/texdim.h"
#include "render/glyph.h"
#include "render/image.h"
#include "render/loader.h"
#include "render/shader.h"
#include "render/xfiletex.h"

#include <cstring>
#include <new>

TextureTable tvTextures;
int32_t tvTexDefaultBlank = -1;
TextureOverride tvTextureOverride;
int32_t tvTexDefaultModelBlank = -1;

// The frame step's reload after drawing: what no pass has used for four frames goes.
void tvTex_Reload() { tvTex_EvictStale(); }
void tvTex_ReloadAll() {
  tvTex_EvictUnflagged();
  tvTex_EvictFlagged();
  tvGlyph_Flush();
}
// A memory warning: the textures the screen has not used lately are spare. What it shows
// stays; an evicted one that is still wanted comes back with the refresh the eviction asks.
void tvTex_PurgeSpare() { tvTex_EvictStale(); }

namespace {
void TexPackReloadBefore() {
  tvLoader_Flush();
  tvTex_EvictUnflagged();
  tvTex_EvictFlagged();
}
// The slot table is rebuilt from the file table, so the lists are linked again and the
// preload flags are set again by the game afterwards.
void TexPackReloadAfter() {
  tvXFile_BuildTextureIndex();
  tvGui_LinkTextureSlots();
  tvShaderCache.resetRequested = 1;
  tvShader_ResetCache();
  tvLoader.enable.store(1.0f);
}
}  // namespace

void tvTex_AllocTable(TextureTable* table, int32_t n) {
  if (!table) return;
  tvGui_SetTextureLinkHook(tvGui_LinkTextureSlots);
  tvGui_SetPackReloadHooks(TexPackReloadBefore, TexPackReloadAfter);
  tvGui_SetTextureSizeQuery(tvTex_GetSize);
  tvMem_Free(table->slots);
  table->slots = nullptr;
  table->capacity = 0;
  table->count = 0;
  if (n <= 0) return;
  uint64_t bytes = static_cast<uint64_t>(n) * sizeof(TextureSlot);
  void* block = bytes <= UINT32_MAX ? tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)) : nullptr;
  if (!block) {
    tvLog_Printf("Texture table: no memory for %d slots", n);
    return;
  }
  auto* slots = static_cast<TextureSlot*>(block);
  for (int32_t i = 0; i < n; ++i) {
    new (&slots[i]) TextureSlot{};
    slots[i].atlasRect = -1;
    slots[i].guiIndex = -1;
  }
  table->slots = slots;
  table->capacity = n;
}

TextureSlot* tvTex_SlotRecord(int32_t slot) {
  if (slot < 0 || slot >= tvTextures.capacity) return nullptr;
  return &tvTextures.slots[slot];
}

int32_t tvTex_DecodeFile(TextureTable*, const uint8_t* bytes, uint32_t size, TexDecodeResult* out,
                         const char* name) {
  if (out) *out = TexDecodeResult{};
  int32_t file = name ? tvXFile_FindIndex(name) : -1;
  if (file < 0) {
    tvLog_Printf("ugh fi=-1");
    return 0;
  }
  if (tvFileTable.entries[file].textureSlot < 0) {
    tvLog_Printf("ugh ti=-1");
    return 0;
  }
  ImageData image;
  if (!tvImage_DecodeBytes(bytes, size, &image, name)) {
    // Nothing is kept ahead: the load decodes again and takes the fallback image.
    tvMem_Free(image.pixels);
    return 0;
  }
  // As a load from the file would: a block kept ahead must upload the same image.
  const TextureSlot* slot = tvTex_SlotRecord(tvFileTable.entries[file].textureSlot);
  if (slot && slot->halve) tvImage_HalveBox(&image);
  if (out) *out = TexDecodeResult{image.width, image.height, 0, image.flags, image.pixels};
  else tvMem_Free(image.pixels);
  return 1;
}

int32_t tvTex_PrepareUpload(TextureTable*, const char* name, const uint8_t* pixels, uint32_t pixelCount,
                            uint32_t* convertedSize, uint8_t** converted) {
  if (convertedSize) *convertedSize = 0;
  if (converted) *converted = nullptr;
  if (!pixels || !convertedSize || !converted || pixelCount > UINT32_MAX / 4) return 0;
  // Uploaded as decoded: 32-bit RGBA.
  uint32_t bytes = pixelCount * 4;
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), bytes));
  if (!block) {
    tvLog_Printf("Texture %s: no memory for %u bytes of pixels", name ? name : "", bytes);
    return 0;
  }
  memcpy(block, pixels, bytes);
  *converted = block;
  *convertedSize = bytes;
  return 1;
}

void tvTex_AfterDecode(int32_t) {}
