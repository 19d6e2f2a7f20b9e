#pragma once
#include <cstdint>

// Rectangles of GUI objects in a view: screen rectangles from an object's position,
// size and anchor bytes placed by its transform node, and clip rectangles from clip
// objects up the tree. Canvas units, origin top left. Main thread only.

struct GeomRect {
  float x0, y0, x1, y1;
};
struct GeomClip {
  GeomRect rect;
  int32_t valid;  // 0: nothing clips (the whole screen)
};

// Cached per frame and view; all zero for objects without a rectangle.
const GeomRect* tvGeom_ObjectScreenRect(int32_t id, int32_t view);
const GeomClip* tvGeom_ObjectClipRect(int32_t id, int32_t view);
// 0 and a = a intersected with b; 1 and a = all zero when they do not overlap.
int32_t tvGeom_IntersectRect(GeomRect* a, const GeomRect* b);
// x0 = x - width * alignX * 0.5, y0 likewise, x1 = x0 + width, y1 = y0 + height.
GeomRect tvGeom_RectFromAlign(float x, float y, float width, float height, uint8_t alignX, uint8_t alignY);
// Intersection of the line through a0, a1 with the line through b0, b1 (a0 when parallel).
void tvGeom_IntersectLines(const float a0[2], const float a1[2], const float b0[2], const float b1[2], float out[2]);
// The line parallel to the edge a0-a1 at distance d on the side of `inside`, as two
// points on it (the edge itself when a0 and a1 coincide).
void tvGeom_NineSliceInset(const float a0[2], const float a1[2], const float inside[2], float d, float out0[2],
                           float out1[2]);
// Drops the cached rectangles (a new GUI definition).
void tvGeom_ResetCache();
