#pragma once
#include <cstdint>

struct ClanLook;

// Shows the count of unread clan items on the clan button; called whenever one of its
// inputs changes. Counts its runs until the clan area's badge draws.
void UpdateClanUnreadBadge();
int32_t tvClan_UnreadBadgeRuns();

// Draws a clan badge on an object at a scale; a null look hides it. Until the badge
// drawing comes this shows or hides the object and keeps the last call for its readers.
void ShowClanBadge(int32_t object, const ClanLook* look, float scale, int32_t glow);
// The same without colours (the menu's small badge).
void ShowClanBadgeSmall(int32_t object, const ClanLook* look, float scale);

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
// Also forgets the last user icon built.
void tvClan_ResetBadges();
