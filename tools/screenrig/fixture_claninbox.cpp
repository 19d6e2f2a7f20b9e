#include "screenrig/homefixture.h"

// The clan inbox pop-up: its root and body with the panel, close button, title and empty
// text, the list's view with the row parent and eight recycled rows of twenty-one objects
// (the row, its placed body, then the parts in the order the row's block names them), the
// measuring text, the report bubble (button, back, text) and the compose button. The ids
// between hang in the body (or the bubble, the compose button) so that each subtree runs
// unbroken.
namespace screenrig {
namespace claninboxfix {
using blockfix::ObjectRow;
using blockfix::Rect;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kRows = 8, kStride = 21, kFirstRow = 28129, kRoot = 28097, kBody = 28098, kView = 28127;
constexpr int32_t kBubble = 28732, kCompose = 28753;

constexpr ObjectRow Part(int32_t offset, uint8_t type) {
  return {.id = kFirstRow + offset, .type = type, .parent = kFirstRow + 1, .copies = kRows, .stride = kStride};
}
constexpr ObjectRow Button(int32_t offset, Rect rect) {
  return {.id = kFirstRow + offset, .type = kTouch, .parent = kFirstRow + 1, .role = Role::kButton, .rect = rect,
          .copies = kRows, .stride = kStride};
}
constexpr ObjectRow Filler(int32_t first, int32_t count, int32_t parent) {
  return {.id = first, .type = kPlain, .parent = parent, .copies = count, .stride = 1};
}

constexpr ObjectRow kRowsOfPopup[] = {
    {.id = kRoot, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 1136, 640}, .hidden = true},
    {.id = kBody, .type = kXform, .parent = kRoot},
    Filler(28099, 5, kBody),
    {.id = 28104, .type = kImage, .parent = kBody, .rect = {0, 0, 1000, 1040}},
    Filler(28105, 5, kBody),
    {.id = 28110, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {1000, 0, 80, 80}},
    Filler(28111, 7, kBody),
    {.id = 28118, .type = kText, .parent = kBody},
    Filler(28119, 6, kBody),
    {.id = 28125, .type = kText, .parent = kBody},
    {.id = 28126, .type = kPlain, .parent = kBody},
    {.id = kView, .type = kImage, .parent = kBody, .rect = {0, 0, 942, 950}},
    {.id = 28128, .type = kXform, .parent = kView},
    {.id = kFirstRow, .type = kPlain, .parent = 28128, .copies = kRows, .stride = kStride},
    {.id = kFirstRow + 1, .type = kXform, .parent = kFirstRow, .copies = kRows, .stride = kStride},
    Part(2, kImage),                          // frame
    Button(3, {330, 286, 200, 60}),           // accept
    Button(4, {80, 286, 200, 60}),            // reject
    Button(5, {880, 10, 50, 50}),             // dismiss
    Button(6, {600, 200, 200, 50}),           // help
    Button(7, {10, 10, 100, 100}),            // picture
    Part(8, kImage),
    Part(9, kText),                           // title
    Part(10, kText),                          // body
    Part(11, kText),
    Part(12, kText),
    Part(13, kText),                          // help label
    Part(14, kText),                          // time
    Part(15, kText),                          // sender
    Button(16, {120, 190, 300, 40}),          // sender line
    Part(17, kXform),                         // badge
    Part(18, kText),                          // sender's role
    Button(19, {0, 0, 910, 250}),             // the row's own touch
    Part(20, kText),                          // expiry
    Filler(kFirstRow + kRows * kStride, 28729 - (kFirstRow + kRows * kStride), kBody),
    {.id = 28729, .type = kText, .parent = kBody, .hidden = true},
    Filler(28730, 2, kBody),
    {.id = kBubble, .type = kXform, .parent = kBody, .hidden = true},
    {.id = 28733, .type = kTouch, .parent = kBubble, .role = Role::kButton, .rect = {300, 60, 260, 70}},
    {.id = 28734, .type = kImage, .parent = kBubble, .rect = {300, 60, 280, 90}},
    Filler(28735, 16, kBubble),
    {.id = 28751, .type = kText, .parent = kBubble},
    Filler(28752, 1, kBody),
    {.id = kCompose, .type = kTouch, .parent = kBody, .role = Role::kButton, .rect = {700, 0, 220, 70}},
    Filler(28754, 6, kCompose),
    {.id = 28760, .type = kText, .parent = kCompose},
};
}  // namespace claninboxfix

std::span<const blockfix::ObjectRow> Fixture_ClanInbox() { return claninboxfix::kRowsOfPopup; }
}  // namespace screenrig
