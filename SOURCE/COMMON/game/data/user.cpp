// The user record and the server clock: game data that the backend writes.
#include "game/data/user.h"

#include "engine/plat.h"

UserAccount tvUser;
int32_t tvServerClockOffset = 0;

int32_t GetServerTime() { return Plat_GetUnixTime() + tvServerClockOffset; }
