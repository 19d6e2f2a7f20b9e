#pragma once
#include <cstdint>
#include <span>

#include "game/data/clansummary.h"

// The member view pop-up (2026) over one member of the player's clan: portrait, role,
// status, the actions the player's role allows, the activity chart (2029), and the
// statistics tab (2030) with its badge row (2032). The pure rules below are what the
// states apply and the tests check.
namespace memberview {

// Words of 2026's block (ClanMemberViewState). The member model sets the refresh word
// when an action or the activity reply changed what the view shows.
enum ViewWord : int32_t {
  kRefreshWord = 10,
  kLoadedWord = 11,
  kMemberIndexWord = 12,  // member details, past them the member list
  kUserIdWord = 13,       // DynString
  kFacebookIdWord = 15,   // DynString
  kNameWord = 17,         // DynString
  kPointsWord = 19,
  kPositionWord = 20,
  kRoleWord = 21,
  kStatusWord = 22,      // the detail's activity status
  kLastActiveWord = 23,  // the detail's last activity time
  kSourcePositionWord = 24,
  kParent2053Word = 25,
  kReloadActivityWord = 26,
  kPortraitTimeWord = 27,  // float seconds
  kPortraitDurationWord = 28,
  kWindowsWord = 29,  // four TimeWindows
  kViewWords = kWindowsWord + 4 * 9,
};
// Words of 2030's block.
enum StatsWord : int32_t { kStatsRefreshWord = 10, kStatsMemberWord = 11, kStatsPendingWord = 12, kStatsWords = 16 };

// Objects the rules and tests address.
constexpr int32_t kPopupRoot = 36408, kPanelBody = 36409, kClose = 36418, kMainTab = 36431, kStatsTabButton = 36443,
                  kMainPage = 36459, kStatsPage = 36999, kStatus = 36477, kOnlineIcon = 36476,
                  kPromoteRow = 36953, kPromoteButton = 36954, kDemoteRow = 36962, kDemoteButton = 36963,
                  kKickRow = 36971, kKickButton = 36972, kLeaveRow = 36980, kLeaveButton = 36981,
                  kBackArrow = 36989, kBackButton = 36990, kForwardArrow = 36994, kForwardButton = 36995;

// ---- The action rows ----
struct ActionFacts {
  int32_t ownRole = 0, memberRole = 0;  // R and M, ClanRoles ids (1 the leader)
  bool self = false;                    // the member is the player
  bool areaActive = false;              // A: the clan area root 1634
  bool matchRunning = false;            // B: state 2133
  int32_t detailCount = 0;              // the clan's member details
  int32_t roleRows = 0;                 // ClanRoles rows: ids 1 .. roleRows - 1 are known
  bool mayPromote = false, mayDemote = false, mayKick = false;  // R's permissions
};
struct ActionRows {
  bool promote = false, demote = false, kick = false, leave = false;
};
ActionRows DecideActionRows(const ActionFacts& facts);
// The box each button opens.
int32_t PromoteBox(int32_t memberRole);
int32_t DemoteBox(bool self, int32_t ownRole);
int32_t LeaveBox(int32_t ownRole);
// Whether a kick is still cooling down: "kickAt" + the role's cooldown is not before
// now less the online window (global 47).
bool KickCoolingDown(int64_t kickAt, int64_t cooldown, int64_t now, int64_t onlineWindow);

// The "SeasonsRequested" list: current, current - 1 and current - 2 where above 0 and the
// clan history slot k holds no season yet; "" when none.
int32_t SeasonsRequested(int32_t currentSeason, const int32_t historySeasons[3], char* out, int32_t outBytes);

// ---- The chart ----
constexpr int32_t kDays = 28;
constexpr float kPageWidth = 784.0f, kDayWidth = 28.0f, kChartHeight = 420.0f, kLabelGap = 36.0f,
                kLabelCeiling = -8.0f, kScrollLead = 164.0f;

// Today's day of the league: (now - start) / ((end - start) / 28) clamped to 0..27, the
// day at least one second long.
int32_t ChartDayIndex(int64_t now, int64_t leagueStart, int64_t leagueEnd);
// The clan's value today: the members' points plus the former members' (or, without any,
// the retained points) over the member count; 0 without members.
int32_t ChartClanValue(std::span<const int32_t> memberPoints, std::span<const int32_t> formerPoints,
                       int64_t retainedPoints, bool useRetained);
// 420 over the larger highest value; 0 when both are 0.
float ChartScale(int32_t memberHighest, int32_t clanHighest);
// The value labels' heights (y up is negative) pushed 36 apart, the higher value's label
// above (the clan's on a tie), and both kept at or above -8.
void ChartLabels(float memberY, float clanY, float* memberOut, float* clanOut);
// The content's offset that puts x 164 right of the view's middle, within [view - content, 0].
float ChartInitialScroll(float labelX, float viewWidth, float contentWidth);
// The chart's pages: the seasons shown plus one, their content width, and the season page
// w shows.
int32_t ChartPageCount(int32_t seasons);
float ChartContentWidth(int32_t pages, float viewWidth);
int32_t ChartPageSeason(int32_t currentSeason, int32_t page, int32_t seasons);
// The clan history slot that page w draws beside member slot w: the slot of the member
// slot's season; without a member season slot w; no match: slot 2 - w; -1 when none is
// a slot.
int32_t ChartClanSlot(const SeasonScoreSlot member[3], const SeasonScoreSlot clan[3], int32_t page);
// Icon j of n in a week column, centred on the column.
float ChartIconX(int32_t j, int32_t n);

}  // namespace memberview
