#pragma once
#include <cstdint>

// The division change screens (1313-1318): the promotion celebration and the ladder that
// scrolls from the old division to the new one.
namespace divisionchange {

// The division ladder list (highest division first); the League tab's ladder (1304) and
// the change screen's (1318) differ only in these.
struct LadderIds {
  int32_t container, scrollPanel, view;
};
// Rows are 416 high under a margin of 16.
constexpr float kLadderRowHeight = 416.0f, kLadderMargin = 16.0f;
// Builds (enter or rebuild word) and draws the ladder whose block is `list`. highlight is
// the division whose dirty row keeps its icon in the block's picture word; 0 none.
void RunLadderList(const LadderIds& ids, int32_t* list, int32_t highlight);
// The icon object of the row that last drew the highlighted division; 0 none.
int32_t LadderHighlightPicture(const int32_t* list);

// How the change screen moves: the ladder's scroll at the start and the end of the move
// and the marker's y at both ends.
struct Move {
  int32_t oldIndex, newIndex;  // ladder indexes; -1 unranked
  int32_t direction;           // 1 promoted, -1 demoted, 0 the same division
  float scrollStart, scrollEnd, markerStart, markerEnd;
};
// The move for a ladder of the given view and content heights.
Move PlanMove(int32_t previousDivision, int32_t currentDivision, float view, float content);

// Words of the change screen's block (1316) that tests read.
enum ChangeWord : int32_t {
  kChangeClock = 10, kChangeReveal = 11, kChangeDirection = 12, kChangeOldIndex = 13, kChangeNewIndex = 14,
  kChangeScrollStart = 15, kChangeScrollEnd = 16, kChangeMarkerStart = 17, kChangeMarkerEnd = 18,
  kChangeMoveWindow = 20, kChangeBadgeWindow = 29, kChangeWords = 38,
};

}  // namespace divisionchange
