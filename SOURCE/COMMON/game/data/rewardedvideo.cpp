#include "game/data/rewardedvideo.h"

#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"

// Least form: the cap report of a reached cap waits for the video state.
int32_t CanShowRewardedVideo() {
  if (!stateblock::GlobalIs(58, 1.0f)) return 0;
  float cap = 10.0f;
  if (tvGlobalValue_Count() >= 232) cap = stateblock::Global(tvUser.isPayer ? 231 : 135);
  if (!(static_cast<float>(tvUser.videosWatched) < cap)) return 0;
  if (tvSetting(72) > 0.0f && Plat_IsRewardedVideoAvailable() > 0) return 1;
  if (tvSetting(73) > 0.0f && Plat_IsAltVideoAvailable() > 0) return 1;
  return 0;
}
