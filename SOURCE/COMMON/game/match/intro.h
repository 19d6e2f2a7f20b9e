#pragma once
#include <cstdint>

// The situation banner for the player about to play (2343-2346), 0 for none: the other
// player holed, or fewer strokes than the other (on the green, or near the pin).
int32_t SituationBannerFor(int32_t current);
