/*
 * Lists the side panels' objects in one constant table, grouped by panel, and hands it out as a
 * span. The rows are flat: none names a parent, a rect or copies, so those fields keep their
 * defaults. Types are written as bare numbers here, and the rows of type 5 are the ones that carry
 * the button role.
 */
#include "screenrig/homefixture.h"

namespace screenrig {
namespace {
using blockfix::ObjectRow;
using blockfix::Role;
// The side panels: roots, placed second nodes, sliders and buttons, and what their
// content states fill (texts, images, the bundle's time and ring mesh).
constexpr ObjectRow kSidePanelRows[] = {
    // 1727 > 1728
    {.id = 27707, .type = 2},
    {.id = 27708, .type = 2},
    {.id = 27709, .type = 2},
    {.id = 27710, .type = 5, .role = Role::kButton},
    {.id = 27716, .type = 4},
    {.id = 27717, .type = 4},
    {.id = 27722, .type = 4},
    // 1729 > 1730
    {.id = 27723, .type = 2},
    {.id = 27724, .type = 2},
    {.id = 27725, .type = 2},
    {.id = 27726, .type = 5, .role = Role::kButton},
    {.id = 27729, .type = 3},
    {.id = 27731, .type = 3},
    {.id = 27732, .type = 4},
    {.id = 27747, .type = 2},
    {.id = 27748, .type = 4},
    {.id = 27751, .type = 11},
    // 1723 > 1724
    {.id = 27753, .type = 2},
    {.id = 27754, .type = 2},
    {.id = 27755, .type = 2},
    {.id = 27756, .type = 5, .role = Role::kButton},
    {.id = 27763, .type = 4},
    {.id = 27765, .type = 4},
    // 1725 > 1726
    {.id = 27766, .type = 2},
    {.id = 27767, .type = 2},
    {.id = 27768, .type = 2},
    {.id = 27769, .type = 5, .role = Role::kButton},
    {.id = 27772, .type = 3},
    {.id = 27778, .type = 4},
    // 1721, 1722
    {.id = 27823, .type = 2},
    {.id = 27825, .type = 2},
    {.id = 27834, .type = 2},
    {.id = 27836, .type = 2},
    {.id = 27837, .type = 5, .role = Role::kButton},
    {.id = 27840, .type = 2},
    {.id = 27843, .type = 2},
};
}  // namespace

// The table is a constant with static storage, so the span stays valid for the whole program and
// nothing has to be built first.
std::span<const blockfix::ObjectRow> Fixture_SidePanels() { return kSidePanelRows; }
}  // namespace screenrig
