/*
 * Answers whether a friend may be asked for coins, by scanning the user's received and sent
 * requests, and keeps a bounded list of friends to notify, without duplicates.
 */
#include "game/data/coinrequests.h"

#include "game/data/user.h"
#include "engine/log.h"

namespace {
int32_t Rows(int32_t count, int32_t capacity) { return count < 0 ? 0 : (count > capacity ? capacity : count); }
}  // namespace

int32_t CanAskFriendForCoins(int32_t friendIndex, int32_t since) {
  const UserAccount& u = tvUser;
  if (u.receivedRequests)
    for (int32_t i = 0; i < Rows(u.receivedRequestCount, u.receivedRequestCapacity); ++i) {
      const CoinRequestRow& r = u.receivedRequests[i];
      // A received request with status 1 blocks at any age; others block only when newer than
      // since.
      if (r.friendIndex == friendIndex && (r.timestamp > since || r.requestStatus == 1)) return 0;
    }
  if (u.sentRequests)
    for (int32_t i = 0; i < Rows(u.sentRequestCount, u.sentRequestCapacity); ++i) {
      const CoinRequestRow& r = u.sentRequests[i];
      if (r.friendIndex == friendIndex && r.timestamp > since) return 0;
    }
  return 1;
}

CoinNotifyList tvCoinNotify{};

void tvCoinNotify_Add(int32_t friendIndex) {
  CoinNotifyList& n = tvCoinNotify;
  // The count is brought into range before it is used as a loop bound and an index.
  n.count = n.count < 0 ? 0 : (n.count > kCoinNotifyMax ? kCoinNotifyMax : n.count);
  for (int32_t i = 0; i < n.count; ++i)
    if (n.friends[i] == friendIndex) return;
  if (n.count == kCoinNotifyMax) {
    tvLog_Printf("coin requests: the notify list is full, friend %d left out", friendIndex);
    return;
  }
  n.friends[n.count++] = friendIndex;
}

// Clears the pending flag along with the list.
void tvCoinNotify_Reset() { tvCoinNotify = {}; }
