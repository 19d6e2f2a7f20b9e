// The store page's objects: its frame (panel, back button, drag area and scrolled layer),
// the section blocks, the daily offers' six club card rows and the four item lists' six
// cards each, and the bundle pager's drag area and layer.
#include "screenrig/homefixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace screenrig {
namespace storefix {
using blockfix::ObjectRow;
using blockfix::Role;

struct List {
  int32_t root, heading, container, firstRow, stride;
  std::vector<int32_t> texts, images;
};

void Cells(std::vector<ObjectRow>& rows, int32_t container, int32_t first, int32_t stride,
           const std::vector<int32_t>& texts, const std::vector<int32_t>& images) {
  rows.push_back({.id = first, .type = 1, .parent = container, .copies = 6, .stride = stride});
  rows.push_back({.id = first + 1, .type = 2, .parent = first, .copies = 6, .stride = stride});
  rows.push_back({.id = first + 2, .type = 5, .parent = first + 1, .role = Role::kButton, .rect = {0, 0, 256, 480},
                  .copies = 6, .stride = stride});
  for (int32_t k = 3; k < stride; ++k) {
    const bool text = std::find(texts.begin(), texts.end(), k) != texts.end();
    const bool image = std::find(images.begin(), images.end(), k) != images.end();
    rows.push_back({.id = first + k, .type = static_cast<uint8_t>(text ? 4 : image ? 3 : 1), .parent = first + 2,
                    .rect = {0, 0, 100, 100}, .copies = 6, .stride = stride});
  }
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // The section blocks sit among the menu root's states, so under it.
  for (int32_t id : {1536, 1544, 1548, 1549, 1550, 1551}) rows.push_back({.id = id, .type = 1, .parent = 1114});
  rows.push_back({.id = 10703, .type = 1, .parent = 0});
  rows.push_back({.id = 10704, .type = 5, .parent = 0, .role = Role::kButton, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 10705, .type = 2, .parent = 0});
  rows.push_back({.id = 10706, .type = 2, .parent = 0});
  rows.push_back({.id = 10707, .type = 6, .parent = 0});
  rows.push_back({.id = 10708, .type = 5, .parent = 0, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 10709, .type = 2, .parent = 0});
  rows.push_back({.id = 10710, .type = 2, .parent = 0});
  for (int32_t id : {10711, 10712, 10714}) rows.push_back({.id = id, .type = 1, .parent = 0});
  for (int32_t id : {10713, 10715}) rows.push_back({.id = id, .type = 4, .parent = 0});
  rows.push_back({.id = 10716, .type = 1, .parent = 0});
  // Club card rows: texts and images where the card routines write them.
  Cells(rows, 10716, 10717, 60, {11, 19, 31, 40, 52, 58, 59},
        {5, 12, 13, 14, 16, 20, 22, 25, 26, 27, 28, 30, 32, 33, 34, 35, 37, 38, 39, 41, 43, 44, 46, 53});
  rows.push_back({.id = 11420, .type = 5, .parent = 0, .role = Role::kButton, .rect = {0, 0, 640, 300}});
  rows.push_back({.id = 11421, .type = 2, .parent = 0});
  rows.push_back({.id = 11777, .type = 2, .parent = 0});
  for (int32_t id : {11778, 11780}) rows.push_back({.id = id, .type = 1, .parent = 0});
  for (int32_t id : {11779, 11781}) rows.push_back({.id = id, .type = 4, .parent = 0});
  rows.push_back({.id = 11782, .type = 1, .parent = 0});
  Cells(rows, 11782, 11783, 18, {15, 16, 17}, {5, 9});
  for (const auto& [root, container, first] : {std::tuple{11891, 11894, 11895}, std::tuple{12027, 12030, 12031}}) {
    rows.push_back({.id = root, .type = 2, .parent = 0});
    rows.push_back({.id = root + 1, .type = 1, .parent = 0});
    rows.push_back({.id = root + 2, .type = 4, .parent = 0});
    rows.push_back({.id = container, .type = 1, .parent = 0});
    Cells(rows, container, first, 22, {16, 17, 18, 21}, {5, 9});
  }
  rows.push_back({.id = 12163, .type = 2, .parent = 0});
  rows.push_back({.id = 12164, .type = 1, .parent = 0});
  rows.push_back({.id = 12165, .type = 4, .parent = 0});
  rows.push_back({.id = 12166, .type = 1, .parent = 0});
  Cells(rows, 12166, 12167, 22, {16, 17, 18, 21}, {5, 10});
  // The purchase frame's root, whose panel 1852 counts its word 2, and the texts and buy
  // button that the chest's pop-up writes, so that a chest tapped here opens it.
  rows.push_back({.id = 33099, .type = 1, .parent = 0, .role = Role::kButton});
  for (int32_t id : {33101, 33102}) rows.push_back({.id = id, .type = 2, .parent = 0});
  for (int32_t id : {33267, 33270, 33279}) rows.push_back({.id = id, .type = 4, .parent = 0});
  rows.push_back({.id = 33272, .type = 5, .parent = 0, .role = Role::kButton, .rect = {0, 0, 200, 100}});
  rows.push_back({.id = 33590, .type = 5, .parent = 0, .role = Role::kButton, .rect = {0, 0, 100, 100}});
  return rows;
}

constexpr const char* kTextures[] = {"tex/cache/icons/clubs/ui_golfiron.tga", "tex/cache/icons/coin128.tga",
                                     "tex/rig/store/chestKing.tga"};
}  // namespace storefix

std::span<const blockfix::ObjectRow> Fixture_Store() {
  static const std::vector<blockfix::ObjectRow> rows = storefix::Rows();
  return rows;
}

std::span<const char* const> Fixture_StoreTextures() { return storefix::kTextures; }
}  // namespace screenrig
