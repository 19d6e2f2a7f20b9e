#pragma once
#include <cstdint>

// The club for the aim distance: the current player's distance bands pick the bag slot,
// the aim moves to that club's full-power point and its path preview is flown.
constexpr int32_t kSelectDefaultClubId = 2187;
void SelectDefaultClub();
