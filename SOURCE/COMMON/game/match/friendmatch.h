#pragma once
#include <cstddef>
#include <cstdint>

// The friend-match set-up: the row chosen, a list of distinct keys gathered from the
// rows, and the key column of the rows as the server sent them.
constexpr int32_t kFriendMatchKeys = 20;
constexpr int32_t kFriendMatchRows = 100;

struct FriendMatchRecord {
  int32_t words0[2];
  int32_t selected;  // word 2
  int32_t words3[2];
  int32_t keys[kFriendMatchKeys];  // byte 20
  int32_t keyCount;                // byte 100
  int32_t rowKeys[kFriendMatchRows];  // byte 104
  int32_t rowCount;                   // byte 504
};
static_assert(offsetof(FriendMatchRecord, selected) == 8 && offsetof(FriendMatchRecord, keys) == 20 &&
              offsetof(FriendMatchRecord, keyCount) == 100 && offsetof(FriendMatchRecord, rowKeys) == 104 &&
              offsetof(FriendMatchRecord, rowCount) == 504);

extern FriendMatchRecord tvFriendMatch;

// Clears the selection and appends to the key list every row key that differs from key
// and is not listed yet (the list is not cleared first), up to its 20 places.
void CollectDistinctRowKeys(int32_t key);
