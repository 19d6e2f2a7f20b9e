#pragma once
#include <cstdint>

constexpr int32_t kSizeObjectToTextureId = 705;

// A texture's nominal size as the GUI lays it out: drawing's size of the texture as loaded
// (axis 0 the width, 1 the height), doubled when bit 0 of its flags says it loaded at half
// size. 0 for another axis, or until drawing installs its size query.
int32_t GetTextureDimension(int32_t texture, int32_t axis);

// Drawing's size query: out = (width, height, flags) of a GUI texture id as loaded. The
// texture table installs it when it is built; null: every size reads 0.
void tvGui_SetTextureSizeQuery(void (*getSize)(float* out, int32_t texture));

// An image element sized to its texture times scale, showing the whole texture (texture
// rectangle 0, 0, 1, 1). Other objects are left alone.
void SizeObjectToTexture(int32_t element, float scale);

// An image element's texture rectangle (left, top, right, bottom in fractions of the
// texture). Other objects are left alone.
void tvObj_SetImageTexRect(int32_t element, float left, float top, float right, float bottom);
