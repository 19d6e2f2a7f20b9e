#pragma once
#include <cstdint>

// Software image slots: eight 32-bit images composed on the CPU (badges, previews,
// pictures for the app-group container). Pixels are bytes R, G, B, A, rows top to
// bottom: a script colour (red in the low byte) applies to them as it is.

constexpr int32_t kImageSlots = 8;
struct ImageSlot {
  uint8_t* pixels;  // main pool; null = empty
  int32_t width, height;
};
extern ImageSlot tvImageSlots[kImageSlots];

void tvImage_Create(int32_t slot, int32_t width, int32_t height);
void tvImage_Free(int32_t slot);
void tvImage_Clear(int32_t slot);
void tvImage_LoadFile(int32_t slot, int32_t textureId, int32_t x, int32_t y);
void tvImage_Copy(int32_t destination, int32_t source);
void tvImage_BlendInto(int32_t destination, int32_t source, int32_t x, int32_t y, float opacity);
// Tint colours are 0xAARRGGBB words.
void tvImage_TintOverlay(int32_t slot, uint32_t colour);
void tvImage_TintMultiply(int32_t slot, uint32_t colour);
void tvImage_Blur(int32_t slot, float radius);
void tvImage_Resize(int32_t slot, int32_t width, int32_t height);
void tvImage_UploadToTexture(int32_t slot, int32_t textureId);
int32_t tvImage_SaveFile(int32_t slot, const char* name);
void tvImage_FreeAll();
// The clipped copy of a source image into a slot at (x, y).
void tvImage_CopyInto(int32_t sourceWidth, int32_t sourceHeight, const uint8_t* sourcePixels, int32_t slot, int32_t x,
                      int32_t y);
// Sparse box resampling of 32-bit pixels (every k-th pixel of each destination's area).
void tvImage_ResizeSparse(const uint8_t* source, uint8_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                          int32_t destinationWidth, int32_t destinationHeight);
