/*
 * Draws clan badges in three forms: tinted image parts under a GUI object, a blurred outline glow
 * in one shared texture, and a flat 256 x 256 picture composed on the CPU. Icon and colour ids
 * index the same clan icon table, and they are range-checked or clamped before a row is read. The
 * badge functions find their parts by sibling position and pass the icon pair on to
 * RenderClanBadgeGlow. The glow and the flat picture are rebuilt only when their remembered inputs
 * change. Image slots 0 and 1 are scratch space for both builds, so one build must finish before
 * another starts.
 */
#include "game/data/clanbadge.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/check.h"
#include "gui/layercolour.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/texdim.h"
#include "render/dyntex.h"
#include "render/element.h"
#include "render/gl.h"
#include "render/softimage.h"
#include "render/tex.h"

#include <cstring>
#include <string>

namespace {
constexpr int32_t kUpdateClanUnreadBadgeId = 1719, kShowClanBadgeId = 625, kShowClanBadgeSmallId = 627;
int32_t g_clanBadgeRuns = 0;
ClanBadgeCall g_lastBadge{};

constexpr int32_t kShowUserClanIconId = 629, kSetClanDivisionRibbonId = 630;
constexpr int32_t kRenderClanBadgeGlowId = 628, kClearClanStrokeTintId = 640;
constexpr int32_t kUserIconSide = 256, kGlowSide = 512;

constexpr const char* kBackgroundStrokeFallback = "tex/cache/icons/clanicons/background/BGS_1.tga";
constexpr const char* kBackgroundElementFallback = "tex/cache/icons/clanicons/background/BG_1.tga";
constexpr const char* kForegroundStrokeFallback = "tex/cache/icons/clanicons/foreground/FGS_1.tga";
constexpr const char* kForegroundElementFallback = "tex/cache/icons/clanicons/foreground/FG_1.tga";
constexpr const char* kForegroundDetailFallback = "tex/cache/icons/clanicons/foreground/FGD_1.tga";

// The one glow texture of the game: the icon pair last drawn into it.
struct GlowState {
  int32_t background, foreground;
};
GlowState g_glow{};

// The last user icon built: clan id and the clamped background icon, foreground icon,
// background colour, foreground colour and style.
struct UserIconState {
  std::string clanId;
  int32_t look[5];
};
// A zeroed look cannot equal a clamped one, whose entries are at least 1, so the first
// ShowUserClanIcon after start or reset does rebuild.
UserIconState g_userIcon{};

// Loads a named texture centred on a square slot; a name that is no texture leaves it.
void LoadCentred(int32_t slot, const char* name, int32_t side) {
  if (!name || !*name) return;
  int32_t texture = tvTex_FindByName(name);
  if (texture < 0) return;
  float size[3];
  tvTex_GetSize(size, texture);
  // Half of the spare room goes on each side: a texture 200 wide in a 256 slot starts at 28. A
  // larger one gets a negative offset, -22 for a width of 300.
  tvImage_LoadFile(slot, texture, static_cast<int32_t>((static_cast<float>(side) - size[0]) * 0.5f),
                   static_cast<int32_t>((static_cast<float>(side) - size[1]) * 0.5f));
}

// Does no range check of its own: the id must have passed IconInRange or the clamp in
// ShowUserClanIcon.
const ClanIconRow& IconRow(int32_t id) { return ClanIconRows()[static_cast<size_t>(id)]; }
const char* IconText(const DynString& s) { return tvStr_Text(&s); }

// Row 0 is not a usable icon, so a table of 50 rows accepts ids 1 to 49.
bool IconInRange(int32_t id) { return id >= 1 && id < ClanIconRowCount(); }

// The i-th child of an object, -1 when it has fewer or the object is not there.
int32_t ChildAt(int32_t parent, int32_t i) {
  const GuiObject* o = tvGui_Object(parent);
  int32_t c = o ? o->firstChild : -1;
  for (; i > 0 && c >= 0; --i) {
    const GuiObject* child = tvGui_Object(c);
    c = child ? child->nextSibling : -1;
  }
  return tvGui_Object(c) ? c : -1;
}

// The parts of a badge under the object's first child, in sibling order; false, with a
// log line, when the subtree lacks one (an update pack may have changed the template).
struct BadgeParts {
  int32_t glow, backgroundOutline, foregroundOutline, backgroundHolder, backgroundElement, foregroundHolder,
      foregroundElement, foregroundDetail;
};
bool FindBadgeParts(int32_t object, BadgeParts* p, const char* caller) {
  // The lookups are chained without tests in between, because a missing parent makes ChildAt
  // return -1 for its children too. The loop at the end then catches any gap.
  const int32_t root = ChildAt(object, 0);
  p->glow = ChildAt(root, 0);
  p->backgroundOutline = ChildAt(root, 1);
  p->foregroundOutline = ChildAt(root, 2);
  p->backgroundHolder = ChildAt(root, 3);
  p->foregroundHolder = ChildAt(root, 4);
  p->foregroundDetail = ChildAt(root, 5);
  // The element images lie one level deeper, so their holders must be found first.
  p->backgroundElement = ChildAt(p->backgroundHolder, 0);
  p->foregroundElement = ChildAt(p->foregroundHolder, 0);
  // It is all or nothing: with one part missing the callers return before they change any of the
  // others.
  for (int32_t id : {p->glow, p->backgroundOutline, p->foregroundOutline, p->backgroundHolder, p->backgroundElement,
                     p->foregroundHolder, p->foregroundElement, p->foregroundDetail})
    if (id < 0) {
      tvLog_Printf("%s: object %d has no badge parts", caller, object);
      return false;
    }
  return true;
}

// Shows a part with the named texture, or the fallback, sized to it at the scale.
void ShowIconPart(int32_t image, const char* name, const char* fallback, float scale) {
  tvObj_Show(image, 1.0f);
  SetObjectTextureByName(image, name, fallback, 1, scale);
}

// The first of an image's four colour words (the outline tint); other objects keep theirs.
void SetFirstColour(int32_t image, uint32_t colour) {
  GuiObject* o = tvGui_Object(image);
  if (!o || o->type != kObjImage) return;
  tvObj_SetField<uint32_t>(o, imgfield::kColour, colour);
  tvObj_MarkChanged(image);
}

// An image element has no depth of its own: the glow's depth has no field to go to.
void SizeGlow(int32_t image, float scale) {
  tvPlace_SetWidth(image, kGlowSide * scale);
  tvPlace_SetHeight(image, kGlowSide * scale);
}

// Slot 0 collects the picture and slot 1 holds the layer being prepared. The layers go on from
// back to front: both outlines, the background element, the foreground element, the detail.
void BuildUserClanIcon(bool inClan, const int32_t (&v)[5]) {
  if (!inClan) {
    tvImage_Create(0, kUserIconSide, kUserIconSide);
    LoadCentred(0, "tex/cache/icons/menubar/noclan.tga", kUserIconSide);
    // Saved under the same name as the clan picture, so whoever shows "clanIcon" needs no separate
    // case for a user without a clan.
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
  // The tint multiplies the whole of slot 0, so it has to come while only the outlines are in it.
  // Any later and it would also colour the elements.
  tvImage_TintMultiply(0, tint);
  // Without the clear, the previous layer would still show around a smaller texture, or in full
  // when the next name finds no texture.
  tvImage_Clear(1);
  LoadCentred(1, IconText(IconRow(bg).element), kUserIconSide);
  tvImage_TintOverlay(1, IconRow(bgc).colourSwatch);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Clear(1);
  LoadCentred(1, IconText(IconRow(fg).element), kUserIconSide);
  tvImage_TintOverlay(1, IconRow(fgc).colourSwatch);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Clear(1);
  // The detail goes on last and untinted, so it keeps the colours of its own texture.
  LoadCentred(1, IconText(IconRow(fg).detail), kUserIconSide);
  tvImage_BlendInto(0, 1, 0, 0, 1.0f);
  tvImage_Free(1);
  tvImage_SaveFile(0, "clanIcon");
  tvImage_Free(0);
}
}  // namespace

void UpdateClanUnreadBadge() {
  ++g_clanBadgeRuns;
  tvHandler_CallById(kUpdateClanUnreadBadgeId);
}

int32_t tvClan_UnreadBadgeRuns() { return g_clanBadgeRuns; }

void ShowClanBadge(int32_t object, const ClanLook* look, float scale, int32_t glow) {
  HandlerScope scope(kShowClanBadgeId);
  // Recorded before the parts are checked, so a call that finds no badge parts is still reported
  // by tvClan_LastBadge.
  g_lastBadge = {object, look ? 1 : 0, 0, scale};
  // Only an object without children gets a copy, so repeated calls dress the first copy again
  // instead of stacking new ones.
  if (tvGui_Object(object) && ChildAt(object, 0) < 0) tvObj_CloneUnder(kClanBadgeTemplate, object, 1);
  BadgeParts p;
  if (!FindBadgeParts(object, &p, "ShowClanBadge")) return;
  int32_t bg = -1, fg = -1, fgc = -1, bgc = -1, style = -1;
  if (look) bg = look->background, fg = look->foreground, fgc = look->foregroundColour, bgc = look->backgroundColour,
            style = look->style;
  // The colour id is a row index as well, its swatch being read below, so both ids must be in
  // range.
  if (IconInRange(bg) && IconInRange(bgc)) {
    ShowIconPart(p.backgroundOutline, IconText(IconRow(bg).stroke), kBackgroundStrokeFallback, scale);
    ShowIconPart(p.backgroundElement, IconText(IconRow(bg).element), kBackgroundElementFallback, scale);
    SetObjectColourFromARGB(p.backgroundHolder, IconRow(bgc).colourSwatch, 0);
    SetFirstColour(p.backgroundOutline, GetClanBadgeStrokeColour(bgc, fgc, style));
  } else {
    tvObj_Show(p.backgroundOutline, 0.0f);
    tvObj_Show(p.backgroundElement, 0.0f);
    // Row 1 stands in for the hidden background from here on: bg goes into the glow pair, and bgc
    // into the stroke colour of the foreground outline. A null look therefore asks for the glow of
    // the pair 1, 1.
    bg = bgc = 1;
  }
  if (IconInRange(fg) && IconInRange(fgc)) {
    ShowIconPart(p.foregroundOutline, IconText(IconRow(fg).stroke), kForegroundStrokeFallback, scale);
    ShowIconPart(p.foregroundElement, IconText(IconRow(fg).element), kForegroundElementFallback, scale);
    ShowIconPart(p.foregroundDetail, IconText(IconRow(fg).detail), kForegroundDetailFallback, scale);
    SetObjectColourFromARGB(p.foregroundHolder, IconRow(fgc).colourSwatch, 0);
    SetFirstColour(p.foregroundOutline, GetClanBadgeStrokeColour(bgc, fgc, style));
  } else {
    tvObj_Show(p.foregroundOutline, 0.0f);
    tvObj_Show(p.foregroundElement, 0.0f);
    tvObj_Show(p.foregroundDetail, 0.0f);
    fg = 1;
  }
  // Returning here also leaves the shared glow texture and its remembered pair untouched.
  if (glow == 0) {
    tvObj_Show(p.glow, 0.0f);
    return;
  }
  RenderClanBadgeGlow(p.glow, bg, fg);
  SizeGlow(p.glow, scale);
  tvObj_Show(p.glow, 1.0f);
}

void ShowClanBadgeSmall(int32_t object, const ClanLook* look, float scale) {
  HandlerScope scope(kShowClanBadgeSmallId);
  g_lastBadge = {object, look ? 1 : 0, 1, scale};
  BadgeParts p;
  if (!FindBadgeParts(object, &p, "ShowClanBadgeSmall")) return;
  const int32_t bg = look ? look->background : -1, fg = look ? look->foreground : -1;
  // The ids go on unchanged, unlike in ShowClanBadge, so a missing icon adds no outline to the
  // glow instead of that of icon 1.
  RenderClanBadgeGlow(p.glow, bg, fg);
  SizeGlow(p.glow, scale);
  tvObj_Show(p.glow, 1.0f);
  if (IconInRange(bg)) {
    ShowIconPart(p.backgroundOutline, IconText(IconRow(bg).stroke), kBackgroundStrokeFallback, scale);
    ShowIconPart(p.backgroundElement, IconText(IconRow(bg).element), kBackgroundElementFallback, scale);
    // The outline may still carry a stroke colour from an earlier ShowClanBadge on the same
    // object.
    ClearClanStrokeTint(p.backgroundOutline, 0);
  } else {
    tvObj_Show(p.backgroundOutline, 0.0f);
    tvObj_Show(p.backgroundElement, 0.0f);
  }
  if (IconInRange(fg)) {
    ShowIconPart(p.foregroundOutline, IconText(IconRow(fg).stroke), kForegroundStrokeFallback, scale);
    ShowIconPart(p.foregroundElement, IconText(IconRow(fg).element), kForegroundElementFallback, scale);
    ClearClanStrokeTint(p.foregroundOutline, 0);
  } else {
    tvObj_Show(p.foregroundOutline, 0.0f);
    tvObj_Show(p.foregroundElement, 0.0f);
  }
}

void ClearClanStrokeTint(int32_t image, int32_t) {
  HandlerScope scope(kClearClanStrokeTintId);
  SetFirstColour(image, 0xFFFFFFFFu);
}

void RenderClanBadgeGlow(int32_t image, int32_t backgroundIcon, int32_t foregroundIcon) {
  HandlerScope scope(kRenderClanBadgeGlowId);
  // The target goes with a restart or a GL loss; a pair drawn into a lost target is drawn again.
  const bool live = tvDynTextures[kClanBadgeGlowTarget & ~kDynTexIdBase].live != 0;
  if (!live || backgroundIcon != g_glow.background || foregroundIcon != g_glow.foreground) {
    g_glow.background = backgroundIcon;
    g_glow.foreground = foregroundIcon;
    if (!live) tvTex_CreateTarget(kClanBadgeGlowTarget, kGlowSide, kGlowSide, 0);
    tvImage_Create(0, kGlowSide, kGlowSide);
    tvImage_Create(1, kGlowSide, kGlowSide);
    if (IconInRange(backgroundIcon)) LoadCentred(0, IconText(IconRow(backgroundIcon).stroke), kGlowSide);
    if (IconInRange(foregroundIcon)) LoadCentred(1, IconText(IconRow(foregroundIcon).stroke), kGlowSide);
    // Joins the background outline to the foreground one in slot 1, so that a single blur covers
    // both and slot 0 can be freed.
    tvImage_BlendInto(1, 0, 0, 0, 1.0f);
    tvImage_Blur(1, 10.0f);
    tvImage_Free(0);
    // All glows show this one texture, so a new pair drawn here also changes the badges that are
    // already on screen.
    tvImage_UploadToTexture(1, kClanBadgeGlowTarget);
    tvImage_Free(1);
  }
  tvObj_SetImage(image, kClanBadgeGlowTarget);
}

void SetClanDivisionRibbon(int32_t object, int32_t division) {
  HandlerScope scope(kSetClanDivisionRibbonId);
  const auto rows = ClanDivisionRows();
  // With 8 rows, divisions 1 to 7 stand as they are, while 0, 8 and -2 become 1. The test for a
  // negative id comes before the cast, which would turn it into a huge number.
  const size_t row = division >= 1 && static_cast<size_t>(division) < rows.size() ? static_cast<size_t>(division) : 1;
  if (row >= rows.size()) return;  // no divisions loaded
  const char* path = tvStr_Text(&rows[row].ribbonPath);
  // A path shorter than three characters counts as not set.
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
  // With 50 rows, -1, 0 and 50 all become 1. Clamping before the comparison means that two
  // different invalid ids do not cause a rebuild.
  auto clamp = [count](int32_t x) { return x < 1 || x >= count ? 1 : x; };
  const UserClanInfo& c = tvUserClan;
  const int32_t look[5] = {clamp(c.bg), clamp(c.fg), clamp(c.bgc), clamp(c.fgc), clamp(c.st)};
  // Outside a clan the id is taken as empty, so leaving one counts as a change even when the look
  // stays the same.
  const char* id = c.inClan ? tvStr_Text(&c.clanId) : "";
  const bool changed = g_userIcon.clanId != id || std::memcmp(g_userIcon.look, look, sizeof look) != 0;
  // Set before the early return, so the caller finds 0 or 1 there in either case.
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
  // Clearing both memories makes the next user picture, and the next glow of icons within the
  // table, be drawn afresh.
  g_userIcon = {};
  g_glow = {};
}
