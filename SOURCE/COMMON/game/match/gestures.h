#pragma once
#include <cstdint>

#include "engine/maths.h"

// What the gesture states read of the touch tracker (2384): finger counts, the first and
// second finger, the gesture point (the fingers' centre), pinch scale and twist (degrees).
// The points are the camera code's screen points of the tracker's canvas points
// (CanvasToScreenPoint). Non-finite words read 0; a pinch of 0 or less reads 1.
struct TouchReading {
  int32_t count, prevCount;
  Vec3 first, second, gesture;
  bool firstHeld;
  float pinch, twist;
  bool dragActive;  // a finger is down: the gesture goes on
};
TouchReading Touch_Read();

// The pan's camera before the drag is applied: anchor + offset / pinch, its height held
// between the aiming view's height and 800 above it, pitched by that height and keeping
// the anchor's heading.
struct PanPose {
  Vec3 position, rotation;
};
PanPose PanCameraPose(Vec3 anchor, Vec3 offset, Vec3 anchorRotation, float pinch, float aimHeight);
