#pragma once
#include <cstdint>

// Shows the count of unread clan items on the clan button; called whenever one of its
// inputs changes. Counts its runs until the clan area's badge draws.
void UpdateClanUnreadBadge();
int32_t tvClan_UnreadBadgeRuns();
