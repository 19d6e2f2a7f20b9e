#pragma once
#include <cstdint>

// The player whose view the screen shows (0 or 1). Least form until the match flow
// switches views: always the first player.
int32_t ShownPlayerIndex();
