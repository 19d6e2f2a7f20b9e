#pragma once
#include <cstdint>

// Render-state values that definitions carry as names: a name (any case) or its number,
// 0 for null or a number out of range.

// None, Blend, Additive, Solid, Subtract, Multiply, Screen, Lightmap, User: 0..8.
int32_t tvRender_BlendModeFromName(const char* text);
// Off, On: 0, 1.
int32_t tvRender_OnOffFromName(const char* text);
