#pragma once
#include <cstdint>

// The recycled-row lists of the menus (the clan screens' search results, place picker,
// members and medals; the leaderboards, league standings, results and ladder): a fixed pool of row objects under a row parent; item v shows in
// pool row v mod pool size; the first visible item follows from the scroll offset and
// the row pitch; a row is filled again only when it shows another item or is marked
// dirty; rows past the item count are hidden. A row that shows an item from outside the
// visible window is renumbered and moved to the other end of its parent's children by
// tvObj_RecycleListRow, so the children keep the on-screen order.
namespace cliplist {

constexpr int32_t kMaxPoolRows = 32;

// A break in the list: items from `at` on sit `height` lower (a gap in the ranks, a zone
// banner).
struct Gap {
  int32_t at = 0;
  float height = 0;
};

// Item v sits at x = originX + pitchX x (v mod columns), y = originY + pitchY x (v / columns)
// plus the height of every gap that v has reached (v >= at).
struct Layout {
  float pitchX = 0, pitchY = 0, originX = 0, originY = 0;
  int32_t columns = 1;
  const Gap* gaps = nullptr;
  int32_t gapCount = 0;
};

// The row objects and the words of each row's own block that this routine keeps: the
// item it shows and its dirty flag.
struct Pool {
  const int32_t* rows = nullptr;
  int32_t count = 0;
  int32_t itemWord = 0, dirtyWord = 0;
};

// One row as the fill callback sees it: its object and block, the item, whether the row
// must be filled again, and the item's place.
struct Row {
  int32_t object;
  int32_t* words;
  int32_t item;
  bool dirty;
  float x, y;
};
using FillFn = void (*)(void* context, const Row& row);

// The children of parent (in order) into rows, at most capacity; their count. Rows with
// no block of at least words words are left out (log line).
int32_t CollectRows(int32_t parent, int32_t* rows, int32_t capacity, int32_t words);
// Marks every row of the pool dirty.
void MarkDirty(const Pool& pool);
// The first visible item for a scroll offset (the view's top below the list's top).
int32_t FirstVisible(float scrollOffset, float pitchY, int32_t columns);
// max(view, 2 x originY + pitchY x (rows - 1)) for items in columns.
float ContentHeight(const Layout& layout, int32_t items, float view);
// Runs the pool over the items first .. first + count - 1: rows outside 0 .. items - 1
// are hidden; for the others fill runs every pass (dirty: the row must be drawn again),
// then a dirty row's first child goes to the item's place, the row keeps its item and is
// shown.
void Run(const Pool& pool, const Layout& layout, int32_t first, int32_t items, FillFn fill, void* context);
// Lets a pool of copied rows go: the click of each of its *count buttons is cleared, the
// count becomes 0 and every child of parent is deleted (copies without a block too).
void ReleaseCopies(int32_t* count, const int32_t* buttons, int32_t parent);

}  // namespace cliplist
