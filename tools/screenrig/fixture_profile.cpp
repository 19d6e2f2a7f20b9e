#include "screenrig/homefixture.h"

// The profile pop-ups' element block: the root and scaled body, the header, the clan row,
// the buttons' column with the achievements badge, the invite action, the leave-match
// panel, the badge list's view, the lower block with the coins and stats rows (the
// tournaments row under its own node) and the account row.
namespace screenrig {
namespace profilefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kRoot = 29031;

constexpr ObjectRow Button(int32_t id, int32_t parent, float x, float y) {
  return {.id = id, .type = kTouch, .parent = parent, .role = Role::kButton, .rect = {x, y, 100, 60}};
}
constexpr ObjectRow T(int32_t id, int32_t parent = kRoot) { return {.id = id, .type = kText, .parent = parent}; }
constexpr ObjectRow I(int32_t id, int32_t parent = kRoot) { return {.id = id, .type = kImage, .parent = parent}; }
constexpr ObjectRow X(int32_t id, int32_t parent = kRoot) { return {.id = id, .type = kXform, .parent = parent}; }

constexpr ObjectRow kRows[] = {
    {.id = kRoot, .type = kXform, .role = Role::kButton},
    X(29032), T(29040), Button(29042, kRoot, 0, 0), I(29050), Button(29056, kRoot, 120, 0), I(29060), T(29061),
    Button(29063, kRoot, 240, 0), X(29066, 29063), T(29067, 29063), T(29069),
    X(29070), Button(29071, 29070, 360, 0), T(29078, 29070), I(29079, 29070),
    X(29083), Button(29084, 29083, 480, 0), T(29091, 29083),
    X(29092), Button(29093, 29092, 600, 0), T(29100, 29092),
    // The badge list's view: the size button, the scroll view under its stretch parent, the
    // rows' parent and the scroll hint.
    {.id = 29103, .type = kTouch, .parent = kRoot, .role = Role::kButton, .rect = {0, 0, 400, 300}},
    X(29106), X(29107, 29106), {.id = 29108, .type = kPlain, .parent = 29107, .role = Role::kButton},
    {.id = 29110, .type = kImage, .parent = kRoot, .rect = {0, 0, 100, 100}},
    I(29112), I(29115), T(29116),
    X(29120), I(29123, 29120), {.id = 29125, .parent = 29120}, {.id = 29126, .parent = 29120},
    T(29148, 29120), T(29149, 29120),
    T(29151, 29120), T(29152, 29120), T(29154, 29120), T(29155, 29120), T(29157, 29120), T(29158, 29120),
    T(29160, 29120), T(29161, 29120), T(29163, 29120), T(29164, 29120), T(29166, 29120), T(29167, 29120),
    T(29169, 29120), T(29170, 29120), T(29172, 29120), T(29173, 29120), T(29175, 29120), T(29176, 29120),
    T(29178, 29120), T(29179, 29120), T(29181, 29120), T(29182, 29120),
    X(29183, 29120), T(29184, 29183), T(29185, 29183),
    {.id = 29186, .parent = 29120}, I(29189, 29120), T(29190, 29120), Button(29192, 29120, 720, 0), T(29199, 29120),
};
// The buttons' state blocks.
constexpr int32_t kBlockIds[] = {kRoot, 29042, 29056, 29063, 29071, 29084, 29093, 29192};
}  // namespace profilefix

std::span<const blockfix::ObjectRow> Fixture_Profile() { return profilefix::kRows; }
std::span<const int32_t> Fixture_ProfileBlocks() { return profilefix::kBlockIds; }
}  // namespace screenrig
