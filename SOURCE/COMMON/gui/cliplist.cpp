/*
 * Shows a long list through a small pool of row objects that are reused as it scrolls. CollectRows
 * gathers the rows, FirstVisible turns the scroll offset into the first item, and Run gives each
 * pool row an item, has it filled and places it. The item and dirty words in a row's own block
 * carry the state from one Run to the next, and MarkDirty forces a refill through them.
 */
#include "gui/cliplist.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/query.h"

#include <algorithm>
#include <cmath>

namespace cliplist {
namespace {

int32_t* RowWords(const Pool& pool, int32_t row) {
  const int32_t words = std::max(pool.itemWord, pool.dirtyWord) + 1;
  return tvHandler_StateAtLeast(row, static_cast<uint32_t>(words));
}

// Gap heights add up: with gaps of 20 at item 3 and 30 at item 10, item 5 moves down 20 and item
// 12 moves 50.
float GapsAbove(const Layout& layout, int32_t item) {
  float y = 0;
  for (int32_t g = 0; layout.gaps && g < layout.gapCount; ++g)
    if (item >= layout.gaps[g].at) y += layout.gaps[g].height;
  return y;
}

}  // namespace

int32_t CollectRows(int32_t parent, int32_t* rows, int32_t capacity, int32_t words) {
  int32_t n = 0;
  const int32_t limit = tvGui_IdLimit();
  int32_t steps = limit;  // a damaged sibling chain cannot loop
  for (int32_t c = parent > 0 ? tvObj_GetFirstChild(parent) : 0; c > 0 && c < limit && steps-- > 0;
       c = tvObj_GetNextSibling(c)) {
    if (n == capacity) {
      tvLog_Printf("list %d: more than %d rows, the rest unused", parent, capacity);
      break;
    }
    if (!tvHandler_StateAtLeast(c, static_cast<uint32_t>(std::max(words, 1)))) {
      tvLog_Printf("list %d: row %d has no row block", parent, c);
      continue;
    }
    rows[n++] = c;
  }
  return n;
}

void MarkDirty(const Pool& pool) {
  for (int32_t i = 0; i < pool.count; ++i)
    if (int32_t* w = RowWords(pool, pool.rows[i])) w[pool.dirtyWord] = 1;
}

int32_t FirstVisible(float scrollOffset, float pitchY, int32_t columns) {
  if (!(pitchY > 0) || !std::isfinite(scrollOffset)) return 0;
  // Clamped before the conversion, so a negative offset stays on row 0 and a huge one still fits
  // an int. Offset 250 with pitch 100 and 3 columns gives row 2, item 6.
  const float row = std::clamp(std::floor(scrollOffset / pitchY), 0.0f, 1e6f);
  return static_cast<int32_t>(row) * std::max(columns, 1);
}

float ContentHeight(const Layout& layout, int32_t items, float view) {
  const int32_t columns = std::max(layout.columns, 1);
  // Rounds up: 7 items in 3 columns take 6 / 3 + 1 = 3 rows.
  const int32_t rows = items > 0 ? (items - 1) / columns + 1 : 0;
  return std::max(view, 2 * layout.originY + layout.pitchY * static_cast<float>(rows - 1));
}

void Run(const Pool& pool, const Layout& layout, int32_t first, int32_t items, FillFn fill, void* context) {
  const int32_t n = std::clamp(pool.count, 0, kMaxPoolRows);
  if (n == 0) return;
  const int32_t columns = std::max(layout.columns, 1);
  const int32_t last = first + n - 1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = first + i;
    // With 8 rows and first = 10, items 10 to 15 use rows 2 to 7 and items 16 and 17 use rows 0
    // and 1. Scrolling on by one item changes only the row that left the window.
    const int32_t object = pool.rows[v % n];
    int32_t* w = RowWords(pool, object);
    if (!w) continue;
    if (w[pool.itemWord] != v) {
      // Set before the recycling, which may bring the item word to v and so hide the change from
      // the test below.
      w[pool.dirtyWord] = 1;
      // Off the window: renumbered onto v and moved to the end it now belongs to.
      int32_t index = w[pool.itemWord], moved = 0;
      if (index < first || index > last) {
        tvObj_RecycleListRow(object, first, last, v + 1, v - 1, &index, &moved, 0);
        w[pool.itemWord] = index;
      }
    }
    if (v < 0 || v >= items) {
      // The dirty flag is left set, so the row is filled once its item exists.
      tvObj_Show(object, 0.0f);
      continue;
    }
    const bool dirty = w[pool.dirtyWord] != 0 || w[pool.itemWord] != v;
    const Row row{object, w, v, dirty, layout.originX + layout.pitchX * static_cast<float>(v % columns),
                  layout.originY + layout.pitchY * static_cast<float>(v / columns) + GapsAbove(layout, v)};
    if (fill) fill(context, row);
    // Uses the value from before fill, so a flag that fill raises on a clean row lasts until the
    // next pass.
    if (dirty) {
      const int32_t body = tvObj_GetFirstChild(object);
      tvObj_SetPosX(body, row.x);
      tvObj_SetPosY(body, row.y);
      w[pool.dirtyWord] = 0;
    }
    w[pool.itemWord] = v;
    tvObj_Show(object, 1.0f);
  }
}

void ReleaseCopies(int32_t* count, const int32_t* buttons, int32_t parent) {
  for (int32_t k = 0; k < std::clamp(*count, 0, kMaxPoolRows); ++k)
    if (int32_t* b = tvHandler_StateAtLeast(buttons[k], kBtnClicked + 1)) b[kBtnClicked] = 0;
  *count = 0;
  int32_t steps = 4096;  // bounded: a broken sibling chain cannot hold the frame
  for (int32_t c = tvObj_GetFirstChild(parent); c > 0 && steps-- > 0;) {
    // Read before the delete, because the link belongs to the object that goes away.
    const int32_t next = tvObj_GetNextSibling(c);
    tvObj_Delete(c);
    c = next;
  }
}

}  // namespace cliplist
