// The gift hub's collects of the social reward, bundles and chests, and what their answer
// changes.
#include "net/backend/rewardcollect.h"

#include "engine/log.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/purchases.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"

#include <algorithm>

// Named: the backend's files compile in batches.
namespace rewardcollect {

// The held collect: its call, kind and claim. Kept beside 883's block, whose words are
// fixed.
struct Held {
  int32_t callId = 0, kind = 0, claimId = 0;
};
Held held;

// Removes the claim with that Id by moving the last into its place; false when none has it.
// A count past the list's capacity is taken as the capacity.
template <class Claim>
bool RemoveClaim(Claim* rows, int32_t* count, int32_t capacity, int32_t claimId) {
  if (!rows) return false;
  const int32_t n = std::clamp(*count, 0, std::max(capacity, 0));
  for (int32_t i = 0; i < n; ++i) {
    if (rows[i].claimId != claimId) continue;
    rows[i] = rows[n - 1];
    *count = n - 1;
    return true;
  }
  return false;
}

}  // namespace rewardcollect

int32_t SendRewardCollect(int32_t kind, int32_t claimId) {
  int32_t id = -1;
  switch (kind) {
    case kCollectSocialReward:
      id = SendServiceCall("User", "CollectSocialReward", 0, 1);
      break;
    case kCollectBundle:
      id = SetCallData("\"Id\":%i", claimId) ? SendServiceCall("User", "CollectBundle", 1, 1) : -1;
      break;
    case kCollectChest:
      id = SetCallData("\"Id\":%i", claimId) ? SendServiceCall("User", "CollectChest", 1, 1) : -1;
      break;
    default:
      tvLog_Printf("reward collect: kind %d is no collect", kind);
      return -1;
  }
  if (!tvBackend_CallQueued(id)) {
    tvLog_Printf("reward collect: kind %d, id %d not sent", kind, claimId);
    return -1;
  }
  SetWalletReplyCall(id);
  rewardcollect::held = {id, kind, claimId};
  return id;
}

int32_t RewardCollectKept() {
  const WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  const int32_t id = rewardcollect::held.callId;
  return w && id > 0 && w->callId == id ? id : 0;
}

void RewardCollect_Answered(WalletReplyState& w, int32_t status) {
  const rewardcollect::Held h = rewardcollect::held;
  if (h.callId <= 0 || h.callId != w.callId) return;
  rewardcollect::held = {};
  if (status != 200) {
    tvLog_Printf("reward collect: kind %d, id %d failed (%d); the item stays", h.kind, h.claimId, status);
    return;
  }
  bool removed = true;
  if (h.kind == kCollectSocialReward) tvUser.socialRewardAvailable = 0;
  if (h.kind == kCollectBundle) removed = rewardcollect::RemoveClaim(tvUser.bundles, &tvUser.bundleCount, tvUser.bundleCapacity, h.claimId);
  if (h.kind == kCollectChest) removed = rewardcollect::RemoveClaim(tvUser.chests, &tvUser.chestCount, tvUser.chestCapacity, h.claimId);
  if (!removed) tvLog_Printf("reward collect: kind %d, id %d no longer listed", h.kind, h.claimId);
  UpdateRequestBadges();
  tvBackend_SetStateWord(kEventHubStateId, kEventHubRefreshWord, 1);
}
