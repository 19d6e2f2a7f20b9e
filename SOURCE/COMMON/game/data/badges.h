#pragma once
#include <cstdint>

// Badge rows: the icons of a player's badges under a parent object.

// The row of the user's own badges under parent; the row object, -1 when there is none.
// The caller deletes the row. Until the badge tables come, no row is made.
int32_t BuildUserBadgeRow(int32_t parent);
// The same for the badges of the last viewed profile.
int32_t BuildViewedProfileBadgeRow(int32_t parent);
// Fills one copy of the badge icon template with a badge's ribbon and logo (showLogo 0:
// ribbon only; flag 0 shows the base). Only a badge and set inside the badge tables are
// drawn; until those tables come there is none, so nothing is drawn.
void ShowBadgeIcon(int32_t copy, int32_t badge, int32_t showLogo, float scale, float logoY, int32_t flag);
