#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "scripts/menus/menus.h"

// The clan tournament member card (1904): a player's picture, name, clan and the rounds of
// the current clan tournament as tabs over the chosen round's scorecard; another player's
// records are fetched first. The opener (the standings list) writes the pressed row's copy
// and its picture slot (screens/tournament/lists.h); the card keeps its own words before.
namespace membercard {
constexpr int32_t kCard = 1904, kBodyPanel = 1903;
enum CardWord : int32_t {
  kScorecardWord = 10,  // the scorecard's container, -1 none
  kChosenWord = 11,     // the chosen round
  kShownWord = 12,      // the round the scorecard shows, -1 none
  kRefreshWord = 13,    // the tabs wait for the records
  kOwnWord = 14,        // the card is the user's own
};
// Objects: the root (a button over the canvas) and its scaled body, then the parts.
constexpr int32_t kBody = 28014;
// The buttons, the tab group and the tabs' titles are the element table's.
constexpr int32_t kCardShown = kScorecardRoot, kName = 28020, kClanButton = kScorecardClanButton, kClanBadge = 28025,
                  kClanName = 28026, kClose = kScorecardClose, kProfileButton = kScorecardProfile, kPicture = 28039,
                  kTabs = kScorecardTabGroup, kScorecardParent = 28086, kRoundsLabel = 28087, kShareArea = 28081,
                  kShareRow = 28088, kShareButton = kScorecardShare, kShareLabel = kScorecardShareLabel,
                  kHiddenOnExit = 29031;
constexpr int32_t TabTitle(int32_t k) { return kScorecardTabBase + k * kScorecardTabStride + kScorecardTabTitle; }
// The states the card holds while open (parked under the pop-up layer's holder).
constexpr int32_t kHeldStates[] = {1740, 1756};
constexpr int32_t kOwnPictureSlot = 0, kPictureSlotFirst = 12, kPictureSlots = 64;
}  // namespace membercard

void RunClanTournamentCard(int32_t id, const void* params);
// Declared in tournament.h.
