#pragma once
#include <cstdint>

// Colours of layered materials (type 19) from packed 0xAARRGGBB values.

constexpr int32_t kSetChildLayerColourARGBId = 834;
// Layer 0 of the object's first child gets the colour, each channel as byte / 255.
void SetChildLayerColourARGB(int32_t object, uint32_t colour);

constexpr int32_t kSetObjectColourFromARGBId = 687;
// Layer n of a layered object gets the colour, each channel as byte / 255.
void SetObjectColourFromARGB(int32_t layeredObject, uint32_t colour, uint32_t layer);
