#pragma once
#include <cstdint>
#include <span>

#include "game/data/clansummary.h"
#include "gui/cliplist.h"
#include "screens/clan/entrance.h"

// The clan members screen (1683) and its list (1684): the clan as a tournament table,
// members by points and former members after them, with each member's progress in the
// running clan tournament and the nudge for those who have not played.
namespace clanmembers {

constexpr int32_t kMaxMembers = 100, kMaxFormerMembers = 100, kMaxListed = kMaxMembers + kMaxFormerMembers;

// Words of 1683's block: the member model sets both refresh words.
enum ScreenWord : int32_t { kScreenRefresh = 11, kScreenRefresh2 = 12, kPointsTotal = 13, kScreenWords = 16 };

// Words of 1684's block. The member model reads the tournament type (a re-requested
// snapshot) and sets the refresh word; the activity poller sets the activity word.
enum ListWord : int32_t {
  kRowCount = 0,         // rows below the list root
  kRefresh = 10,
  kMemberCount = 12,     // members among the listed; former members follow them
  kListedCount = 13,
  kFirstVisible = 36,
  kOwnSorted = 42,       // the user's own place in the list, -1 none
  kActivityRefresh = 46,
  kBubbleMember = 47,    // the listed place whose status the bubble shows
  kBubbleShown = 49,
  kTournamentType = 59,  // the clan tournament the rows show, -1 none
  kTournamentIndex = 60, // its schedule channel, -1 none
  kNudgeRow = 61,        // the member detail whose nudge was asked, -1 none
  kExCount = 62,
  kSpinnerFrames = 65,
  kPoolCount = 66,
  kPool = 67,
  kOrder = kPool + cliplist::kMaxPoolRows,  // listed place -> member detail, then former member
  kListWords = kOrder + kMaxListed,
};

// A row's block names its parts (offsets from the row in the definition).
enum RowWord : int32_t {
  kRowItem = 0, kRowPlace = 1, kRowButton = 2, kRowFrame = 3, kRowName = 4, kRowPoints = 5, kRowRole = 6,
  kRowPicture = 7, kRowOnline = 8, kRowProgress = 9, kRowRibbon = 10, kRowTrophy = 11, kRowStatus = 12,
  kRowStatusButton = 13, kRowNudge = 14, kRowDirty = 15, kRowWords = 16,
};
constexpr int32_t kRowStride = 16;  // objects of one row, the row itself first (the nudge's face last)
constexpr int32_t kFirstRow = 24264, kPoolRows = 8;

// Objects the screen addresses.
constexpr int32_t kTabButton = 23348, kPanel = 24248, kCountText = 23302, kCountLabel = 23303, kTotalText = 23295,
                  kSpinnerLabel = 24256, kSpinner = 24257, kList = 24261, kFormerHeader = 24262, kRowParent = 24263,
                  kBubble = 24730, kBubbleText = 24731;

// The order the list shows: members by points (highest first, equal points the lower
// role id first), then former members by "ea", latest first. Writes member detail indexes,
// then kMaxMembers + former member index; returns how many members it listed.
int32_t OrderListed(std::span<const OwnClanMemberRow> members, std::span<const ClanExMemberEntry> former,
                    int32_t* order, int32_t* listed);

// A row's status line: which text, with which argument, and whether the row offers the
// nudge. The rule is one table (members.cpp) over the member's "ts", the nudge offer of the
// entrance's test and whether the current stage has started.
enum class StatusArg : uint8_t { kNone, kName, kHolesPlayed };
struct MemberStatus {
  int32_t text;
  StatusArg arg;
  bool nudge;
};
// running: the clan tournament the rows show, null when none.
MemberStatus StatusOf(const clentrance::NudgeEntry* running, const clentrance::NudgeLimits& limits,
                      const clentrance::NudgeMember& member, int32_t now, bool permitted);

// The sorted list's members, for the member view's arrows.
int32_t ListedMemberCount();
int32_t ListedMemberAt(int32_t position);

}  // namespace clanmembers
