// The equipment frame's objects the bag screen 1375 and the balls screen 1528 address: the
// frame (root, back button, the layout's nodes, drag area and pan view), the head's title
// and toggle tabs, the clubs page with the slot group and its eight club slot cards, the
// bag tab bar's five tabs and the tooltip, and the balls page's 28 ball-set cards.
#include "screenrig/homefixture.h"

#include <vector>

namespace screenrig {
namespace equipfix {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {
      {.id = 9135, .type = kNode, .parent = 0, .role = Role::kButton, .hidden = true},
      {.id = 9136, .type = kTouch, .parent = 9135, .role = Role::kButton, .rect = {0, 0, 140, 100}},
      {.id = 9137, .type = kXform, .parent = 9135, .rect = {1024, 768, 0, 0}},  // the driver canvas' middle
      {.id = 9139, .type = kXform, .parent = 9137},
      {.id = 9140, .type = kImage, .parent = 9139, .rect = {0, 0, 100, 100}},
      {.id = 9141, .type = kTouch, .parent = 9140, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
      {.id = 9142, .type = kXform, .parent = 9141},
      {.id = 9143, .type = kXform, .parent = 9142},
      {.id = 9146, .type = kText, .parent = 9143, .rect = {0, 0, 600, 80}},
      {.id = 9147, .type = kNode, .parent = 9143, .role = Role::kButton},
      {.id = 9149, .type = kTouch, .parent = 9147, .role = Role::kButton, .rect = {-300, 0, 300, 128}},
      {.id = 9159, .type = kText, .parent = 9149, .rect = {0, 0, 280, 80}},
      {.id = 9161, .type = kTouch, .parent = 9147, .role = Role::kButton, .rect = {100, 0, 300, 128}},
      {.id = 9171, .type = kText, .parent = 9161, .rect = {0, 0, 280, 80}},
      {.id = 9174, .type = kNode, .parent = 9142, .role = Role::kButton},
      {.id = 9177, .type = kNode, .parent = 9174, .hidden = true},
      {.id = 9178, .type = kXform, .parent = 9177},
      {.id = 9180, .type = kXform, .parent = 9177, .rect = {1024, 820, 0, 0}},
      {.id = 9181, .type = kNode, .parent = 9180, .role = Role::kButton},
      // Club slot cards: the record root, the placed node, the button and its texts.
      {.id = 9182, .type = kNode, .parent = 9181, .copies = 8, .stride = 72},
      {.id = 9183, .type = kXform, .parent = 9182, .copies = 8, .stride = 72},
      {.id = 9184, .type = kTouch, .parent = 9183, .role = Role::kButton, .rect = {0, 0, 240, 300}, .copies = 8, .stride = 72},
  };
  for (int32_t o : {11, 19, 40, 47, 62, 71}) rows.push_back({.id = 9182 + o, .type = kText, .parent = 9184, .rect = {0, 0, 200, 40}, .copies = 8, .stride = 72});
  for (int32_t o : {9, 10, 12, 13, 14, 16, 20, 23, 24, 25, 28, 29, 30, 31, 49}) rows.push_back({.id = 9182 + o, .type = kImage, .parent = 9184, .rect = {0, 0, 100, 100}, .copies = 8, .stride = 72});
  // The bag tab bar: each tab's record root, placed node, button with the mark, tile,
  // number and lock.
  rows.push_back({.id = 9758, .type = kXform, .parent = 9177, .rect = {1024, 390, 0, 0}});
  rows.push_back({.id = 9760, .type = kNode, .parent = 9758, .role = Role::kButton});
  rows.push_back({.id = 9761, .type = kNode, .parent = 9760, .copies = 5, .stride = 10});
  rows.push_back({.id = 9762, .type = kXform, .parent = 9761, .copies = 5, .stride = 10});
  rows.push_back({.id = 9763, .type = kTouch, .parent = 9762, .role = Role::kButton, .rect = {-45, -45, 90, 90}, .copies = 5, .stride = 10});
  rows.push_back({.id = 9764, .type = kImage, .parent = 9763, .rect = {0, 0, 10, 10}, .copies = 5, .stride = 10});
  rows.push_back({.id = 9767, .type = kImage, .parent = 9763, .role = Role::kElement, .rect = {0, 0, 10, 10}, .copies = 5, .stride = 10});
  rows.push_back({.id = 9769, .type = kText, .parent = 9763, .role = Role::kElement, .rect = {0, 0, 10, 10}, .copies = 5, .stride = 10});
  rows.push_back({.id = 9770, .type = kImage, .parent = 9763, .rect = {0, 0, 10, 10}, .copies = 5, .stride = 10});
  // The tooltip: node, frame, message and the clan button with its caption.
  rows.push_back({.id = 9818, .type = kXform, .parent = 9758});
  rows.push_back({.id = 9819, .type = kTouch, .parent = 9818, .role = Role::kButton, .rect = {-280, -280, 560, 280}});
  rows.push_back({.id = 9822, .type = kText, .parent = 9819, .rect = {0, 0, 520, 120}});
  rows.push_back({.id = 9824, .type = kTouch, .parent = 9819, .role = Role::kButton, .rect = {-130, -100, 260, 70}});
  rows.push_back({.id = 9831, .type = kText, .parent = 9824, .rect = {0, 0, 240, 50}});
  // The balls page and its cards (31 ids each from 9835).
  rows.push_back({.id = 9832, .type = kNode, .parent = 9174, .hidden = true});
  rows.push_back({.id = 9833, .type = kXform, .parent = 9832, .rect = {1024, 526, 0, 0}});
  rows.push_back({.id = 9834, .type = kTouch, .parent = 9833, .role = Role::kButton, .rect = {0, 0, 2048, 1536}});
  auto part = [&](int32_t offset, uint8_t type, int32_t parent, Role role = Role::kPlain, blockfix::Rect rect = {}) {
    rows.push_back({.id = 9835 + offset, .type = type, .parent = parent < 0 ? 9834 : 9835 + parent, .role = role,
                    .rect = rect, .copies = 28, .stride = 31});
  };
  part(0, kNode, -1);
  part(1, kXform, 0);
  part(2, kTouch, 1, Role::kButton, {0, 0, 238, 340});
  part(5, kNode, 2);
  part(7, kXform, 2, Role::kElement);
  part(11, kText, 2);
  for (int32_t o : {12, 13, 16}) part(o, kImage, 2, Role::kPlain, {0, 0, 10, 10});
  part(19, kText, 2);
  part(20, kNode, 2);
  part(21, kNode, 2);
  part(22, kImage, 21, Role::kPlain, {0, 0, 200, 35});
  part(24, kImage, 22, Role::kPlain, {0, 0, 10, 35});
  part(26, kNode, 22);
  part(27, kImage, 22, Role::kElement, {0, 0, 10, 10});
  part(29, kText, 22, Role::kElement, {0, 0, 10, 10});
  part(30, kText, 2, Role::kElement);
  return rows;
}
}  // namespace equipfix

std::span<const blockfix::ObjectRow> Fixture_Equipment() {
  static const std::vector<blockfix::ObjectRow> rows = equipfix::Rows();
  return rows;
}

}  // namespace screenrig
