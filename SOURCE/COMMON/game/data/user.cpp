// The user record and the server clock: game data that the backend writes.
#include "game/data/user.h"

#include "engine/plat.h"

#include <algorithm>
#include <climits>

UserAccount tvUser;
int32_t tvServerClockOffset = 0;

int32_t GetServerTime() {
  // The offset is the server's and may be as far off as the int range.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{Plat_GetUnixTime()} + tvServerClockOffset, INT32_MIN, INT32_MAX));
}
