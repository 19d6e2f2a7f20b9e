#include "game/match/chatpickers.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/chatitems.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {
using namespace chatid;

// A pan view keeps its PanZoomState after the three words the button runtime owns.
constexpr uint32_t kChatPanFirstWord = 3;
constexpr uint32_t kChatPanWords = kChatPanFirstWord + sizeof(PanZoomState) / 4;
constexpr float kChatMargin = 32.0f, kChatGapX = 32.0f, kChatGapY = 20.0f;

struct ChatGridSpec {
  int32_t state, list, view, pan;
  float cellW, cellH;
  int32_t perColumn;
  bool icons;
};
constexpr ChatGridSpec kChatIconSpec{kIconStripState, kIconList, kIconView, kIconPan, 200.0f, 200.0f, 1, true};
constexpr ChatGridSpec kChatPhraseSpec{kPhraseGridState, kPhraseList, kPhraseView, kPhrasePan, 400.0f, 110.0f, 3, false};

PickerCellState* ChatCell(int32_t root) {
  return reinterpret_cast<PickerCellState*>(tvHandler_StateAtLeast(root, sizeof(PickerCellState) / 4));
}

int32_t ChatItemCount(const ChatGridSpec& s) { return s.icons ? ChatItems_IconCount() : ChatItems_PhraseCount(); }

// Enter: the list object's children become the cells, each to be rewritten; the item
// count is taken from the chat items now.
void ChatGridEnter(const ChatGridSpec& s, int32_t* w) {
  const int32_t count = ChatItemCount(s);
  w[kChatGridItems] = count;
  w[kChatGridPerColumn] = s.perColumn;
  w[kChatGridColumns] = count > 0 ? (count - 1) / s.perColumn + 1 : 0;
  int32_t n = 0;
  // firstChild and nextSibling end at -1; 0 is a failed check.
  for (int32_t c = tvObj_GetFirstChild(s.list); c > 0; c = tvObj_GetNextSibling(c)) {
    if (n == kChatGridMaxCells) {
      tvLog_Printf("chat grid %d: more than %d cells under %d, the rest unused", s.state, kChatGridMaxCells, s.list);
      break;
    }
    w[kChatGridCells + n++] = c;
    if (PickerCellState* cell = ChatCell(c)) cell->refresh = 1;
    else tvLog_Printf("chat grid %d: cell %d has no cell block", s.state, c);
  }
  w[kChatGridCellCount] = n;
}

// The pan view's sizes: the window's, the content as wide as the columns need (never
// narrower than the window). The first item shown, from the pan position.
int32_t ChatGridPan(const ChatGridSpec& s, int32_t* w, int32_t count) {
  const float f = kChatMargin + s.cellW * 0.5f, pitch = kChatGapX + s.cellW;
  const int32_t columns = count > 0 ? (count - 1) / s.perColumn + 1 : 0;
  float pan = 0.0f;
  if (int32_t* block = tvHandler_StateAtLeast(s.pan, kChatPanWords)) {
    auto* pz = reinterpret_cast<PanZoomState*>(block + kChatPanFirstWord);
    const float viewW = tvPlace_Width(s.view), viewH = tvPlace_Height(s.view);
    pz->viewW = viewW;
    pz->viewH = viewH;
    pz->contentW = std::max(viewW, 2.0f * f + pitch * static_cast<float>(std::max(columns - 1, 0)));
    pz->contentH = viewH;
    pan = pz->applied[0];
  }
  const float origin = -pan - f;
  w[kChatGridOrigin] = std::bit_cast<int32_t>(origin);
  // Bounded in floats before the conversion: a wild pan (or NaN) starts at 0 or past the end.
  const float column = std::floor(origin / pitch) * static_cast<float>(s.perColumn);
  if (!(column > 0.0f)) return 0;
  return column >= static_cast<float>(count) ? count : static_cast<int32_t>(column);
}

// A cell taking a new item: its button's words and size, its content, its place.
void ChatCellFill(const ChatGridSpec& s, int32_t root, PickerCellState* cell, int32_t item) {
  cell->item = item;
  cell->refresh = 0;
  if (int32_t* b = tvButton_Words(cell->button)) {
    b[kBtnChanged] = 1;
    b[kBtnRadioValue] = item;
  }
  tvPlace_SetWidth(cell->button, s.cellW);
  tvPlace_SetHeight(cell->button, s.cellH);
  if (s.icons) {
    // A name the texture list does not hold clears the icon.
    const char* path = ChatItems_IconPath(item);
    tvObj_SetImage(cell->content, path ? tvTex_FindByName(path) : -1);
  } else {
    tvObj_SetTextC(cell->content, tvGameText(ChatItems_PhraseText(item)));
  }
  const int32_t place = tvObj_GetFirstChild(root);
  if (place <= 0) return;
  const float f = kChatMargin + s.cellW * 0.5f, g = kChatMargin + s.cellH * 0.5f;
  const float x = f + (kChatGapX + s.cellW) * static_cast<float>(item / s.perColumn);
  const float y = g + (kChatGapY + s.cellH) * static_cast<float>(item % s.perColumn);
  tvObj_SetPosition(place, x, y, 0.0f);
}

void ChatGridUpdate(const ChatGridSpec& s, int32_t* w) {
  const int32_t count = std::clamp(w[kChatGridItems], 0, kChatItemSlots);
  const int32_t n = std::clamp(w[kChatGridCellCount], 0, static_cast<int32_t>(kChatGridMaxCells));
  const int32_t first = ChatGridPan(s, w, count);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t item = first + i;
    const int32_t root = w[kChatGridCells + item % n];
    PickerCellState* cell = ChatCell(root);
    if (!cell) continue;
    if (cell->item != item) cell->refresh = 1;
    if (item >= count) {
      tvObj_Show(root, 0.0f);
      continue;
    }
    if (cell->refresh) ChatCellFill(s, root, cell, item);
    // Shown on every pass: a cell hidden past the end shows again when the content pans
    // back to the item it still holds.
    tvObj_Show(root, 1.0f);
  }
}

void ChatGridRun(int32_t id, const ChatGridSpec& s) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kChatGridWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) ChatGridEnter(s, w);
  else if (HandlerPhase == kPhaseUpdate) ChatGridUpdate(s, w);
}

const HandlerDecl kChatPickerDecls[] = {
    {kPhraseGridState, LayoutQuickMessageGrid, nullptr, kChatGridWords * 4},
    {kIconStripState, LayoutChatIconStrip, nullptr, kChatGridWords * 4},
};
}  // namespace

void LayoutChatIconStrip(int32_t id, const void*) { ChatGridRun(id, kChatIconSpec); }
void LayoutQuickMessageGrid(int32_t id, const void*) { ChatGridRun(id, kChatPhraseSpec); }

const HandlerDecl* ChatPickers_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kChatPickerDecls));
  return kChatPickerDecls;
}
