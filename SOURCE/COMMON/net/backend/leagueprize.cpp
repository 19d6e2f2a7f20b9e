// User/CollectLeaguePrize and what its answer changes.
#include "net/backend/leagueprize.h"

#include "engine/log.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/purchases.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"

// Named: the backend's files compile in batches.
namespace leagueprize {

// Interval 0 never matches, so a cleared leagueInterval finds no record. The pointer leads into
// tvUser.leagues itself, so what the caller writes through it changes the player's live record.
LeagueRow* RecordOf(int32_t interval) {
  if (!tvUser.leagues || interval == 0) return nullptr;
  for (int32_t i = 0; i < tvUser.leagueCount; ++i)
    if (tvUser.leagues[i].interval == interval) return &tvUser.leagues[i];
  return nullptr;
}

}  // namespace leagueprize

int32_t SendLeaguePrizeCollect(int32_t interval) {
  // Call data that could not be set gives -1, which then takes the same way out as a call the
  // queue refused.
  const int32_t id = SetCallData("\"Interval\":%i", interval) ? SendServiceCall("User", "CollectLeaguePrize", 1, 1) : -1;
  if (!tvBackend_CallQueued(id)) {
    tvLog_Printf("league prize: collect for interval %d not sent", interval);
    return -1;
  }
  // The id is kept twice, as the wallet poller's call and as leagueCallId. The two are compared
  // later, so a different call in callId means the collect is no longer held.
  SetWalletReplyCall(id);
  if (WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId)) {
    w->leagueCallId = id;
    w->leagueInterval = interval;
  }
  return id;
}

int32_t LeaguePrizeCallKept() {
  const WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  return w && w->leagueCallId > 0 && w->leagueCallId == w->callId ? w->leagueCallId : 0;
}

void LeaguePrize_Answered(WalletReplyState& w, int32_t status) {
  const bool ours = w.leagueCallId > 0 && w.leagueCallId == w.callId;
  const int32_t interval = w.leagueInterval;
  // Cleared whatever the status, so one answer is handled once; the interval was copied above
  // because this line zeroes it.
  if (w.leagueCallId == w.callId) w.leagueCallId = w.leagueInterval = 0;
  if (!ours) return;
  if (status != 200) {
    tvLog_Printf("league prize: collect for interval %d failed (%d)", interval, status);
    tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, kLeaguePrizeErrorPopup);
    return;
  }
  // A user data reply that came in meanwhile may already count the record as collected.
  LeagueRow* r = leagueprize::RecordOf(interval);
  // A record already marked leaves the count alone, so one prize is never subtracted twice.
  if (!r || r->collectedAt != 0) return;
  r->collectedAt = kLeaguePrizeCollectedMark;
  if (tvUserPoll.uncollectedLeaguePrizes >= 1) {
    --tvUserPoll.uncollectedLeaguePrizes;
    UpdateRequestBadges();
  }
}
