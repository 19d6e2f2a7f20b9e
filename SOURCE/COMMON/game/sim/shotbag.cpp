#include "game/sim/shotbag.h"

#include "engine/plat.h"

#include <cstring>

namespace {
int32_t g_bagRebuilds = 0;
char g_sentText[8192];
}  // namespace

const char* tvShot_SentText() {
  // A cleared line is stored as "": no shot to send.
  if (!Plat_GetStoredString("SentShotData", g_sentText, sizeof g_sentText) || strlen(g_sentText) < 2) return nullptr;
  return g_sentText;
}
void BuildBagClubSlots() { ++g_bagRebuilds; }
int32_t tvShot_BagRebuildCount() { return g_bagRebuilds; }
