#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"
#include "gui/gui.h"

// Element-handler templates: every generated element handler is one of the HandlerFns
// below over a constexpr parameter record, and a screen block is a table of rows that
// tvTpl_BuildDecls turns into HandlerDecls (function, record, state block, defaults).
// Handlers act on tvHandler_CurrentId (an instance acts on itself) and bracket their
// body with enter and leave on every path. A reference, owner or ancestor that names no
// object or no state block skips the step that needs it and touches nothing: GUI
// definitions come in update packs.

// ---- References -------------------------------------------------------------------
enum class TplRef : uint8_t {
  kNone,
  kSelf,
  kOwner,                  // ElementOwner
  kParent,
  kGrandparent,
  kGreatGrandparent,
  kGreatGreatGrandparent,
  kSelfMinus2,             // the object two ids before (mask links)
  kPrevSiblingFirstChild,  // first child of the previous sibling
  kFixed,                  // the object `id`
  kAncestorLike,           // self or its nearest ancestor of object `id`'s class
};
struct TplTarget {
  TplRef ref = TplRef::kNone;
  int32_t id = 0;
  bool operator==(const TplTarget&) const = default;
};
// The object the target names now, -1 when it names none.
int32_t tvTpl_Resolve(TplTarget target, int32_t self);
// Another object's state block when it has at least `words` words, else null.
int32_t* tvTpl_WordsOfInstance(int32_t id, uint32_t words);
inline int32_t* tvTpl_Words(int32_t id, uint32_t words) {
  if (id >= kHandlerSlots) return tvTpl_WordsOfInstance(id, words);
  if (!tvGui_Object(id) || tvHandler_StateWords(id) < words) return nullptr;
  return tvStateTable->blocks[id];
}

// ---- Gates -------------------------------------------------------------------------
enum class TplGate : uint8_t {
  kStandard,     // owner word 28 or 10, or own word 2
  kOwner,        // owner word 28 or 10
  kNewOwner,     // owner word 10 itself
  kNewOrShown,   // owner word 10 or own word 2: a refit that ignores the owner's moves
  kAncestor,     // word 7 of the block whose id own word 3 holds (found at initialise)
  kRefStandard,  // a fixed reference's words 28 or 10 stand in for the owner's, or own word 2
  kAlways,
};

// The enabled value, -1 when a block that the gate reads is missing.
inline int32_t tvTpl_Gate(TplGate gate, const int32_t* own, int32_t owner, int32_t reference) {
  switch (gate) {
    case TplGate::kAlways: return 1;
    case TplGate::kAncestor: {
      const int32_t* a = own ? tvTpl_Words(own[3], 8) : nullptr;
      return a ? a[7] : -1;
    }
    case TplGate::kNewOwner: {
      const int32_t* o = tvTpl_Words(owner, 11);
      return o ? o[10] : -1;
    }
    case TplGate::kNewOrShown: {
      const int32_t* o = tvTpl_Words(owner, 11);
      if (!o) return -1;
      return o[10] != 0 || (own && own[2] != 0) ? 1 : 0;
    }
    case TplGate::kOwner:
    case TplGate::kStandard:
    case TplGate::kRefStandard: {
      const int32_t* o = tvTpl_Words(gate == TplGate::kRefStandard ? reference : owner, 29);
      if (!o) return -1;
      if (o[28] != 0 || o[10] != 0) return 1;
      return gate != TplGate::kOwner && own && own[2] != 0 ? 1 : 0;
    }
  }
  return -1;
}

// ---- The layout step -----------------------------------------------------------------
enum class TplFit : uint8_t { kNone, kRect, kRectB, kTextBox, kClip };
enum class TplHeight : uint8_t {
  kFixed,            // dh as given
  kHalfReference,    // dh + reference rectangle height x -0.5, truncated toward zero
  kHalfOwner,        // dh + owner word 24 x -0.5, truncated toward zero
  kOwnerDifference,  // dh - owner word 24 (whole numbers)
};
enum class TplPass : uint8_t { kUpdate, kEveryPass };  // kEveryPass: every event but -1
struct TplLayout {
  TplFit fit = TplFit::kNone;
  TplTarget ref{};
  int16_t dx = 0, dy = 0, dw = 0, dh = 0;
  TplHeight height = TplHeight::kFixed;
  TplGate gate = TplGate::kStandard;
  TplPass pass = TplPass::kUpdate;
  bool operator==(const TplLayout&) const = default;
};
// dh of a derived height: k + h x -0.5 in single precision, truncated toward zero.
int32_t tvTpl_HalfHeight(int32_t k, float h);
// Resolves, derives dh, gates and fits; a missing reference or owner block skips it.
void tvTpl_LayoutStep(const TplLayout& layout, int32_t self, const int32_t* own);

// ---- Layout and style: one function ------------------------------------------------
enum class TplShow : uint8_t {
  kNone,
  kOwnerSelected,    // shown while owner word 5 is non-zero
  kOwnerUnselected,  // shown while owner word 5 is 0
  kOwnerNotPressed,  // shown while owner word 4 is 0
};
enum class TplTextSelection : uint8_t {
  kNone,
  kColours,        // 224 / 225 on a selection change or a new owner
  kColoursScaled,  // and text scale 0.7 / 0.45, own word 3 the unselected colour
  kColoursStored,  // own word 3 = 220 / 221, then copied from own word 3
};
struct TplLook {
  int16_t imageColours = -1;  // prototypes; -1 none
  int16_t imageStyle = -1;
  int16_t textStyle = -1;
  int16_t textColours = -1;
  bool textEveryUpdate = false;     // the text copies on every update pass instead of at -1
  bool coloursFromOwnWord3 = false; // image colours from the prototype id in own word 3
  TplTarget mask{};                 // tvObj_SetMaskObject at -1
  int8_t maskMode = 0;              // 1: tvObj_SetMaskMode(self, 1) after the link
  TplTarget imageSource{};          // tvObj_SetImageSource at -1 (the target itself)
  int32_t imageSourceHolder = 0;    // model N: the source is word 5 of the ancestor like N
  int32_t ancestorGateModel = 0;    // model N: own word 3 = the ancestor like N
  bool countCreated = false;        // CountElementCreated at -1
  bool markChangedWhenShown = false;
  bool operator==(const TplLook&) const = default;
};
struct TplElement {
  TplLook look{};
  TplLayout layout{};
  TplShow show = TplShow::kNone;
  bool showBeforeFit = false;
  TplTextSelection textSelection = TplTextSelection::kNone;
  int16_t selectedFrame[2] = {0, 0};  // colours by selection: own word 3 = [0] selected, [1] not
  float heightWhenShown = 0;          // after the fit, while own word 2: rectangle height
  bool operator==(const TplElement&) const = default;
};
void tvTpl_Element(int32_t id, const void* params);
// The dispatcher installs this form of it for records that only lay out on their passes.
void tvTpl_ElementLayout(int32_t id, const void* params);
void tvTpl_ElementStandardFit(int32_t id, const void* params);  // and fit on update, standard gate
bool tvTpl_ElementLayoutOnly(const TplElement& e);
// The element-creation count (word 0 of 38240's block), raised by countCreated elements
// at initialise and by the generated handlers that count themselves. Nothing reads it.
constexpr int32_t kCountElementCreatedId = 38240;
void CountElementCreated();
const HandlerDecl* CountElementCreated_Decls(int32_t* count);

// Badge sizers: size only, or place at (owner width / 2, -owner height) then size.
struct TplSizer {
  bool place = false;
  bool operator==(const TplSizer&) const = default;
};
void tvTpl_Sizer(int32_t id, const void* params);

// ---- Buttons ------------------------------------------------------------------------
// kRow: a card or row that grows while selected on a window clock (words 66-74 the
// TimeWindow, 75 the clock, 76 the duration, 77 the target), jumping to its state when
// marked changed; the block has 78 words.
enum class TplGrow : uint8_t { kNone, kAnimate, kSnapWhenNew, kRow };
struct TplButton {
  int32_t behaviour = 2429;
  int32_t clickSound = -1;  // stored in word 65; the click-sound controllers play it
  TplGrow grow = TplGrow::kNone;
  bool growWhileSelectedOnly = false;
  int32_t curve = 36;
  float closedHeight = 0, openHeight = 0;
  bool debugOnly = false;  // outside debug-option builds the button hides itself and runs nothing
  float growTime = 0.375f;  // kRow: seconds from closed to open
  float closedWidth = 0, openWidth = 0;  // kAnimate: the width grows with the height when set
  bool operator==(const TplButton&) const = default;
};
constexpr uint16_t kTplRowButtonWords = 78;
void tvTpl_Button(int32_t id, const void* params);

enum class TplPressKind : uint8_t { kFace, kFaceGlow, kSpringScale, kSpringY };
struct TplPress {
  TplPressKind kind = TplPressKind::kFace;
  float rest = 1.0f, pressed = 1.1f;
  bool dimmed = false;  // first child's layer 0 alpha 128 while owner word 3
  bool operator==(const TplPress&) const = default;
};
void tvTpl_Press(int32_t id, const void* params);

// ---- Animation ----------------------------------------------------------------------
enum class TplTweenKind : uint8_t {
  kSlide,        // y Lerp(curve, from, to) over the duration, hidden at progress 0
  kScale,        // scale = curve value, window (start, 0.25)
  kFadePressed,  // first colour alpha = progress, trigger owner word 4
  kFadePressedOrSelected,
};
enum class TplTweenSource : uint8_t { kOwner, kRow, kReference };
struct TplTween {
  TplTweenKind kind = TplTweenKind::kSlide;
  TplTweenSource source = TplTweenSource::kOwner;
  int32_t curve = 36;
  float from = -80, to = -130;
  float windowStart = 0;
  int32_t rowModel = 1383;  // kRow: own word 16 = the ancestor like this at -1
  bool fitToOwner = false;  // the fades: -1, -1, 2, 2 to the owner, owner gate
  bool operator==(const TplTween&) const = default;
};
void tvTpl_Tween(int32_t id, const void* params);

enum class TplValueKind : uint8_t {
  kProgressFill,
  kSegmentBar,
  kRandomBursts,
  kCentreTwoRows,
  kKeepAboveKeyboard,
  kGapOffset,     // while own word 2: y = half the two-row gap
  kHalfScreenY,   // while own word 2: y = LayoutHeightValue x 0.5
};
struct TplValue {
  TplValueKind kind = TplValueKind::kProgressFill;
  bool operator==(const TplValue&) const = default;
};
void tvTpl_Value(int32_t id, const void* params);

enum class TplScrollKind : uint8_t { kKineticX, kKineticXInitOnly, kKineticYInitOnly, kKineticY, kPanZoom, kSwitchKnob };
struct TplScroll {
  TplScrollKind kind = TplScrollKind::kPanZoom;
  bool horizontal = false;  // pan-zoom axis
  float extent = 2000.0f;   // content length along the axis (pan-zoom, vertical kinetic)
  float knobWidth = 150.0f; // switch knob
  // kKineticX as a pager: before every pass but -1 the content width is `extent`, the page
  // width pageWidth, and the children of this fixed page strip stand pageWidth apart.
  int32_t pageStrip = 0;
  float pageWidth = 0;
  bool operator==(const TplScroll&) const = default;
};
void tvTpl_Scroll(int32_t id, const void* params);

// Clocks, followers and small layouts.
enum class TplMotionKind : uint8_t {
  kSpinner,          // rotation z = the phase in clockObject's word clockWord x factor (360 or -360)
  kShineSweep,       // texture top/bottom slide by min(frac(T x factor) x 8, 1), T the clock word
  kCycleScroll,      // texture top = clock / period, own clock (word 3)
  kCycleSweep,       // texture top = window(start, length) progress over own clock of period
  kLoopSlideY,       // y Lerp(progress, 1024, -1024), window (start, 1.5) in a 16 s cycle
  kSpringSlideY,     // spring toward -owner height / 2, once per engine step
  kCentreOnParent,   // y = parent text box y + height / 2
  kCentreOnNext,     // the same on the next sibling
  kFollowX,          // x = object target's x
  kHeaderStack,      // at -1: first child over the second, top at offset
  kHeaderStackPlain,
};
struct TplMotion {
  TplMotionKind kind = TplMotionKind::kSpinner;
  int32_t clockObject = 0, clockWord = 0;  // a float word of another state block
  float factor = 1.0f;
  float start = 0, length = 0, period = 0;
  int32_t target = 0;     // kFollowX: the followed object; the sweeps: a fixed mask (0: grandparent)
  float offset = 60.0f;   // kHeaderStack
  bool operator==(const TplMotion&) const = default;
};
void tvTpl_Motion(int32_t id, const void* params);

// ---- Tables -------------------------------------------------------------------------
enum class TplKind : uint8_t {
  kElement, kSizer, kButton, kPress, kTween, kValue, kScroll, kMotion, kPlain,
};
// A default of a row: word = value, or own id + value when relative (part ids).
struct TplDefault {
  int16_t word;
  bool relative;
  int32_t value;
};
struct TplRow {
  int32_t offset;           // id within each copy of the group (the id itself without a group)
  TplKind kind;
  const void* params;       // the template's record; kPlain: params of fn
  uint16_t stateWords;
  const TplDefault* defaults = nullptr;
  int32_t defaultCount = 0;
  HandlerFn fn = nullptr;   // kPlain: a handler told in full by its block
  uint16_t minWords = 0;    // kPlain: the words fn needs; a smaller block is refused
};
// A copy group: ids base + k x stride (k < count), or the listed bases; each row is
// installed at every base + row offset.
struct TplGroup {
  int32_t base = 0, stride = 0, count = 1;
  const int32_t* bases = nullptr;
  int32_t baseCount = 0;
};
struct TplTable {
  const char* name;
  TplGroup group;
  const TplRow* rows;
  int32_t rowCount;
};
// A row list's length as a table keeps it.
template <size_t N>
constexpr int32_t tvTpl_Count(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}
// Appends the table's HandlerDecls. A table with an id twice (in itself or in out),
// an id outside the slots or a block too small for its template is refused whole with
// one log line, and false is returned.
bool tvTpl_BuildDecls(const TplTable& table, std::vector<HandlerDecl>& out);
// A screen block: its tables over the object ids first..last.
struct TplBlock {
  const char* name;
  int32_t first, last;
  std::span<const TplTable> (*tables)();
};
// Appends every table of the blocks; a table the dispatcher refuses is left out (with its
// log line) and the others install. Returns the number of tables refused.
int32_t tvTpl_BuildBlocks(std::span<const TplBlock> blocks, std::vector<HandlerDecl>& out);
// The words a template's state block needs at least.
uint16_t tvTpl_MinStateWords(TplKind kind, const void* params);
// The template's HandlerFn for a record.
HandlerFn tvTpl_Function(TplKind kind, const void* params);

// ---- Names ------------------------------------------------------------------------
// Each block's template name and variant -> the library template and its options.
struct TplName {
  int16_t family;       // the block family citing it: 151, 152, 171, 191, 201, 221, 231
  const char* name;     // as the blocks cite it
  const char* variant;  // "" for the plain form
  TplKind kind;
  const char* options;  // how the library expresses it
};
const TplName* tvTpl_Names(int32_t* count);
// The entry of a family's cited name and variant ("" finds the first form); null if none.
const TplName* tvTpl_FindName(int32_t family, const char* name, const char* variant);
