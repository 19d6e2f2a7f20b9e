#pragma once
#include <cstdint>

// What the inbox and tournament screens keep for the backend's badges and boards: the
// inbox's own count and blocking flag, and a refresh request per tournament kind.
struct InboxScreenCounts {
  int32_t count;
  int32_t blocking;
  int32_t tournamentRefresh[5];
};
extern InboxScreenCounts tvInboxCounts;
