#pragma once
#include <cstdint>

// A texture's size as the GUI lays it out: the manifest's width (axis 0) or height
// (axis 1), doubled when bit 0 of its size flag is set (the file holds a half-size
// image). 0 for another axis, a dynamic texture or an id outside the GUI's table.
int32_t GetTextureDimension(int32_t texture, int32_t axis);

// An image element sized to its texture times scale, showing the whole texture (texture
// rectangle 0, 0, 1, 1). Other objects are left alone.
void SizeObjectToTexture(int32_t element, float scale);
