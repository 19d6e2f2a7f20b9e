/*
 * Decides whether a rewarded video can be offered, and registers a watched one with the backend.
 */
#include "net/backend/rewardedvideo.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/backend.h"

#include <cstdio>

int32_t CanShowRewardedVideo() {
  HandlerScope scope(kCanShowRewardedVideoId);
  if (!stateblock::GlobalIs(58, 1.0f)) return 0;
  float cap = 10.0f;
  // Both indexes, 231 and 135, exist only from 232 values up; a shorter table keeps the cap at 10.
  if (tvGlobalValue_Count() >= 232) cap = stateblock::Global(tvUser.isPayer ? 231 : 135);
  int32_t* w = tvHandler_StateAtLeast(kCanShowRewardedVideoId, videocount::kWords);
  // Without a state block nothing counts as watched, and no cap report is sent.
  const int32_t watched = w ? w[videocount::kWatchedToday] : 0;
  // A cap of 10 admits counts 0 to 9; below it, the report flag stays untouched even when no
  // source is ready.
  if (static_cast<float>(watched) < cap) {
    if (tvSetting(72) > 0.0f && Plat_IsRewardedVideoAvailable() > 0) return 1;
    if (tvSetting(73) > 0.0f && Plat_IsAltVideoAvailable() > 0) return 1;
    return 0;
  }
  if (w && w[videocount::kCapReport]) {
    w[videocount::kCapReport] = 0;
    char data[48];
    // The cap is a table value: a wild one reports as 0 rather than overflow the int.
    const int capInt = cap >= 0.0f && cap < 1e9f ? static_cast<int>(cap) : 0;
    std::snprintf(data, sizeof data, "{\"maxVideoCap\":%i}", capInt);
    SendAnalyticsEvent(229, "desc", data);
  }
  return 0;
}

int32_t SendRegisterVideoAdImpression(const char* category) {
  if (!SetCallData("\"CreditSourceCategory\":\"%s\"", tvBackend_JsonEscaped(category).c_str())) return 0;
  const int32_t id = SendServiceCall("User", "RegisterVideoAdImpression", 1, 1);
  if (id <= 0) return 0;
  // Stored only for a positive id, so a refused call leaves the poller's earlier id in place.
  tvUserPoll.callId = id;
  return id;
}
