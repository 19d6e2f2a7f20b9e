#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "guiwriter/guiwriter.h"

// A mini GUI for element blocks: the objects every element handler leans on (root state,
// animation curve 36, the look prototypes 90-237, the behaviour and click-sound script
// objects), plus the buttons and elements a test describes as rows, each at its own id.
namespace blockfix {

constexpr int32_t kRootState = 1;  // stand-in root state: word 1 is the frame time
constexpr int32_t kCurve = 36;     // 0 -> 1 over times 0..1, easing out, ending exactly at 1
constexpr int32_t kFirstPrototype = 90, kLastPrototype = 237;
constexpr int32_t kFirstTextPrototype = 208;  // 90..207 are image elements, 208..237 texts
constexpr int32_t kFirstScript = 2429, kLastScript = 2453;  // behaviours and click sounds
// Fonts named in the string block; text prototypes 208, 209, 210 use fonts 0, 1, 2.
constexpr int32_t kFontCount = 3;

enum class Role : uint8_t {
  kPlain,    // no script class: a node, a holder, a face
  kButton,   // script class 2: has a button state block
  kElement,  // script class 3: run by its owner button's element list
};

// Placement written into the object's placement fields by type: the rectangle of an
// image or touch area, the text box of a text, the clip of a clip rectangle, the
// position (x, y) of a transform node.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// One object, or `copies` objects at ids id + k * stride. A copy's parent is the parent
// row's copy k when that row is copied with the same count and stride, else the parent
// itself. Anchors are left/top; copy k's placement is moved by k x (shiftX, shiftY).
struct ObjectRow {
  int32_t id = 0;
  uint8_t type = 1;
  int32_t parent = 0;
  Role role = Role::kPlain;
  Rect rect{};
  int32_t copies = 1;
  int32_t stride = 0;
  bool hidden = false;
  float shiftX = 0, shiftY = 0;
  int16_t classCode = 0;  // non-zero: the object's class code (ancestor lookups by class)
};

// Every id the rows place, copies included, in id order.
std::vector<int32_t> ExpandIds(std::span<const ObjectRow> rows);

// Writes the mini GUI with the rows' objects; the ids between them are hidden script
// objects. Throws std::invalid_argument when rows overlap each other or the fixed ids,
// or cannot be written depth-first (a parent after its child, a subtree interrupted).
// objectCount: at least this many objects (the scripts make it at least 2454).
guiwriter::Definition Write(std::span<const ObjectRow> rows, int32_t objectCount = 0);

// The top buttons among the rows: buttons with no button above them.
std::vector<int32_t> TopButtons(std::span<const ObjectRow> rows);

// The distinct look each prototype carries, so a test can tell which one was copied.
uint32_t PrototypeColour(int32_t prototype, int32_t corner);   // image colour words (+108, +116, +120, +124)
float PrototypeStyleWord(int32_t prototype, int32_t word);     // image style block (+176, 8 words)
uint32_t PrototypeTextWord(int32_t prototype, int32_t word);   // text style words (+144, +148, +152, +184, +188)
int8_t PrototypeFont(int32_t prototype);                       // -1 but for 208..210
uint32_t PrototypeTextColour(int32_t prototype, int32_t word); // words 0, 1 the pair; 2, 3 the second pair
bool PrototypeHasSecondPair(int32_t prototype);                // even ids among the texts

}  // namespace blockfix
