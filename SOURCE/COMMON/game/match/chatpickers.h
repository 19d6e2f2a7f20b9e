#pragma once
#include <cstdint>

struct HandlerDecl;

// The quick-chat picker's two grids: the icon strip (state 2356, one row of 200 x 200
// cells) and the phrase grid (state 2354, three 400 x 110 cells per column). Each lays its
// items out on the cells under its list object and recycles the cells as the content
// pans: item A is shown by the cell at position A mod the cell count. Game-logic states:
// phase 1 enter (collects the cells and the item count), 2 update (sizes the pan view,
// fills and places the cells).

namespace chatid {
constexpr int32_t kPhraseGridState = 2354, kIconStripState = 2356;
constexpr int32_t kIconView = 6170, kIconPan = 6171, kIconList = 6172;
constexpr int32_t kPhraseView = 6335, kPhrasePan = 6336, kPhraseList = 6337;
// First cell roots and their id stride; the button and the content sit at fixed offsets.
constexpr int32_t kIconFirstCell = 6173, kPhraseFirstCell = 6338, kCellStride = 10;
constexpr int32_t kIconCells = 16, kPhraseCells = 12;
constexpr int32_t kCellButton = 2, kCellContent = 9;
}  // namespace chatid

// The four words of a picker cell root's block, which the grid states own.
struct PickerCellState {
  int32_t item;     // item shown; -1 none
  int32_t button;   // the cell's button (root + 2)
  int32_t content;  // the icon image or phrase label (root + 9)
  int32_t refresh;  // 1: the content and position must be rewritten
};
static_assert(sizeof(PickerCellState) == 16);
constexpr PickerCellState PickerCellDefaults(int32_t root) {
  return {-1, root + chatid::kCellButton, root + chatid::kCellContent, 0};
}

// Words of a grid state's block.
enum ChatGridWord : int32_t {
  kChatGridItems = 0,      // item count
  kChatGridColumns = 1,
  kChatGridPerColumn = 2,
  kChatGridOrigin = 3,     // float: -(pan position) - first centre x
  kChatGridCellCount = 5,
  kChatGridCells = 6,      // the cell roots, in the list object's child order
  kChatGridMaxCells = 32,
  kChatGridWords = kChatGridCells + kChatGridMaxCells,
};

void LayoutChatIconStrip(int32_t id, const void* params);
void LayoutQuickMessageGrid(int32_t id, const void* params);
// Both states' blocks, for the catalogue.
const HandlerDecl* ChatPickers_Decls(int32_t* count);
