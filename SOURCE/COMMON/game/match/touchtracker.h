#pragma once
#include <cstdint>

// The touch tracker (handler 2384), run by the root state before the input passes of the
// button trees. Its state block holds what the GUI runtime reads of the frame's touches;
// the words not listed here are the tracker's own.

constexpr int32_t kTouchTrackerId = 2384;

enum TouchTrackerWord : int32_t {
  kTrkDownCount = 0,       // touches down (int)
  kTrkPrevDownCount = 1,   // the same, previous frame (int)
  kTrkDragX = 98,          // first touch's offset since it went down
  kTrkDragY = 99,
  kTrkCentreX = 122,       // centre of the touches
  kTrkCentreY = 123,
  kTrkMoveX = 125,         // mean movement of the touches this frame
  kTrkMoveY = 126,
  kTrkPinch = 129,         // distance between two touches over the distance at the pinch's start
  kTrkReleaseDragX = 135,  // first touch's offset at its release
  kTrkReleaseDragY = 136,
  kTrkStartX = 140,        // own: where the first touch went down
  kTrkStartY = 141,
  kTrkPinchStart = 142,    // own: distance when the pinch began
  kTouchTrackerWords = 144,
};

// The handler: reads the frame's touch snapshot (engine input) into the words above.
void TouchTracker_Run(int32_t id, const void* params);
// Readers for the GUI runtime: 0 while the tracker has no state block.
int32_t TouchTracker_DownCount();
float TouchTracker_Float(int32_t word);
