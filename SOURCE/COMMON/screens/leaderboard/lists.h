#pragma once
#include <cstdint>
#include <span>

#include "gui/cliplist.h"
#include "net/backend/leaderboards.h"

// The leaderboard lists' shared record and steps: the Global and Friends lists (1300,
// 1301) here, the League standings, results and ladders beside them. A list keeps its
// record in the first words of its block (it runs as a function of its tab, not as a
// state) and its pool of row objects in the same block.
namespace leaderboards {

enum ListWord : int32_t {
  kListRows = 0,          // data rows shown
  kListRowHeight = 1,
  kListMargin = 2,        // top margin
  kListOffset = 3,        // float: the scroll offset from the content's top
  kListRebuild = 4,       // set by others: rebuilt on the next pass
  kListPool = 5,          // the word where the pool's ids start
  kListPoolCount = 6,
  kListFirst = 7,         // first visible data row
  kListGapRow = 8,        // first row after the gap in the ranks (0: none)
  kListGapY = 9,
  kListGapHeight = 10,    // 0 or 128
  kListOwnRow = 11,       // -1: the user is not listed
  kListBuiltInFlight = 12,  // a board was on its way at the last look
  kListPoolAt = 16,
  kListWords = kListPoolAt + cliplist::kMaxPoolRows,
};

constexpr int32_t kBoardLeague = 0, kBoardFriends = 1, kBoardGlobal = 2;
constexpr int32_t kBoardRowHeight = 160, kBoardMargin = 16, kGapHeight = 128;
constexpr float kBoardFrameY = -540.0f, kBoardViewHeight = 1210.0f;
// Who opened the profile pop-up (word 14 of 2054).
constexpr int32_t kOpenerGlobal = 56, kOpenerFriends = 55, kOpenerLeague = 54;
constexpr int32_t kTextWaiting = 180, kTextNoRows = 181, kTextOneSkipped = 904, kTextSkipped = 905;

// The first break in the ranks: the row after it and the ranks it skips (0: none).
struct ListGap {
  int32_t row = 0;
  int64_t skipped = 0;
};
ListGap FindRankGap(std::span<const LeaderboardRow> rows);
// The scroll y that centres a row whose top is rowTop, clamped to the content.
float CentredScroll(float view, float content, float rowHeight, float rowTop);
// The list frame at frameY, its view, clip and 19479 given the visible height.
void PlaceListFrame(float frameY, float viewHeight);
// The list view's visible height (word 20 of its block, else its own height).
float ListViewHeight();
// A pan view's extents and position (velocities cleared); the content moved there.
void SetListScroll(int32_t panel, float view, float content, float y);
// The pan view's applied y, which the content takes; 0 without a pan view.
float FollowListScroll(int32_t panel);
// The Global (1300) or Friends (1301) list in the running pass.
void RunBoardList(int32_t id);

}  // namespace leaderboards
