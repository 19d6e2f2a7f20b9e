#pragma once
#include <cstdint>

// Dynamic textures and render targets: ids 0x4000 + 0..127 of tvDynTextures.

// Creates dynamic texture n of width x height (a render target with a framebuffer when
// renderTarget), freeing a live one first. 0 for a bad index or size.
int32_t tvDynTex_Create(int32_t n, int32_t width, int32_t height, int32_t renderTarget);
void tvDynTex_Destroy(int32_t n);
// Render-target slot by id (0x4000 + n): a 32-bit target.
int32_t tvTex_CreateTarget(int32_t targetId, int32_t width, int32_t height, int32_t flag);
// Blanks (x0, y0)-(x1, y1) of dynamic texture n, clipped to it, in tiles of 256 x 256.
void tvDynTex_ClearRect(int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// One pending upload for another thread: false while the slot is busy. On success the
// pixels (a main-pool block of width x height RGBA) belong to the slot until the main
// thread has uploaded and freed them (tvDynTex_FlushPosted).
bool tvDynTex_QueueUpload(int32_t n, int32_t x, int32_t y, uint8_t* pixels, int32_t width, int32_t height);
// Frees an upload of texture n that has not been taken.
void tvDynTex_DropQueuedUpload(int32_t n);
