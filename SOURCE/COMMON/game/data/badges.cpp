#include "game/data/badges.h"

// Without the badge tables there is nothing to order or show: no row.
int32_t BuildUserBadgeRow(int32_t) { return -1; }
int32_t BuildViewedProfileBadgeRow(int32_t) { return -1; }
void ShowBadgeIcon(int32_t, int32_t, int32_t, float, float, int32_t) {}
