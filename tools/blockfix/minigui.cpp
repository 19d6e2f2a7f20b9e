/*
 * Builds a GUI definition with an object at every id from 0 up to the count: fixed objects, look
 * prototypes, the rows' objects, and hidden fillers for the rest. MiniExpand turns the rows into a
 * map of single objects by id; Write walks the ids once beside that map, and TopButtons climbs the
 * parents in it. Objects are appended in id order, so a parent needs a lower id than its children
 * and must still be open when they come.
 */
#include "blockfix/minigui.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace blockfix {

namespace {

constexpr uint8_t kMiniNode = 1, kMiniTransform = 2, kMiniImage = 3, kMiniText = 4, kMiniTouch = 5, kMiniClip = 6,
                  kMiniScript = 7, kMiniCurve = 13;
constexpr int32_t kMiniTouchTracker = 2384;  // the tracker's state block needs an object
constexpr uint8_t kMiniButtonClass = 2, kMiniElementClass = 3;

// Record offsets of the looks the prototypes carry.
constexpr uint32_t kMiniColourWords[4] = {108, 116, 120, 124};
constexpr uint32_t kMiniStyleBlock = 176;
constexpr uint32_t kMiniTextWords[5] = {144, 148, 152, 184, 188};
constexpr uint32_t kMiniTextByte = 176, kMiniFont = 68;
constexpr uint32_t kMiniTextColours = 192, kMiniSecondPairFlag = 174;

// Ids no row may take. The touch tracker and the script range have no branch of their own in
// Write: they come out as its hidden fillers, which a row there would displace.
bool MiniFixed(int32_t id) {
  return id == 0 || id == kRootState || id == kCurve || (id >= kFirstPrototype && id <= kLastPrototype) ||
         (id >= kFirstScript && id <= kLastScript) || id == kMiniTouchTracker;
}

struct MiniPlaced {
  uint8_t type;
  int32_t parent;
  Role role;
  Rect rect;
  bool hidden;
  int16_t classCode;
};

void MiniPlace(guiwriter::Definition& d, int32_t id, const Rect& r, uint8_t type) {
  switch (type) {
    case kMiniImage:
    case kMiniTouch:
      d.Set(id, "x", r.x), d.Set(id, "y", r.y), d.Set(id, "width", r.w), d.Set(id, "height", r.h);
      d.Put8(id, 84, 0), d.Put8(id, 85, 0);
      break;
    case kMiniText:
      // Reads the rectangle in its field order x, y, w, h, so reordering Rect would change the
      // text box.
      for (uint32_t k = 0; k < 4; ++k) d.PutFloat(id, 120 + 4 * k, (&r.x)[k]);
      d.Put8(id, 136, 0), d.Put8(id, 137, 0);
      break;
    case kMiniClip:
      d.Set(id, "x", r.x), d.Set(id, "y", r.y), d.Set(id, "width", r.w), d.Set(id, "height", r.h);
      break;
    case kMiniTransform:
      d.Set(id, "x", r.x), d.Set(id, "y", r.y);
      break;
    default:
      break;
  }
}

// Add appends without being told an id, so id must equal the number of objects written so far;
// Write's walk in id order keeps that true.
void MiniPrototype(guiwriter::Definition& d, int32_t id) {
  bool text = id >= kFirstTextPrototype;
  d.Add(text ? kMiniText : kMiniImage, 0);
  d.SetVisible(id, false);
  if (!text) {
    for (int32_t c = 0; c < 4; ++c) d.Put32(id, kMiniColourWords[c], static_cast<int32_t>(PrototypeColour(id, c)));
    for (int32_t w = 0; w < 8; ++w) d.PutFloat(id, kMiniStyleBlock + 4 * static_cast<uint32_t>(w), PrototypeStyleWord(id, w));
    return;
  }
  d.Put8(id, kMiniFont, static_cast<uint8_t>(PrototypeFont(id)));
  for (int32_t w = 0; w < 5; ++w) d.Put32(id, kMiniTextWords[w], static_cast<int32_t>(PrototypeTextWord(id, w)));
  d.Put8(id, kMiniTextByte, static_cast<uint8_t>(id & 0xFF));
  d.Put8(id, kMiniSecondPairFlag, PrototypeHasSecondPair(id) ? 1 : 0);
  // Words 2 and 3 are the second pair: 208 gets all four words, 209 only the first two.
  for (int32_t w = 0; w < 4; ++w)
    if (w < 2 || PrototypeHasSecondPair(id))
      d.Put32(id, kMiniTextColours + 4 * static_cast<uint32_t>(w), static_cast<int32_t>(PrototypeTextColour(id, w)));
}

}  // namespace

// The prototype sits above the low byte and the corner, counted from 1, in it: prototype 90,
// corner 0 gives 0xFF005A01.
uint32_t PrototypeColour(int32_t prototype, int32_t corner) {
  return 0xFF000000u | (static_cast<uint32_t>(prototype) << 8) | static_cast<uint32_t>(corner + 1);
}
// Eighths are exact in a float, so a test can compare for equality: prototype 90, word 3 is
// 90.375. Eight words reach .875 at most and never run into the next prototype's values.
float PrototypeStyleWord(int32_t prototype, int32_t word) {
  return static_cast<float>(prototype) + 0.125f * static_cast<float>(word);
}
uint32_t PrototypeTextWord(int32_t prototype, int32_t word) {
  return (static_cast<uint32_t>(prototype) << 8) | static_cast<uint32_t>(word + 1);
}
int8_t PrototypeFont(int32_t prototype) {
  return prototype >= 208 && prototype < 208 + kFontCount ? static_cast<int8_t>(prototype - 208) : int8_t{-1};
}
// The low byte starts at 0x10, clear of the 1 to 4 that image corners use: prototype 208, word 2
// gives 0xFF00D012.
uint32_t PrototypeTextColour(int32_t prototype, int32_t word) {
  return 0xFF000000u | (static_cast<uint32_t>(prototype) << 8) | static_cast<uint32_t>(0x10 + word);
}
bool PrototypeHasSecondPair(int32_t prototype) { return prototype % 2 == 0; }

// An id placed twice is listed twice here; MiniExpand is what rejects it.
std::vector<int32_t> ExpandIds(std::span<const ObjectRow> rows) {
  std::vector<int32_t> ids;
  for (const ObjectRow& r : rows)
    for (int32_t k = 0; k < std::max(r.copies, 1); ++k) ids.push_back(r.id + k * r.stride);
  std::sort(ids.begin(), ids.end());
  return ids;
}

namespace {

// Every row object by id, with its copy's parent resolved.
std::map<int32_t, MiniPlaced> MiniExpand(std::span<const ObjectRow> rows) {
  std::map<int32_t, const ObjectRow*> byFirst;
  for (const ObjectRow& r : rows) byFirst[r.id] = &r;
  std::map<int32_t, MiniPlaced> out;
  for (const ObjectRow& r : rows) {
    int32_t copies = std::max(r.copies, 1);
    // With a zero stride all copies would land on one id.
    if (copies > 1 && r.stride <= 0) throw std::invalid_argument("row " + std::to_string(r.id) + ": copies need a stride");
    auto parentRow = byFirst.find(r.parent);
    // Copies pair up only when count and stride both match. With parent row 100 and child row 103,
    // each 3 copies at stride 10, copy 2 of the child is 123 under 120; otherwise every copy hangs
    // under r.parent itself.
    bool follows = copies > 1 && parentRow != byFirst.end() && parentRow->second->copies == copies &&
                   parentRow->second->stride == r.stride;
    for (int32_t k = 0; k < copies; ++k) {
      int32_t id = r.id + k * r.stride;
      if (id <= 0 || MiniFixed(id)) throw std::invalid_argument("row object " + std::to_string(id) + " takes a fixed id");
      int32_t parent = follows ? r.parent + k * r.stride : r.parent;
      Rect at = r.rect;
      at.x += r.shiftX * static_cast<float>(k);
      at.y += r.shiftY * static_cast<float>(k);
      // emplace keeps the first entry and reports the clash, so overlapping rows throw instead of
      // one replacing the other.
      if (!out.emplace(id, MiniPlaced{r.type, parent, r.role, at, r.hidden, r.classCode}).second)
        throw std::invalid_argument("object " + std::to_string(id) + " placed twice");
    }
  }
  return out;
}

}  // namespace

guiwriter::Definition Write(std::span<const ObjectRow> rows, int32_t objectCount) {
  std::map<int32_t, MiniPlaced> placed = MiniExpand(rows);
  int32_t count = std::max(objectCount, kLastScript + 1);
  if (!placed.empty()) count = std::max(count, placed.rbegin()->first + 1);

  guiwriter::Definition d;
  for (int32_t f = 0; f < kFontCount; ++f) d.AddFont("fnt/proto" + std::to_string(f) + ".t3t");
  std::vector<int32_t> parentOf;  // to pick a filler's parent on the open path
  // An object is open while it is the last one added or an ancestor of it. Once something is added
  // beside a subtree, nothing more can go into that subtree.
  auto onPath = [&parentOf](int32_t ancestor) {
    for (int32_t at = static_cast<int32_t>(parentOf.size()) - 1; at >= 0; at = parentOf[static_cast<size_t>(at)])
      if (at == ancestor) return true;
    return false;
  };
  // The map is in id order, so one forward cursor serves the whole walk.
  auto next = placed.begin();
  for (int32_t id = 0; id < count; ++id) {
    while (next != placed.end() && next->first < id) ++next;
    if (id == 0) {
      d.Add(kMiniNode, -1);
    } else if (id == kRootState) {
      d.Add(kMiniScript, 0);
    } else if (id == kCurve) {
      d.Add(kMiniCurve, 0);
      // Five samples 0.25 apart span times 0 to 1, with 0.75 at time 0.5; changing the number of
      // samples means changing the step too.
      d.SetCurve(id, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}, {});
      d.PutFloat(id, 72, 0.25f);  // step between samples
    } else if (id >= kFirstPrototype && id <= kLastPrototype) {
      MiniPrototype(d, id);
    } else if (next != placed.end() && next->first == id) {
      const MiniPlaced& p = next->second;
      if (p.parent < 0 || p.parent >= id || !onPath(p.parent))
        throw std::invalid_argument("object " + std::to_string(id) + ": parent " + std::to_string(p.parent) +
                                    " is not open above it (rows must make a depth-first tree)");
      d.Add(p.type, p.parent);
      if (p.role != Role::kPlain)
        d.SetScriptClass(id, p.role == Role::kButton ? kMiniButtonClass : kMiniElementClass);
      MiniPlace(d, id, p.rect, p.type);
      if (p.hidden) d.SetVisible(id, false);
      if (p.classCode != 0) d.SetClassCode(id, p.classCode);
    } else {
      // Filler: under the next row object's parent while that is open, so the row still fits.
      int32_t parent = 0;
      // With a node at 3000 and its child at 3005, the fillers 3001 to 3004 go under 3000. Under
      // the root they would close 3000, and 3005 would then throw.
      if (next != placed.end() && next->second.parent < id && next->second.parent >= 0 && onPath(next->second.parent))
        parent = next->second.parent;
      d.Add(kMiniScript, parent);
      d.SetVisible(id, false);
    }
    // One entry per id, since onPath uses ids as indices; the root's -1 ends its climb.
    parentOf.push_back(id == 0 ? -1 : d.Get32(id, 44));
  }
  return d;
}

std::vector<int32_t> TopButtons(std::span<const ObjectRow> rows) {
  std::map<int32_t, MiniPlaced> placed = MiniExpand(rows);
  std::vector<int32_t> tops;
  for (const auto& [id, p] : placed) {
    if (p.role != Role::kButton) continue;
    bool nested = false;
    // The climb passes through plain nodes, so a button under a node under a button is still
    // nested. It stops at the first parent that no row places, such as the root.
    for (int32_t up = p.parent; up > 0 && !nested;) {
      auto it = placed.find(up);
      if (it == placed.end()) break;
      nested = it->second.role == Role::kButton;
      up = it->second.parent;
    }
    if (!nested) tops.push_back(id);
  }
  return tops;
}

}  // namespace blockfix
