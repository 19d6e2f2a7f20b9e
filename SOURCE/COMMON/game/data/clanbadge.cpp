#include "game/data/clanbadge.h"

#include "engine/handler.h"
#include "gui/objxform.h"

namespace {
constexpr int32_t kUpdateClanUnreadBadgeId = 1719, kShowClanBadgeId = 625, kShowClanBadgeSmallId = 627;
int32_t g_clanBadgeRuns = 0;
ClanBadgeCall g_lastBadge{};
}  // namespace

void UpdateClanUnreadBadge() {
  HandlerScope scope(kUpdateClanUnreadBadgeId);
  ++g_clanBadgeRuns;
}

int32_t tvClan_UnreadBadgeRuns() { return g_clanBadgeRuns; }

void ShowClanBadge(int32_t object, const ClanLook* look, float scale, int32_t) {
  HandlerScope scope(kShowClanBadgeId);
  tvObj_Show(object, look ? 1.0f : 0.0f);
  g_lastBadge = {object, look ? 1 : 0, 0, scale};
}

void ShowClanBadgeSmall(int32_t object, const ClanLook* look, float scale) {
  HandlerScope scope(kShowClanBadgeSmallId);
  tvObj_Show(object, look ? 1.0f : 0.0f);
  g_lastBadge = {object, look ? 1 : 0, 1, scale};
}

ClanBadgeCall tvClan_LastBadge() { return g_lastBadge; }

void tvClan_ResetBadges() {
  g_clanBadgeRuns = 0;
  g_lastBadge = {};
}
