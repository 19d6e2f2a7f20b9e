#include "screenrig/homefixture.h"

// The League tab's standings and division view: the leaderboards' list frame (view, clip,
// caption, scroll panel, gap marker, League frames), the zone banners and backgrounds, six
// recycled standings rows, and the division view with four ladder rows and its marker.
namespace screenrig {
namespace leaguefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

// A standings row: the row, its body (first child), then the parts under the body.
constexpr int32_t kRowFirst = 19247, kRowStride = 13, kRowCount = 6;
constexpr uint8_t kRowParts[] = {kText, kText, kText, kPlain, kText, kImage, kImage, kTouch, kImage, kImage, kTouch};
// A ladder row likewise.
constexpr int32_t kRungFirst = 19485, kRungStride = 11, kRungCount = 4;
constexpr uint8_t kRungParts[] = {kText, kText, kText, kText, kPlain, kText, kImage, kPlain, kTouch};

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {
      {.id = 19215, .type = kXform},
      {.id = 19221, .type = kImage, .rect = {0, 0, 1000, 1040}},
      {.id = 19222, .type = kText},
      {.id = 19223, .type = kImage, .rect = {0, 0, 1000, 1040}},
      {.id = 19224, .type = kPlain},
      {.id = 19225, .type = kXform},
      {.id = 19228, .type = kPlain},
      {.id = 19229, .type = kImage, .rect = {0, 0, 1000, 100}},
      {.id = 19230, .type = kImage, .rect = {0, 0, 1000, 100}},
      {.id = 19231, .type = kImage, .rect = {0, 0, 1000, 100}},
      {.id = 19232, .type = kImage, .rect = {0, 0, 1000, 100}},
      {.id = 19233, .type = kPlain},
      {.id = 19234, .type = kXform},
      {.id = 19237, .type = kText},
      {.id = 19238, .type = kXform},
      {.id = 19241, .type = kText},
      {.id = 19242, .type = kXform},
      {.id = 19245, .type = kText},
      {.id = 19246, .type = kPlain},
      {.id = kRowFirst, .type = kPlain, .parent = 19246, .copies = kRowCount, .stride = kRowStride},
      {.id = kRowFirst + 1, .type = kXform, .parent = kRowFirst, .copies = kRowCount, .stride = kRowStride},
  };
  for (int32_t k = 0; k < static_cast<int32_t>(sizeof kRowParts); ++k)
    rows.push_back({.id = kRowFirst + 2 + k, .type = kRowParts[k], .parent = kRowFirst + 1,
                    .role = kRowParts[k] == kTouch ? Role::kButton : Role::kPlain, .rect = {0, 0, 200, 150},
                    .copies = kRowCount, .stride = kRowStride});
  for (int32_t id : {19479, 19480}) rows.push_back({.id = id, .type = kPlain});
  rows.push_back({.id = 19481, .type = kImage, .rect = {0, 0, 1000, 900}});
  rows.push_back({.id = 19483, .type = kPlain});
  rows.push_back({.id = 19484, .type = kPlain});
  rows.push_back({.id = kRungFirst, .type = kPlain, .parent = 19484, .copies = kRungCount, .stride = kRungStride});
  rows.push_back({.id = kRungFirst + 1, .type = kXform, .parent = kRungFirst, .copies = kRungCount, .stride = kRungStride});
  for (int32_t k = 0; k < static_cast<int32_t>(sizeof kRungParts); ++k)
    rows.push_back({.id = kRungFirst + 2 + k, .type = kRungParts[k], .parent = kRungFirst + 1,
                    .role = kRungParts[k] == kTouch ? Role::kButton : Role::kPlain, .rect = {0, 0, 200, 150},
                    .copies = kRungCount, .stride = kRungStride});
  rows.push_back({.id = 19635, .type = kXform});
  rows.push_back({.id = 19638, .type = kImage, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 19642, .type = kPlain});
  rows.push_back({.id = 19650, .type = kText});
  rows.push_back({.id = 19652, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 60}});
  rows.push_back({.id = 19659, .type = kText});
  rows.push_back({.id = 19661, .type = kImage, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 19662, .type = kPlain});
  rows.push_back({.id = 19668, .type = kPlain});
  rows.push_back({.id = 19671, .type = kTouch, .role = Role::kButton, .rect = {120, 0, 100, 60}});
  rows.push_back({.id = 19678, .type = kText});
  rows.push_back({.id = 19679, .type = kText});
  return rows;
}

// Blocks the catalogue does not declare: the views, scroll panels and height holder, the
// widget, the buttons and the rows (which name their parts).
std::vector<int32_t> Blocks() {
  std::vector<int32_t> ids = {19221, 19224, 19479, 19481, 19483, 19652, 19662, 19671};
  for (int32_t r = 0; r < kRowCount; ++r) {
    const int32_t row = kRowFirst + r * kRowStride;
    ids.push_back(row);
    for (int32_t k = 0; k < static_cast<int32_t>(sizeof kRowParts); ++k)
      if (kRowParts[k] == kTouch) ids.push_back(row + 2 + k);
  }
  for (int32_t r = 0; r < kRungCount; ++r) {
    const int32_t rung = kRungFirst + r * kRungStride;
    ids.push_back(rung);
    for (int32_t k = 0; k < static_cast<int32_t>(sizeof kRungParts); ++k)
      if (kRungParts[k] == kTouch) ids.push_back(rung + 2 + k);
  }
  return ids;
}

constexpr const char* kTextures[] = {"tex/cache/icons/division/unranked.png", "tex/cache/icons/division/div2.png",
                                     "tex/cache/icons/boxes/chestWood.tga"};
}  // namespace leaguefix

std::span<const blockfix::ObjectRow> Fixture_League() {
  static const std::vector<blockfix::ObjectRow> rows = leaguefix::Rows();
  return rows;
}
std::span<const int32_t> Fixture_LeagueBlocks() {
  static const std::vector<int32_t> ids = leaguefix::Blocks();
  return ids;
}
std::span<const char* const> Fixture_LeagueTextures() { return leaguefix::kTextures; }
}  // namespace screenrig
