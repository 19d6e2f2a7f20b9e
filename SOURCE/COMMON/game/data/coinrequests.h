#pragma once
#include <cstdint>

// What the inbox and gifting screens ask of the user's coin request lists.

// 0 when a coin request was sent to or received from the friend after since, or a
// request from the friend still waits; else 1.
int32_t CanAskFriendForCoins(int32_t friendIndex, int32_t since);
