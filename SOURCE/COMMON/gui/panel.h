#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"
#include "gui/ids.h"
#include "gui/state.h"

// The child-panel family: every menu panel (a kind-2 state under the screen host 1112 or
// the pop-up layer 1732) opens, closes and dims the same way, so one handler runs them all
// over a constant row per panel. A panel that does something of its own carries a hook,
// a plain function called in the same pass. Rows become HandlerDecls through
// tvPanel_BuildDecls, as the element templates' tables do.

// What the opening window moves.
enum class PanelMotion : uint8_t {
  kNone,
  kScale,   // x and y scale of each object := curve at the progress (z 1)
  kSlideY,  // y of each object := Lerp(curve, from + fromScreen x canvas height, to)
};
// Where the cover window's grey goes: layer 0 of the target, or layer 0 of its first child.
enum class PanelDim : uint8_t { kNone, kLayer0, kFirstChild };
// Which change signs a count takes.
enum PanelChanges : uint8_t { kPanelHidden = 1, kPanelCovered = 2, kPanelHiddenCovered = 3 };

// A count that follows the panel: word `word` of the block of `id` takes the chosen change
// signs, so that it returns to where it was when the panel exits. Word 2 of a button is
// its input-block count.
struct PanelCount {
  int32_t id;
  int16_t word;
  uint8_t changes;
};
constexpr int16_t kButtonBlockWord = 2;

constexpr int32_t kPanelMaxObjects = 8;
constexpr int32_t kPanelMaxCounts = 5;
constexpr int32_t kPanelCurveScale = 36;
constexpr int32_t kPanelCurveFade = 43;

// Words of a panel's block after its ChildTransition (10-25).
enum PanelWord : int32_t {
  kPanelOpenWindow = 26,   // TimeWindow over the position
  kPanelCoverWindow = 35,  // TimeWindow over the cover time
  kPanelWords = 44,
  kPanelScreenSize = 44,   // ScreenSizeRecord of the panels that lay out by the screen
  kPanelWordsWithLayout = 47,
};

struct PanelRow;
// A panel's own step: called in every pass but create, after the enter settings and, on
// update, after both windows (their changed words say what moved), before the counts.
using PanelHook = void (*)(const PanelRow& row, int32_t* block, int32_t phase);
// An opening that waits for something: while it answers true and the open window has not
// started, the window is not updated (the panel keeps its start scale).
using PanelWait = bool (*)();

struct PanelRow {
  int32_t id;
  int32_t host;  // 1112 or 1732
  float openDuration;
  float coverDuration;
  PanelMotion motion;
  int32_t curve;  // 36 or 43
  int32_t objects[kPanelMaxObjects];  // moved by the motion; 0 ends the list
  float slideFrom, slideFromScreen, slideTo;
  PanelDim dim;
  int32_t dimTarget;
  PanelCount counts[kPanelMaxCounts];  // id 0 ends the list
  int32_t showOnEnter;  // an object shown on enter, 0 none
  int32_t hideOnExit;   // an object hidden on exit, 0 none
  PanelHook hook;
  uint16_t stateWords;  // kPanelWords, or more for a hook's own words
  PanelWait openWait = nullptr;
  // The enter pass starts the opening from closed (open/close state 1, clock 0) whatever
  // the record kept from the last visit.
  bool openForced = false;
};

// The pop-up layer's usual panel: the body scales open in 0.5 s along the panel curve and
// its cover takes 0.25 s; with dim kLayer0 the body greys while covered; root's button
// refuses input while the panel is hidden or covered.
constexpr PanelRow PopupScalePanel(int32_t id, int32_t body, int32_t root, PanelDim dim = PanelDim::kLayer0,
                                   PanelHook hook = nullptr, uint16_t words = kPanelWords) {
  return {id,  kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {body}, 0, 0, 0, dim,
          dim == PanelDim::kNone ? 0 : body, {{root, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, hook, words};
}

// The family's handler; params is the PanelRow.
void tvPanel_Run(int32_t id, const void* params);
// A panel's ChildTransition, as its block keeps it.
ChildTransition tvPanel_Transition(int32_t panel);
// Appends a declaration per row; a row whose id is outside the slots or already declared,
// or whose block is too small, refuses the whole table (log line) and nothing is added.
bool tvPanel_BuildDecls(const char* name, std::span<const PanelRow> rows, std::vector<HandlerDecl>& out);
