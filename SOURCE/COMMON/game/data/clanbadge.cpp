#include "game/data/clanbadge.h"

#include "engine/handler.h"

namespace {
constexpr int32_t kUpdateClanUnreadBadgeId = 1719;
int32_t g_clanBadgeRuns = 0;
}  // namespace

void UpdateClanUnreadBadge() {
  HandlerScope scope(kUpdateClanUnreadBadgeId);
  ++g_clanBadgeRuns;
}

int32_t tvClan_UnreadBadgeRuns() { return g_clanBadgeRuns; }
