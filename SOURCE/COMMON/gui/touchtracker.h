#pragma once
#include <cstdint>

#include "gui/ids.h"

// The touch tracker (handler 2384), run by the root state once per frame before the input
// passes of the button trees. It turns the eight touch slots into per-touch and group
// gesture words; readers (buttons, scrollers, screens, the match camera) read its state
// block and never write it. Floats are canvas units unless said otherwise.

// Its id and words: kTouchTrackerId, TouchTrackerWord (game/data/ids.h).

// The handler: reads the frame's touches (engine input) into its words.
void TouchTracker_Run(int32_t id, const void* params);
// Readers for the GUI runtime: 0 while the tracker has no state block.
int32_t TouchTracker_DownCount();
float TouchTracker_Float(int32_t word);
