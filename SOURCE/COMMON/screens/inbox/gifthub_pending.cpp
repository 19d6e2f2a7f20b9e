// Least forms of what the gift hub calls beside it; they go when the gifting screen's
// operations, the rewards section and the support inbox land.
#include "screens/inbox/gifthub_pending.h"

#include "engine/log.h"
#include "game/data/user.h"

#include <cstring>

int32_t AcceptAllCoinRequests() {
  tvLog_Printf("gift hub: accepting coin requests is not built yet");
  return 0;
}

int32_t SendCoinsToFriends(const int32_t*, int32_t count) {
  tvLog_Printf("gift hub: sending coins to %d friends is not built yet", count);
  return 0;
}

bool RewardsWaiting() {
  return tvUser.socialRewardAvailable != 0 || tvUser.bundleCount > 0 || tvUser.chestCount > 0;
}

std::string SupportInboxPreview(const char* body) {
  constexpr size_t kWhole = 55;
  const std::string text = body ? body : "";
  if (text.size() <= kWhole) return text;
  size_t at = 0;
  for (size_t chars = 0; at < text.size() && chars < kWhole; ++chars) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (at + n > text.size()) n = text.size() - at;
    at += n;
  }
  return text.substr(0, at) + " ...";
}
