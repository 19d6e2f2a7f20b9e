#pragma once
#include <cstdint>

#include "screens/clan/timeline.h"

// The timed steps of the clan overlay (2101-2108 and the shutters and flash 2129-2131),
// shared by the entrance and the welcome reveal. Run a row with cltimeline::RunStep and
// re-arm it with cltimeline::ForceStep(id).
// The row of a step; an id outside the overlay's steps gives a row without effect.
const cltimeline::Step& OverlayStep(int32_t id);
