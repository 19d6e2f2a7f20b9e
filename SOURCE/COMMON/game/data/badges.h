#pragma once
#include <cstdint>

// Badge rows: the icons of a player's badges under a parent object.

// The row of the user's own badges under parent; the row object, -1 when there is none.
// The caller deletes the row. Until the badge tables come, no row is made.
int32_t BuildUserBadgeRow(int32_t parent);
// The same for the badges of the last viewed profile.
int32_t BuildViewedProfileBadgeRow(int32_t parent);
