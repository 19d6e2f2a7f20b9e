#pragma once
#include <cstdint>

struct WalletReplyState;

// User/CollectLeaguePrize: the prize of an ended league interval. Its reply is the changed
// user object, which the wallet poller (883) applies; the poller tells this file how the
// call ended, so that the record counts as collected only once the server agrees.

// The pop-up a failed collect opens (the error message that sends the player home).
constexpr int32_t kLeaguePrizeErrorPopup = 1797;
// What a collected record's CollectedAt holds until the next user data reply replaces it.
constexpr int32_t kLeaguePrizeCollectedMark = 10;

// Sends the collect for the interval ("Interval":N) and hands the call to the wallet
// poller; the call id, or -1 when it could not be queued (log line, nothing changed).
int32_t SendLeaguePrizeCollect(int32_t interval);
// The collect call the wallet poller still holds; 0 when none.
int32_t LeaguePrizeCallKept();
// The wallet poller's answer to a held collect: at 200 the interval's record gets its
// CollectedAt and the uncollected count drops by one (not below 0); any other status
// leaves both and opens the error pop-up. A call that is not the collect does nothing.
void LeaguePrize_Answered(WalletReplyState& wallet, int32_t status);
