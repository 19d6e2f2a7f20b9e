#include "game/sim/shotbag.h"

namespace {
int32_t g_bagRebuilds = 0;
}

const char* tvShot_SentText() { return nullptr; }
void BuildBagClubSlots() { ++g_bagRebuilds; }
int32_t tvShot_BagRebuildCount() { return g_bagRebuilds; }
