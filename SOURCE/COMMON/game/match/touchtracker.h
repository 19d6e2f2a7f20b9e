#pragma once
#include <cstdint>

// The touch tracker (handler 2384), run by the root state once per frame before the input
// passes of the button trees. It turns the eight touch slots into per-touch and group
// gesture words; readers (buttons, scrollers, screens, the match camera) read its state
// block and never write it. Floats are canvas units unless said otherwise.

constexpr int32_t kTouchTrackerId = 2384;

enum TouchTrackerWord : int32_t {
  kTrkDownCount = 0,       // fingers down this frame (int)
  kTrkPrevDownCount = 1,   // the same, previous frame (int)
  kTrkSlotNow = 2,         // + 3i: slot i x, y, down value
  kTrkSlotPrev = 26,       // + 3i: the same, previous frame
  kTrkBegan = 50,          // + i: 1 in the frame slot i went down
  kTrkDown = 58,           // + i: 1 while slot i is down
  kTrkEnded = 66,          // + i: 1 in the frame slot i went up
  kTrkSlotMove = 74,       // + 3i: slot i movement this frame (dx, dy)
  kTrkSlotTotal = 98,      // + 3i: slot i movement since it went down (x, y)
  kTrkDragX = 98,          // slot 0's total movement
  kTrkDragY = 99,
  kTrkCentreX = 122,       // centre of the fingers down
  kTrkCentreY = 123,
  kTrkMoveX = 125,         // mean movement this frame; 0 when the finger count changed
  kTrkMoveY = 126,
  kTrkPinchStart = 128,    // distance of slots 0 and 1 when the two-finger gesture began
  kTrkPinch = 129,         // current distance over the starting distance
  kTrkDistance = 130,      // current distance of slots 0 and 1
  kTrkDistanceChange = 131,  // current / previous distance - 1
  kTrkReleaseX = 132,      // last lifted finger: x, y, down value at release
  kTrkReleaseY = 133,
  kTrkReleaseDown = 134,
  kTrkReleaseDragX = 135,  // last lifted finger's total movement
  kTrkReleaseDragY = 136,
  kTrkAngleStart = 138,    // degrees
  kTrkAngle = 139,
  kTrkTwist = 140,         // current - starting angle, within -180..180
  kTrkPointerDown = 141,   // the engine's first-pointer down value
  kTouchTrackerWords = 144,
};

// The handler: reads the frame's touches (engine input) into the words above.
void TouchTracker_Run(int32_t id, const void* params);
// Readers for the GUI runtime: 0 while the tracker has no state block.
int32_t TouchTracker_DownCount();
float TouchTracker_Float(int32_t word);
