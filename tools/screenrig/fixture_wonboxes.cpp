// The won boxes' objects: the row 7401 with its four slots (roots 7402 + 47k, whose blocks
// the game's home-layer table fills with their part ids), the unlock marker 7590 with its
// ring mesh 7595 and texts, and the twins under 7721, each with a flying icon and an
// emitter.
#include "screenrig/homefixture.h"

#include <vector>

namespace screenrig {
// Named: the rig's files are built as one unit beside the other areas' fixtures.
namespace wonboxfix {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr int32_t kRow = 7401, kSlotBase = 7402, kSlotStride = 47, kSlots = 4;
constexpr int32_t kMarker = 7590, kTwinParent = 7721, kTwinBase = 7722, kTwinStride = 4;

// One slot by offset from its root: type and parent offset (-1: the row). The parts the
// slot's block names: 2 button; 6 box parts; 7, 11, 15 the three frames; 10 empty label;
// 12 unlocking part; 17 name; 18 tour; 19 landed part; 20 ready part; 21 bounce node; 22
// icon; 24 second box part; 26, 31, 39 the three plates; 38 price; 42 ready text; 44 the
// locked hint (its first grandchild 46 the text).
struct SlotPart {
  int32_t offset;
  uint8_t type;
  int32_t parent;
};
constexpr SlotPart kSlotParts[] = {
    {0, 1, -1},  {1, 2, 0},   {2, 5, 1},   {3, 2, 2},   {4, 1, 3},   {5, 1, 3},   {6, 1, 3},   {7, 3, 6},
    {8, 1, 7},   {9, 1, 7},   {10, 4, 7},  {11, 3, 6},  {12, 1, 11}, {13, 1, 12}, {14, 1, 12}, {15, 3, 6},
    {16, 1, 15}, {17, 4, 3},  {18, 4, 3},  {19, 1, 3},  {20, 1, 3},  {21, 2, 3},  {22, 3, 21}, {23, 1, 3},
    {24, 1, 3},  {25, 1, 3},  {26, 3, 25}, {27, 1, 26}, {28, 1, 26}, {29, 1, 26}, {30, 1, 26}, {31, 3, 25},
    {32, 1, 31}, {33, 1, 31}, {34, 1, 31}, {35, 1, 31}, {36, 1, 31}, {37, 1, 31}, {38, 4, 31}, {39, 3, 25},
    {40, 1, 39}, {41, 1, 39}, {42, 4, 39}, {43, 1, 3},  {44, 2, 3},  {45, 1, 44}, {46, 4, 45},
};
static_assert(std::size(kSlotParts) == kSlotStride);

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  rows.push_back({.id = kRow, .type = 1, .parent = 0, .role = Role::kButton});
  for (const SlotPart& p : kSlotParts)
    rows.push_back({.id = kSlotBase + p.offset,
                    .type = p.type,
                    .parent = p.parent < 0 ? kRow : kSlotBase + p.parent,
                    .role = p.offset == 2 ? Role::kButton : Role::kPlain,
                    .rect = {0, 0, 100, 100},
                    .copies = kSlots,
                    .stride = kSlotStride});
  // The marker: a ring mesh between a first and a last text.
  rows.push_back({.id = kMarker, .type = 2, .parent = 0});
  rows.push_back({.id = 7591, .type = 1, .parent = kMarker});
  rows.push_back({.id = 7592, .type = 4, .parent = 7591});
  rows.push_back({.id = 7593, .type = 1, .parent = kMarker});
  rows.push_back({.id = 7594, .type = 2, .parent = 7593});
  rows.push_back({.id = 7595, .type = 11, .parent = 7594});
  rows.push_back({.id = 7596, .type = 1, .parent = kMarker});
  rows.push_back({.id = 7597, .type = 4, .parent = 7596});
  // The twins: a flying icon (a node holding the image) and an emitter.
  rows.push_back({.id = kTwinParent, .type = 1, .parent = 0});
  rows.push_back({.id = kTwinBase, .type = 1, .parent = kTwinParent, .copies = kSlots, .stride = kTwinStride});
  rows.push_back({.id = kTwinBase + 1, .type = 2, .parent = kTwinBase, .copies = kSlots, .stride = kTwinStride});
  rows.push_back({.id = kTwinBase + 2, .type = 3, .parent = kTwinBase + 1, .copies = kSlots, .stride = kTwinStride});
  rows.push_back({.id = kTwinBase + 3, .type = 10, .parent = kTwinBase, .copies = kSlots, .stride = kTwinStride});
  return rows;
}

constexpr const char* kTextures[] = {"tex/cache/icons/boxes/chestWood.tga", "tex/rig/boxes/chestGold.tga"};
}  // namespace wonboxfix

std::span<const blockfix::ObjectRow> Fixture_WonBoxes() {
  static const std::vector<blockfix::ObjectRow> rows = wonboxfix::Rows();
  return rows;
}

std::span<const char* const> Fixture_WonBoxTextures() { return wonboxfix::kTextures; }
}  // namespace screenrig
