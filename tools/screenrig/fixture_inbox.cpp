#include "screenrig/homefixture.h"

// The gift hub's rewards section: its group, panel, list with the row pool (ten rows from
// 8671, 10 ids apart: body, frame, title, sub text, value text, picture, the collect
// button's face and label, the button), the empty note with its text and the title with
// its frame.
namespace screenrig {
namespace inboxfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kR = 8671, kN = 10, kS = 10;

constexpr ObjectRow kRows[] = {
    {.id = 8664, .type = kXform},
    {.id = 8665, .type = kImage, .parent = 8664, .rect = {0, 0, 1700, 256}},
    {.id = 8669, .type = kXform, .parent = 8664},
    {.id = 8670, .type = kXform, .parent = 8669},
    {.id = kR, .type = kXform, .parent = 8670, .copies = kN, .stride = kS},
    {.id = kR + 1, .type = kXform, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 2, .type = kImage, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 3, .type = kText, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 4, .type = kText, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 5, .type = kText, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 6, .type = kImage, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 7, .type = kImage, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 8, .type = kText, .parent = kR + 1, .copies = kN, .stride = kS},
    {.id = kR + 9, .type = kTouch, .parent = kR + 1, .role = Role::kButton, .rect = {0, 0, 280, 110}, .copies = kN,
     .stride = kS},
    {.id = 8918, .type = kXform, .parent = 8664, .hidden = true},
    {.id = 8919, .type = kText, .parent = 8918},
    {.id = 8921, .type = kImage, .parent = 8664},
    {.id = 8922, .type = kText, .parent = 8664},
};
}  // namespace inboxfix

std::span<const blockfix::ObjectRow> Fixture_Inbox() { return inboxfix::kRows; }
}  // namespace screenrig
