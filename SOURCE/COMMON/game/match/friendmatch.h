#pragma once
#include <cstdint>

// The friend-match set-up kept in the state block of the activity-status state (972):
// the row chosen, a list of distinct keys gathered from the rows, and the key column of
// the rows as the server sent them.
constexpr int32_t kFriendMatchState = 972;
constexpr int32_t kCollectDistinctRowKeysId = 975;

enum FriendMatchWord : int32_t {
  kFriendSelected = 2,
  kFriendKeys = 5,       // 20 words
  kFriendKeyCount = 25,
  kFriendRowKeys = 26,   // 100 words
  kFriendRowCount = 126,
  kFriendMatchWords = 127,
};
constexpr int32_t kFriendMatchKeys = 20;
constexpr int32_t kFriendMatchRows = 100;

// Clears the selection and appends to the key list every row key that differs from key
// and is not listed yet (the list is not cleared first), up to its 20 places.
void CollectDistinctRowKeys(int32_t key);
