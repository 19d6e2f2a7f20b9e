#pragma once
#include <cstdint>

// Texture ids to slots of the texture table: ids 0 .. n-1 index the GUI definition's texture
// list (each entry names a file, each file its slot); ids with bit 0x4000 are render-target
// slots and pass every resolution unchanged; -1 is no texture.

int32_t tvTex_SlotForFile(int32_t fileIndex);
// The slot of a texture id; -1 for -1 or an entry without a file (no range check).
int32_t tvTex_TextureIdToSlot(int32_t textureId);
// As tvTex_TextureIdToSlot with list entries checked against the list's count.
int32_t tvTex_GuiTextureSlot(int32_t textureId);
int32_t tvTex_GuiTextureSlotUnchecked(int32_t textureId);
