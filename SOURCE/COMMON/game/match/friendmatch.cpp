#include "game/match/friendmatch.h"

#include "engine/log.h"

FriendMatchRecord tvFriendMatch{};

void CollectDistinctRowKeys(int32_t key) {
  FriendMatchRecord& f = tvFriendMatch;
  f.selected = -1;
  // The counts come with the server's rows: read no further than the record holds.
  int32_t rows = f.rowCount < 0 ? 0 : f.rowCount > kFriendMatchRows ? kFriendMatchRows : f.rowCount;
  if (f.keyCount < 0 || f.keyCount > kFriendMatchKeys) {
    tvLog_Printf("friend match key count %d out of range", f.keyCount);
    f.keyCount = f.keyCount < 0 ? 0 : kFriendMatchKeys;
  }
  for (int32_t r = 0; r < rows; ++r) {
    int32_t k = f.rowKeys[r];
    if (k == key) continue;
    bool listed = false;
    for (int32_t i = 0; i < f.keyCount && !listed; ++i) listed = f.keys[i] == k;
    if (listed) continue;
    if (f.keyCount >= kFriendMatchKeys) break;
    f.keys[f.keyCount++] = k;
  }
}
