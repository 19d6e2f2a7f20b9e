#include "screenrig/homefixture.h"

namespace screenrig {
namespace {
using blockfix::ObjectRow;
using blockfix::Role;
// The home screen's own objects: its buttons, the clan prompt, the help badge, the ball's
// model object, and the invite prompt's objects that the screen after a match shows.
constexpr ObjectRow kRows[] = {
    {.id = 7628, .type = 3, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7743, .type = 16},
    {.id = 7745, .type = 3, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7801, .type = 3, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7805, .type = 3},
    {.id = 7808, .type = 4},
    {.id = 7811, .type = 3, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7830, .type = 2},
    {.id = 7838, .type = 5, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7841, .type = 4},
    {.id = 7844, .type = 3, .hidden = true},
    {.id = 7856, .type = 3, .hidden = true},
    {.id = 8556, .type = 3},
};
}  // namespace

std::span<const blockfix::ObjectRow> Fixture_HomeScreen() { return kRows; }
}  // namespace screenrig
