#include "game/data/clanbadge.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/builtins.h"
#include "gui/check.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/texdim.h"
#include "render/softimage.h"
#include "render/tex.h"

#include <cstring>
#include <string>

namespace {
constexpr int32_t kUpdateClanUnreadBadgeId = 1719, kShowClanBadgeId = 625, kShowClanBadgeSmallId = 627;
int32_t g_clanBadgeRuns = 0;
ClanBadgeCall g_lastBadge{};

constexpr int32_t kShowUserClanIconId = 629, kSetClanDivisionRibbonId = 630;
constexpr int32_t kUserIconSide = 256;

// The last user icon built: clan id and the clamped background icon, foreground icon,
// background colour, foreground colour and style.
struct UserIconState {
  std::string clanId;
  int32_t look[5];
};
UserIconState g_userIcon{};

// Loads a named texture centred on a square slot; a name that is no texture leaves it.
void LoadCentred(int32_t slot, const char* name, int32_t side) {
  if (!name || !*name) return;
  int32_t texture = tvTex_FindByName(name);
  if (texture < 0) return;
  float size[3];
  tvTex_GetSize(size, texture);
  tvImage_LoadFile(slot, texture, static_cast<int32_t>((static_cast<float>(side) - size[0]) * 0.5f),
                   static_cast<int32_t>((static_cast<float>(side) - size[1]) * 0.5f));
}

const ClanIconRow& IconRow(int32_t id) { return ClanIconRows()[static_cast<size_t>(id)]; }
const char* IconText(const DynString& s) { return tvStr_Text(&s); }

void BuildUserClanIcon(bool inClan, const int32_t (&v)[5]) {
  if (!inClan) {
    tvImage_Create(0, kUserIconSide, kUserIconSide);
    LoadCentred(0, "tex/cache/icons/menubar/noclan.tga", kUserIconSide);
    tvImage_SaveFile(0, "clanIcon");
    tvImage_Free(0);
    return;
  }
  const int32_t bg = v[0], fg = v[1], bgc = v[2], fgc = v[3], style = v[4];
  const uint32_t tint = GetClanBadgeStrokeColour(bgc, fgc, style);
  tvImage_Create(0, kUserIconSide, kUserIconSide);
  tvImage_Create(1, kUserIconSide, kUserIconSide);
  LoadCentred(0, IconText(IconRow(bg).stroke), kUserIconSide);
  LoadCentred(1, IconText(IconRow(fg).stroke), kUserIconSide);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_TintMultiply(0, tint);
  tvImage_Clear(1);
  LoadCentred(1, IconText(IconRow(bg).element), kUserIconSide);
  tvImage_TintOverlay(1, IconRow(bgc).colourSwatch);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Clear(1);
  LoadCentred(1, IconText(IconRow(fg).element), kUserIconSide);
  tvImage_TintOverlay(1, IconRow(fgc).colourSwatch);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Clear(1);
  LoadCentred(1, IconText(IconRow(fg).detail), kUserIconSide);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Free(1);
  tvImage_SaveFile(0, "clanIcon");
  tvImage_Free(0);
}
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

void SetClanDivisionRibbon(int32_t object, int32_t division) {
  HandlerScope scope(kSetClanDivisionRibbonId);
  const auto rows = ClanDivisionRows();
  const size_t row = division >= 1 && static_cast<size_t>(division) < rows.size() ? static_cast<size_t>(division) : 1;
  if (row >= rows.size()) return;  // no divisions loaded
  const char* path = tvStr_Text(&rows[row].ribbonPath);
  if (std::strlen(path) < 3) {
    if (tvSettings.debugFlag != 0) tvLog_Printf("division ribbon graphic not set");
    return;
  }
  const int32_t texture = tvTex_FindByName(path);
  if (texture < 0) {
    if (tvSettings.debugFlag != 0) tvLog_Printf("couldn't find division ribbon graphic");
    return;
  }
  tvObj_SetImage(object, texture);
  tvPlace_SetWidth(object, static_cast<float>(GetTextureDimension(texture, 0)));
  tvPlace_SetHeight(object, static_cast<float>(GetTextureDimension(texture, 1)));
}

void ShowUserClanIcon() {
  HandlerScope scope(kShowUserClanIconId);
  const int32_t count = ClanIconRowCount();
  auto clamp = [count](int32_t x) { return x < 1 || x >= count ? 1 : x; };
  const UserClanInfo& c = tvUserClan;
  const int32_t look[5] = {clamp(c.bg), clamp(c.fg), clamp(c.bgc), clamp(c.fgc), clamp(c.st)};
  const char* id = c.inClan ? tvStr_Text(&c.clanId) : "";
  const bool changed = g_userIcon.clanId != id || std::memcmp(g_userIcon.look, look, sizeof look) != 0;
  tvSys_SetResultWord(changed ? 1 : 0);
  if (!changed) return;
  // With no icon rows there is no row 1 to draw from: only the no-clan picture is built.
  BuildUserClanIcon(*id != 0 && count > 1, look);
  g_userIcon.clanId = id;
  std::memcpy(g_userIcon.look, look, sizeof look);
}

ClanBadgeCall tvClan_LastBadge() { return g_lastBadge; }

void tvClan_ResetBadges() {
  g_clanBadgeRuns = 0;
  g_lastBadge = {};
  g_userIcon = {};
}
