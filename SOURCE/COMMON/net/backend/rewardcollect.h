#pragma once
#include <cstdint>

struct WalletReplyState;

// The gift hub's collects of the social reward, a bundle and a chest ("User" service,
// CollectSocialReward, CollectBundle, CollectChest). Their reply is the changed user
// object, which the wallet poller (883) applies; the poller tells this file how the call
// ended, so that the item leaves the user's lists only once the server agrees. A failure
// leaves the lists as they were.

enum CollectKind : int32_t { kCollectSocialReward = 3, kCollectBundle = 5, kCollectChest = 6 };

// Sends the collect (the bundle's or chest's claim Id; the social reward has no body) and
// hands the call to the wallet poller; the call id, or -1 when it was not queued (log
// line, nothing changed).
int32_t SendRewardCollect(int32_t kind, int32_t claimId);
// The collect the wallet poller still holds; 0 when none.
int32_t RewardCollectKept();
// The wallet poller's answer to a held collect: at 200 the social reward flag is cleared
// or the claim is removed (the last one moved into its place), the request badges are
// updated and the gift hub is marked for refresh; any other status changes nothing. A call
// that is not the collect does nothing.
void RewardCollect_Answered(WalletReplyState& wallet, int32_t status);
