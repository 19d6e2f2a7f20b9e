#include "screenrig/homefixture.h"

#include <vector>

// The practice screen: its root, the panel body (with a first child to grey) and input
// button, the offset node, the pager's touch area, the pager and the card list with six
// card rows of 38 objects (row node, card node, card button, texts, icon, progress bar,
// label). The back button 27697 is a plain part of the events hub's last card here (its
// fixture's rows run to 27697), so the rig does not click it. The rows' blocks name their parts once
// Practice_NameRowParts has run, as the rows' own elements fill them.
namespace screenrig {
namespace practicefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kFirstRow = 14200, kStride = 38, kRows = 6;

ObjectRow Part(int32_t offset, uint8_t type, int32_t parentOffset, Role role = Role::kPlain) {
  return {.id = kFirstRow + offset, .type = type, .parent = kFirstRow + parentOffset, .role = role,
          .rect = role == Role::kButton ? blockfix::Rect{0, 0, 600, 900} : blockfix::Rect{},
          .copies = kRows, .stride = kStride};
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {
      {.id = 14191, .type = kPlain, .hidden = true},
      {.id = 14193, .type = kXform, .parent = 14191},
      {.id = 14194, .type = kImage, .parent = 14193},
      {.id = 14195, .type = kTouch, .parent = 14191, .role = Role::kButton, .rect = {0, 0, 100, 100}},
      {.id = 14196, .type = kXform, .parent = 14191},
      {.id = 14197, .type = kTouch, .parent = 14196, .role = Role::kButton, .rect = {0, 0, 640, 900}},
      {.id = 14198, .type = kXform, .parent = 14197},
      {.id = 14199, .type = kPlain, .parent = 14198},
      {.id = kFirstRow, .type = kPlain, .parent = 14199, .copies = kRows, .stride = kStride},
  };
  rows.push_back(Part(1, kXform, 0));
  rows.push_back(Part(2, kTouch, 1, Role::kButton));
  for (int32_t text : {10, 13, 18, 21}) rows.push_back(Part(text, kText, 1));
  rows.push_back(Part(23, kImage, 1));
  for (int32_t text : {24, 25, 29}) rows.push_back(Part(text, kText, 1));
  rows.push_back(Part(30, kPlain, 1));
  rows.push_back(Part(37, kText, 1));
  return rows;
}

std::vector<int32_t> Blocks() {
  std::vector<int32_t> ids = {14195, 14197, 14198};
  for (int32_t k = 0; k < kRows; ++k)
    for (int32_t offset : {0, 2, 30}) ids.push_back(kFirstRow + k * kStride + offset);
  return ids;
}
}  // namespace practicefix

std::span<const blockfix::ObjectRow> Fixture_Practice() {
  static const std::vector<blockfix::ObjectRow> rows = practicefix::Rows();
  return rows;
}
std::span<const int32_t> Fixture_PracticeBlocks() {
  static const std::vector<int32_t> ids = practicefix::Blocks();
  return ids;
}
void Practice_NameRowParts(void (*set)(int32_t id, int32_t word, int32_t value)) {
  using namespace practicefix;
  // Row words 1-12: button, icon, title, name, three emptied texts, lock, trophies, label, bar.
  constexpr int32_t kParts[][2] = {{1, 2},  {2, 23}, {3, 10}, {4, 24}, {5, 29}, {6, 18},
                                   {7, 25}, {8, 13}, {9, 21}, {11, 37}, {12, 30}};
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t row = kFirstRow + k * kStride;
    set(row, 0, -1);
    for (const auto& [word, offset] : kParts) set(row, word, row + offset);
  }
}
}  // namespace screenrig
