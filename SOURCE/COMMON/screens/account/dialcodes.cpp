/*
 * Shows a long table of dialling codes with a few row objects that are reused as the list scrolls,
 * and animates the dots after a waiting label. On the caller's enter pass, or on a rebuild
 * request, Build collects the row objects and the table rows to list, then sizes the scroll
 * panel's view. On each update pass Recycle reads the panel's offset and refills the objects whose
 * position changed, with ShowDialCode writing their text. Both steps share the words of block
 * 1960. The dots keep their own counter in block 1963.
 */
#include "screens/account/dialcodes.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/achievements.h"
#include "game/data/stateblock.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/style.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace dialcodes {
namespace {
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kListFrame = 34785, kScrollPanel = 34788, kListGroup = 34789;
// Words of 1960, after the ten a state's runtime keeps (the slot may be laid out as a state).
enum ListWord : int32_t {
  kPitch = 10, kMargin = 11, kScrollOffset = 12, kFirstVisible = 13, kRowObjects = 14, kRowObjectCount = 15,
  kListedRows = 16, kListedCount = 17, kRebuild = 18, kListWords = kListBlockWords
};
// A row object's own block.
enum RowWord : int32_t { kRowPosition = 0, kRowText = 1, kRowBackground = 2, kRowButton = 3, kRowDirty = 4, kRowWords = 5 };
// The row objects in use at most; a longer (or looped) sibling chain is cut there.
constexpr int32_t kMaxRowObjects = 64;
constexpr float kRowPitch = 106.0f;
constexpr uint32_t kOddColour = 0xFF18445Au, kEvenColour = 0xFF0F2D3Bu;
// The scroll panel's pan view follows its controller words.
constexpr uint32_t kPanWord = kCtlOwnWords;
// The division by 4 turns the view's size in bytes into 32-bit words, the unit of the state
// blocks.
constexpr uint32_t kPanWords = kPanWord + sizeof(PanZoomState) / 4;
// Words of 1963, likewise after the runtime's ten.
enum DotsWord : int32_t { kDotsCounter = 10, kDotsCount = 11, kDotsWords = kDotsBlockWords };
constexpr int32_t kDotsPeriod = 16, kDotsText = 323;

PanZoomState* Pan() {
  int32_t* b = tvHandler_StateAtLeast(kScrollPanel, kPanWords);
  return b ? reinterpret_cast<PanZoomState*>(b + kPanWord) : nullptr;
}
int32_t* RowBlock(int32_t object) { return object > 0 ? tvHandler_StateAtLeast(object, kRowWords) : nullptr; }

// The stored count is clamped to the list's real capacity, so a count that no longer fits cannot
// lead to a read past the end.
std::span<const int32_t> Listed(const int32_t* w) {
  const int32_t n = std::clamp(w[kListedCount], 0, ListCapacity<int32_t>(w[kListedRows]));
  const int32_t* rows = ListRows<int32_t>(w[kListedRows]);
  return rows ? std::span<const int32_t>(rows, static_cast<size_t>(n)) : std::span<const int32_t>();
}
std::span<const int32_t> RowObjects(const int32_t* w) {
  const int32_t n = std::clamp(w[kRowObjectCount], 0, ListCapacity<int32_t>(w[kRowObjects]));
  const int32_t* rows = ListRows<int32_t>(w[kRowObjects]);
  return rows ? std::span<const int32_t>(rows, static_cast<size_t>(n)) : std::span<const int32_t>();
}

void Build(int32_t* w) {
  // Cleared first, so one request set in the block leads to one build.
  w[kRebuild] = 0;
  // A positive pitch already in the block is kept. Zero or less would break the division by pitch
  // in Recycle.
  if (F(w, kPitch) <= 0.0f) SetF(w, kPitch, kRowPitch);
  const float pitch = F(w, kPitch), margin = F(w, kMargin);
  // The row objects: children of the list group that carry a row block.
  int32_t objects[kMaxRowObjects];
  int32_t n = 0;
  const int32_t limit = tvGui_IdLimit();
  // The guard counts children without a row block too, so a looped chain ends after 256 steps.
  for (int32_t c = tvObj_GetFirstChild(kListGroup), guard = 0; c > 0 && c < limit && guard < 4 * kMaxRowObjects;
       c = tvObj_GetNextSibling(c), ++guard) {
    if (n == kMaxRowObjects) {
      tvLog_Printf("dialling codes: more than %d row objects, the rest unused", kMaxRowObjects);
      break;
    }
    if (int32_t* row = RowBlock(c)) {
      // Makes Recycle refill the object even if its position is the same as before the rebuild,
      // since the table row behind it may differ.
      row[kRowDirty] = 1;
      objects[n++] = c;
    }
  }
  // Zeroed before the list grows, so a failed allocation leaves an empty list rather than an old
  // count.
  w[kRowObjectCount] = 0;
  if (n > 0) {
    if (int32_t* list = GrowList<int32_t>(&w[kRowObjects], n, "dialling-code row objects")) {
      std::copy(objects, objects + n, list);
      w[kRowObjectCount] = n;
    }
  }
  // The listed rows: those with a country code, in table order.
  const GameTable<TelephoneCodeRow>& table = tvAchievements.telephoneCodes;
  const int32_t size = static_cast<int32_t>(std::min<size_t>(table.rows.size(), 1u << 20));
  int32_t listed = 0;
  // Counts first so that the list is grown once. The fill below must use the same test, or k would
  // run past the listed count.
  for (int32_t i = 0; i < size; ++i) listed += tvStr_Text(&table.rows[static_cast<size_t>(i)].countryCode)[0] ? 1 : 0;
  w[kListedCount] = 0;
  if (listed > 0) {
    if (int32_t* rows = GrowList<int32_t>(&w[kListedRows], listed, "dialling-code rows")) {
      int32_t k = 0;
      for (int32_t i = 0; i < size; ++i)
        if (tvStr_Text(&table.rows[static_cast<size_t>(i)].countryCode)[0]) rows[k++] = i;
      w[kListedCount] = listed;
    }
  }
  w[kFirstVisible] = 0;
  SetF(w, kScrollOffset, 0.0f);
  if (PanZoomState* pan = Pan()) {
    const float view = std::max(0.0f, tvPlace_Height(kListFrame));
    pan->viewH = view;
    // With a margin of 10, a pitch of 106 and 200 rows the content is 20 + 21200 = 21220 high. A
    // short list gets the view's own height.
    pan->contentH = std::max(view, 2.0f * margin + pitch * static_cast<float>(w[kListedCount]));
    *pan = SetScrollPosition(*pan, 0.0f, 0.0f, 0.0f);
  } else {
    tvLog_Printf("dialling codes: no scroll panel %d", kScrollPanel);
  }
}

void Recycle(int32_t* w) {
  const std::span<const int32_t> objects = RowObjects(w);
  if (objects.empty()) return;
  const std::span<const int32_t> listed = Listed(w);
  const float pitch = F(w, kPitch) > 0.0f ? F(w, kPitch) : kRowPitch, margin = F(w, kMargin);
  const PanZoomState* pan = Pan();
  const float scroll = pan && std::isfinite(pan->applied[1]) ? pan->applied[1] : 0.0f;
  SetF(w, kScrollOffset, scroll);
  // The offset is negative when scrolled down: -330 with margin 10 and pitch 106 gives 320 / 106,
  // so row 3 is the first in view. The cap on the next line keeps the cast to an integer within
  // range.
  const float top = std::floor((-scroll - margin) / pitch);
  const int32_t first = top > 0.0f ? static_cast<int32_t>(std::min(top, 1.0e8f)) : 0;
  w[kFirstVisible] = first;
  const int32_t count = static_cast<int32_t>(objects.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t n = first + i;
    // Taking the object by remainder keeps most rows in place during a scroll. With 10 objects,
    // moving the first row from 3 to 4 leaves positions 4 to 12 on their objects, and only object
    // 3 is refilled, for position 13.
    const int32_t object = objects[static_cast<size_t>(n % count)];
    int32_t* row = RowBlock(object);
    if (!row) continue;
    // Must come before the hiding below. A hidden object keeps its old position but stays dirty,
    // so it is filled and shown again even when it returns to that same position.
    if (row[kRowPosition] != n) row[kRowDirty] = 1;
    if (n >= static_cast<int32_t>(listed.size())) {
      tvObj_Show(object, 0.0f);
      continue;
    }
    if (row[kRowDirty] == 0) continue;
    const int32_t tableRow = listed[static_cast<size_t>(n)];
    row[kRowPosition] = n;
    row[kRowDirty] = 0;
    // The button carries the index into the table, not the position in the list, because rows
    // without a country code are left out of the list.
    if (int32_t* button = row[kRowButton] > 0 ? tvHandler_StateAtLeast(row[kRowButton], kButtonStateWords) : nullptr)
      button[kBtnRadioValue] = tableRow;
    // The stripe follows the list position, not the object, so a row keeps its colour however the
    // objects are reused.
    if (row[kRowBackground] > 0) tvObj_SetImageColour(row[kRowBackground], n % 2 != 0 ? kOddColour : kEvenColour);
    if (row[kRowText] > 0) ShowDialCode(row[kRowText], tableRow);
    const int32_t child = tvObj_GetFirstChild(object);
    // Row 3 with margin 10 and pitch 106 lands at 10 + 318 + 53 = 381, the middle of its slot.
    if (child > 0) tvPlace_SetY(child, margin + pitch * static_cast<float>(n) + pitch / 2.0f);
    tvObj_Show(object, 1.0f);
  }
}
}  // namespace
}  // namespace dialcodes

void RunDialCodeList() {
  using namespace dialcodes;
  int32_t* w = tvHandler_StateAtLeast(kDialCodeList, kListWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter || (HandlerPhase == kPhaseUpdate && w[kRebuild] != 0)) Build(w);
  // Runs after a rebuild in the same update pass, so the new rows appear at once. After an enter
  // pass the rows are first filled by the next update.
  if (HandlerPhase == kPhaseUpdate) Recycle(w);
}

void ShowDialCode(int32_t textObject, int32_t row) {
  const TelephoneCodeRow* r = tvAchievements.telephoneCodes.Get(row);
  const char* country = r ? tvStr_Text(&r->countryCode) : "";
  const char* phone = r ? tvStr_Text(&r->phone) : "";
  char text[256] = {};
  if (!country[0]) {
    text[0] = 0;
  } else if (!phone[0]) {
    tvStr_Format(std::span<char>(text), "  (%s)", country);
  } else {
    tvStr_Format(std::span<char>(text), "%s (%s)", phone, country);
  }
  tvObj_SetTextCIfChanged(textObject, text);
}

void AnimateWaitingDots(int32_t textObject) {
  using namespace dialcodes;
  int32_t* w = tvHandler_StateAtLeast(kWaitingDots, kDotsWords);
  if (!w) return;
  if (w[kDotsCounter] < 0 || w[kDotsCounter] >= kDotsPeriod) {
    // A restart (or a counter left out of range) begins again without dots.
    const bool restart = w[kDotsCounter] < 0;
    w[kDotsCounter] = 0;
    // -1 fails the range test in the step below, which then gives 0 dots.
    if (restart) w[kDotsCount] = -1;
  }
  if (w[kDotsCounter] == 0) {
    // Steps 0, 1, 2, 3 and back to 0, so a full cycle takes 4 * 16 = 64 calls. The range test also
    // keeps the index inside kFormats.
    w[kDotsCount] = w[kDotsCount] >= 0 && w[kDotsCount] < 3 ? w[kDotsCount] + 1 : 0;
    static constexpr const char* kFormats[] = {"%s", "%s.", "%s..", "%s..."};
    char text[256] = {};
    tvStr_Format(std::span<char>(text), kFormats[w[kDotsCount]], tvGameText(kDotsText));
    tvObj_SetTextCIfChanged(textObject, text);
  }
  w[kDotsCounter] = (w[kDotsCounter] + 1) % kDotsPeriod;
}

void RestartWaitingDots() { stateblock::SetWord(dialcodes::kWaitingDots, dialcodes::kDotsCounter, -1); }
