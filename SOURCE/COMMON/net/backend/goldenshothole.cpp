// The golden-shot hole request (slot 1127): the call and the golden-shot match set-up.
#include "net/backend/homecalls.h"

#include "engine/handler.h"

void RequestGoldenShotHole(int32_t, int32_t) {}
