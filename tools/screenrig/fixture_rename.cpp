/*
 * Supplies two constant tables through two functions: the objects of the rename frame and the ids
 * of the state blocks that go with them. Both tables are fixed at compile time, so the spans stay
 * valid for the whole program and no call order matters. The tables share ids, so a changed id has
 * to be changed in both.
 */
#include "screenrig/homefixture.h"

// The rename chain's frame: its root and scaled body, the moved elements, the texts, the
// name field and box, the OK, cancel and help buttons; and the own profile's name text.
namespace screenrig {
namespace renamefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kText = 4, kTouch = 5;
// Parent of each object in the table except the root, this body itself and the name text 35369,
// which sits under 35368.
constexpr int32_t kBody = 35311;

constexpr ObjectRow kRows[] = {
    {.id = 35309, .type = kPlain, .role = Role::kButton},
    {.id = kBody, .type = kXform, .parent = 35309},
    {.id = 35321, .type = kXform, .parent = kBody},
    {.id = 35323, .type = kXform, .parent = kBody},
    {.id = 35324, .type = kText, .parent = kBody},
    {.id = 35325, .type = kXform, .parent = kBody},
    {.id = 35326, .type = kText, .parent = kBody},
    {.id = 35327, .type = kXform, .parent = kBody},
    {.id = 35328, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {0, 0, 660, 90}},
    {.id = 35331, .type = kText, .parent = kBody},
    {.id = 35333, .type = kText, .parent = kBody},
    {.id = 35334, .type = kXform, .parent = kBody},
    {.id = 35335, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {300, -200, 80, 80}},
    {.id = 35341, .type = kText, .parent = kBody},
    {.id = 35342, .type = kXform, .parent = kBody},
    {.id = 35343, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {150, 150, 240, 90}},
    {.id = 35350, .type = kText, .parent = kBody},
    {.id = 35352, .type = kXform, .parent = kBody},
    {.id = 35353, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {-150, 150, 240, 90}},
    {.id = 35368, .type = kXform, .parent = kBody},
    {.id = 35369, .type = kText, .parent = 35368},
};
// These are exactly the rows above with the button role: the root, which is plain and has no rect,
// and the four touch objects.
constexpr int32_t kBlockIds[] = {35309, 35328, 35335, 35343, 35353};
}  // namespace renamefix

std::span<const blockfix::ObjectRow> Fixture_Rename() { return renamefix::kRows; }
std::span<const int32_t> Fixture_RenameBlocks() { return renamefix::kBlockIds; }
}  // namespace screenrig
