/*
 * Gathers the distinct keys of the friend-match rows into a list kept in a state block, where each
 * call adds to what earlier calls left.
 */
#include "game/match/friendmatch.h"

#include "engine/handler.h"
#include "engine/log.h"

void CollectDistinctRowKeys(int32_t key) {
  HandlerScope scope(kCollectDistinctRowKeysId);
  int32_t* w = tvHandler_StateById(kFriendMatchState);
  if (!w) return;
  w[kFriendSelected] = -1;
  // The counts come with the server's rows: read no further than the block holds.
  int32_t rows = w[kFriendRowCount];
  rows = rows < 0 ? 0 : rows > kFriendMatchRows ? kFriendMatchRows : rows;
  // A reference into the block, so the clamp and each append are stored at once. With key 7 and an
  // empty list, rows 7, 3, 3, 9 leave 3, 9 and a count of 2.
  int32_t& count = w[kFriendKeyCount];
  if (count < 0 || count > kFriendMatchKeys) {
    tvLog_Printf("friend match key count %d out of range", count);
    count = count < 0 ? 0 : kFriendMatchKeys;
  }
  int32_t* keys = w + kFriendKeys;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t k = w[kFriendRowKeys + r];
    if (k == key) continue;
    bool listed = false;
    for (int32_t i = 0; i < count && !listed; ++i) listed = keys[i] == k;
    if (listed) continue;
    if (count >= kFriendMatchKeys) break;
    keys[count++] = k;
  }
}
