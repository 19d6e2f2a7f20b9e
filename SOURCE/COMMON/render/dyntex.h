#pragma once
#include <cstdint>

// Dynamic textures and render targets: ids 0x4000 + 0..127 of tvDynTextures.

// Creates dynamic texture n of width x height (a render target with a framebuffer when
// renderTarget), freeing a live one first. 0 for a bad index or size.
int32_t tvDynTex_Create(int32_t n, int32_t width, int32_t height, int32_t renderTarget);
void tvDynTex_Destroy(int32_t n);
// Render-target slot by id (0x4000 + n): a 32-bit target.
int32_t tvTex_CreateTarget(int32_t targetId, int32_t width, int32_t height, int32_t flag);
