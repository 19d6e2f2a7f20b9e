#pragma once
#include <cstdint>

// Channel arithmetic on packed 0xAARRGGBB colours; each of the four channels is worked
// on its own. (Format conversions live in engine/util.h.)

// a * b / 256 by a shift: white times white gives 254.
uint32_t tvColour_Multiply(uint32_t a, uint32_t b);
// a * b / 255: white times white gives 255.
uint32_t tvColour_MultiplyExact(uint32_t a, uint32_t b);
// min(a + b, 255).
uint32_t tvColour_AddSaturate(uint32_t a, uint32_t b);
// Factor 1 gives the colour, 0 gives 0; otherwise int(channel * factor) clamped to
// 0..255 (a NaN factor gives 0).
uint32_t tvColour_Scale(uint32_t colour, float factor);
