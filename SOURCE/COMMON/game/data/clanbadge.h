#pragma once
#include <cstdint>

struct ClanLook;

// Shows the count of unread clan items on the clan button; called whenever one of its
// inputs changes. The counts are the clan data's, above this layer, so the badge is
// reached by its handler id (1719, net/clan/clanunread.h); the runs are counted for tests.
void UpdateClanUnreadBadge();
int32_t tvClan_UnreadBadgeRuns();

// A badge is drawn on a copy of this template under its object: under the copy's root, in
// sibling order, the glow image, the background and foreground outlines, the background
// and foreground colour holders (layered objects, each with its element image as first
// child) and the foreground detail.
constexpr int32_t kClanBadgeTemplate = 631;
// The one glow texture (512 x 512) that every badge glow shows.
constexpr int32_t kClanBadgeGlowTarget = 0x4047;

// Draws a clan badge on an object at a scale, copying the template under an object that
// has no child. An icon or colour outside the table (a null look: all) hides its parts.
// glow 0 hides the glow, else it shows the glow of the icons drawn (1 for a hidden one).
void ShowClanBadge(int32_t object, const ClanLook* look, float scale, int32_t glow);
// The same without colours and template copy (the menu's small badge): outlines white,
// the detail and the colour holders left as they are.
void ShowClanBadgeSmall(int32_t object, const ClanLook* look, float scale);
// Puts the glow of an icon pair (blurred outlines) on an image; the texture is drawn again
// only for a new pair. An icon outside the table adds nothing to it.
void RenderClanBadgeGlow(int32_t image, int32_t backgroundIcon, int32_t foregroundIcon);
// An outline's tint back to opaque white (the position is unused).
void ClearClanStrokeTint(int32_t image, int32_t position);

// Puts a clan division's ribbon on an image at the texture's nominal size; an id outside
// the table takes division 1, a division without a ribbon texture leaves the image.
void SetClanDivisionRibbon(int32_t object, int32_t division);

// Rebuilds the user's menu-bar clan picture ("clanIcon") on the CPU when the user's clan
// or its look changed; leaves 1 in the handler result when it rebuilt, else 0.
void ShowUserClanIcon();

struct ClanBadgeCall {
  int32_t object;  // 0: none since the reset
  int32_t shown, small;
  float scale;
};
ClanBadgeCall tvClan_LastBadge();
// Also forgets the last user icon built and the glow's pair.
void tvClan_ResetBadges();
