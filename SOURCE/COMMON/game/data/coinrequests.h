#pragma once
#include <cstdint>

// What the inbox and gifting screens ask of the user's coin request lists.

// 0 when a coin request was sent to or received from the friend after since, or a
// request from the friend still waits; else 1.
int32_t CanAskFriendForCoins(int32_t friendIndex, int32_t since);

// The friends that the social network's request notices go to later, with the pending
// flag: accepts and sends add to it. Nothing sends the notices yet, so the list only
// fills; a full list keeps its first friends (log line).
constexpr int32_t kCoinNotifyMax = 256;
struct CoinNotifyList {
  int32_t friends[kCoinNotifyMax];
  int32_t count;
  int32_t pending;
};
extern CoinNotifyList tvCoinNotify;
void tvCoinNotify_Add(int32_t friendIndex);
void tvCoinNotify_Reset();
