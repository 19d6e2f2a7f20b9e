#pragma once
#include <cstdint>
#include <span>

#include "gui/panel.h"
#include "screens/profile/profile.h"

struct UserBadge;

// The profiles' badge lists (1755 own, 1759 viewed), the badge and clan medal viewers
// (1765, 1767) and their model panels (1764, 1766).
namespace badgelists {

// Objects of the profile pop-ups' list view: the size source (a button), the scroll view,
// the rows' parent and the scroll hint; the name text the placement names.
constexpr int32_t kListSize = 29103, kScrollView = 29107, kRowParent = 29108, kScrollHint = 29110,
                  kProfileName = 29061;
// The viewers' roots (their buttons) and the anchor of their models.
constexpr int32_t kViewerRoot = 29483, kMedalViewerRoot = 29538, kViewerAnchor = 37897;
constexpr int32_t kViewedProfileState = 901, kClanProfile = 2021;

// Words of a list's block (1755, 1759).
enum ListWord : int32_t {
  kListCount = 0,      // badges listed (known ones)
  kListRowHeight = 1,  // float, 122.4
  kListTopMargin = 2,  // float, 133.6
  kListOffset = 3,     // float: the view's top below the list's top
  kListRefresh = 4,    // set: built again in the next pass
  kListFirst = 5,      // first visible sort position
  kListPoolCount = 6,  // row objects
  kListOrder = 7,      // tracked handle of the sort array (badge indices by position)
  kListSource = 8,     // the list built from (901's handle; 0 the user's)
  kListSourceCount = 9,
  kListPool = 10,  // the row objects, cliplist::kMaxPoolRows of them
  kListWords = 42,
};
// Lists longer than this show their first ones: profiles carry a few dozen badges.
constexpr int32_t kListMaxBadges = 4096;

// Words of the viewers' blocks. 1765: the badge record (Id, BadgeType, Rank, Total,
// TournamentId, StageId) and whether it is the user's own. 1767: the medal record (badge
// id, type, placement, number) from word 15, the clan profile's own-clan flag in 14.
enum ViewerWord : int32_t {
  kViewerBadge = 11, kViewerRank = 13, kViewerTournament = 15, kViewerStage = 16, kViewerOwn = 17,
  kMedalOwnClan = 14, kMedalBadge = 15, kMedalPlacement = 17, kMedalNumber = 18,
  kViewerScreenSize = 20,  // ScreenSizeRecord
  kViewerWords = 24,
};
// Words of the model panels after the panel's own: the intro window, its position, the
// model node the icon follows.
enum ModelPanelWord : int32_t {
  kModelIntroWindow = kPanelWords, kModelIntroPosition = kPanelWords + 9, kModelNode = kPanelWords + 10,
  kModelPanelWords = kPanelWords + 12,
};

// Copies the badge into the viewer's words, with whether it is the user's own, and asks
// for the viewer.
void OpenBadgeViewer(const UserBadge& badge, int32_t own);
// The viewer's placement line: empty without a stage or rank; a stage inside a parent
// round names no rank; the user's own or another player's (named) placement.
void BadgePlacementText(std::span<char> out, int32_t rank, int32_t stageId, bool own, const char* name);
// The medal viewer's placement line: first to third by their own texts, others numbered,
// empty below 1.
void ClanMedalPlacementText(std::span<char> out, int32_t placement);

}  // namespace badgelists
