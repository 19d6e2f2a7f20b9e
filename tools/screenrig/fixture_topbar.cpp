#include "screenrig/homefixture.h"

namespace screenrig {
namespace {
using blockfix::ObjectRow;
using blockfix::Role;
// The top bar: its input root, placed nodes, counters, icons and glows (layered materials),
// the profile, add, settings and feedback buttons, and the stand-alone gem counter.
constexpr ObjectRow kTopBarRows[] = {
    {.id = 7602, .type = 5, .role = Role::kButton},
    {.id = 18885, .type = 4},
    {.id = 18886, .type = 2},
    {.id = 18888, .type = 19},
    {.id = 27781, .type = 5, .role = Role::kButton},
    {.id = 27782, .type = 2},
    {.id = 27783, .type = 2},
    {.id = 27784, .type = 3},
    {.id = 27785, .type = 3},
    {.id = 27786, .type = 2},
    {.id = 27789, .type = 4, .rect = {0, 0, 200, 40}},
    {.id = 27791, .type = 5, .role = Role::kButton},
    {.id = 27798, .type = 2},
    {.id = 27800, .type = 19},
    {.id = 27801, .type = 2},
    {.id = 27804, .type = 4, .rect = {0, 0, 200, 40}},
    {.id = 27806, .type = 5, .role = Role::kButton},
    {.id = 27813, .type = 2},
    {.id = 27815, .type = 19},
    {.id = 27819, .type = 5, .role = Role::kButton},
    {.id = 27826, .type = 5, .role = Role::kButton},
    {.id = 33077, .type = 4},
    {.id = 33078, .type = 2},
    {.id = 33080, .type = 19},
};
}  // namespace

std::span<const blockfix::ObjectRow> Fixture_TopBar() { return kTopBarRows; }
}  // namespace screenrig
