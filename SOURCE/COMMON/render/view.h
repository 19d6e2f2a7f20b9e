#pragma once
#include <cstdint>

// Element hit test of the render views.
//
// Until the renderer's views exist the test works in canvas units: the element's
// rectangle (image elements and touch areas: x, y, width, height at +68 with anchor
// bytes at +84 and +85) placed without its frame's transform, inside its clip
// rectangle (x, y, width, height at +84, from its top-left corner), the element and
// every ancestor shown; the invert byte (+94) turns a hit into a miss and back. The
// view number is not used yet. 1 on a hit, else 0.
int32_t tvView_HitTestElement(float x, float y, int32_t id, int32_t view);
