// The events hub's objects: the golden-shot screen's frame and its two 79-id cards, the
// feature match carousel with its four 17-id opponent cards, the hub panel's bands, and
// the debug menu's buttons and texts.
#include "screenrig/homefixture.h"

#include <algorithm>
#include <vector>

namespace screenrig {
namespace hubfix {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

void GoldenCard(std::vector<ObjectRow>& rows, int32_t base) {
  constexpr int32_t kTexts[] = {16, 17, 38, 44, 47, 49, 57, 64, 70, 71};
  constexpr int32_t kImages[] = {6, 8, 26, 46, 59};
  constexpr int32_t kXforms[] = {5, 58, 67};
  rows.push_back({.id = base, .type = kPlain, .parent = 12483});
  rows.push_back({.id = base + 1, .type = kXform, .parent = base});
  for (int32_t k = 2; k < 79; ++k) {
    auto in = [k](const auto& list) { return std::find(std::begin(list), std::end(list), k) != std::end(list); };
    const bool button = k == 2 || k == 19;
    // The portrait hangs under its own node, which the match look moves.
    const int32_t parent = k == 59 ? base + 58 : base + 1;
    rows.push_back({.id = base + k,
                    .type = button ? kTouch : in(kTexts) ? kText : in(kImages) ? kImage : in(kXforms) ? kXform : kPlain,
                    .parent = parent,
                    .role = button || k == 50 ? Role::kButton : Role::kPlain,
                    .rect = {0, 0, 100, 100}});
  }
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // The hub panel's layer and bands (7385-7390); 7381 is the rig's own.
  rows.push_back({.id = 7385, .type = kImage, .parent = 0, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 7386, .type = kPlain, .parent = 0});
  for (int32_t id : {7387, 7388, 7389, 7390}) rows.push_back({.id = id, .type = kImage, .parent = 0, .rect = {0, 0, 10, 10}});
  // The golden-shot screen.
  rows.push_back({.id = 12475, .type = kXform, .parent = 0, .role = Role::kButton});
  rows.push_back({.id = 12476, .type = kTouch, .parent = 12475, .role = Role::kButton, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 12477, .type = kXform, .parent = 12475});
  rows.push_back({.id = 12478, .type = kPlain, .parent = 12477});
  rows.push_back({.id = 12479, .type = kXform, .parent = 12477, .role = Role::kButton});
  rows.push_back({.id = 12480, .type = kXform, .parent = 12479});
  rows.push_back({.id = 12481, .type = kTouch, .parent = 12480, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 12482, .type = kXform, .parent = 12480});
  rows.push_back({.id = 12483, .type = kXform, .parent = 12482, .role = Role::kButton});
  GoldenCard(rows, 12484);
  GoldenCard(rows, 12563);
  // The feature match carousel.
  rows.push_back({.id = 27619, .type = kXform, .parent = 0, .role = Role::kButton});
  rows.push_back({.id = 27620, .type = kTouch, .parent = 27619, .role = Role::kButton, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 27621, .type = kXform, .parent = 27619});
  rows.push_back({.id = 27622, .type = kImage, .parent = 27621, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 27623, .type = kXform, .parent = 27621, .role = Role::kButton});
  rows.push_back({.id = 27624, .type = kXform, .parent = 27623});
  rows.push_back({.id = 27625, .type = kTouch, .parent = 27624, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 27626, .type = kXform, .parent = 27624});
  rows.push_back({.id = 27627, .type = kXform, .parent = 27626, .role = Role::kButton});
  // Two cards of other blocks, hidden here.
  for (int32_t id : {27628, 27629}) rows.push_back({.id = id, .type = kXform, .parent = 27627, .hidden = true});
  for (int32_t card = 27630; card <= 27681; card += 17) {
    rows.push_back({.id = card, .type = kXform, .parent = 27627, .role = Role::kButton});
    rows.push_back({.id = card + 1, .type = kXform, .parent = card});
    for (int32_t k = 2; k < 17; ++k)
      rows.push_back({.id = card + k, .type = k == 12 ? kText : kPlain, .parent = card + 1, .rect = {0, 0, 100, 40}});
  }
  // The debug menu: its input count, back button, root, and every button and text.
  rows.push_back({.id = 18898, .type = kXform, .parent = 0, .role = Role::kButton});
  rows.push_back({.id = 18899, .type = kTouch, .parent = 18898, .role = Role::kButton, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = 18900, .type = kXform, .parent = 18898});
  constexpr int32_t kButtons[] = {18904, 18912, 18919, 18934, 18941, 18956, 18963, 18976,
                                  18982, 18988, 18994, 19000, 19006, 19012, 19019, 19025};
  constexpr int32_t kTexts[] = {18908, 18916, 18923, 18930, 18938, 18945, 18952, 18960, 18967, 18974,
                                18980, 18986, 18992, 18998, 19004, 19010, 19016, 19021, 19027};
  for (int32_t id = 18901; id <= 19027; ++id) {
    const bool button = std::find(std::begin(kButtons), std::end(kButtons), id) != std::end(kButtons);
    const bool text = std::find(std::begin(kTexts), std::end(kTexts), id) != std::end(kTexts);
    rows.push_back({.id = id, .type = button ? kTouch : text ? kText : kPlain, .parent = 18900,
                    .role = button ? Role::kButton : Role::kPlain, .rect = {0, 0, 100, 40}});
  }
  return rows;
}

// The wooden chest is the won boxes' texture already.
constexpr const char* kTextures[] = {"tex/cache/gradients/goldenShotMedium.tga", "tex/cache/gradients/goldenShotHard.tga",
                                     "tex/cache/icons/balls/basic.tga"};
// The buttons above (their element handlers are not built here), the progress bars, and
// the match flow's set-up blocks (972, 459) that the hub writes.
std::vector<int32_t> Blocks() {
  std::vector<int32_t> ids = {972, 459, 7385, 12475, 12476, 12479, 12481, 12483, 27619, 27620, 27623, 27625, 27627,
                              18898, 18899};
  for (int32_t base : {12484, 12563})
    for (int32_t k : {2, 19, 50}) ids.push_back(base + k);
  for (int32_t card = 27630; card <= 27681; card += 17) ids.push_back(card);
  for (int32_t id : {18904, 18912, 18919, 18934, 18941, 18956, 18963, 18976, 18982, 18988, 18994, 19000, 19006, 19012,
                     19019, 19025})
    ids.push_back(id);
  return ids;
}
}  // namespace hubfix

std::span<const blockfix::ObjectRow> Fixture_EventsHub() {
  static const std::vector<blockfix::ObjectRow> rows = hubfix::Rows();
  return rows;
}

std::span<const char* const> Fixture_EventsHubTextures() { return hubfix::kTextures; }

std::span<const int32_t> Fixture_EventsHubBlocks() {
  static const std::vector<int32_t> ids = hubfix::Blocks();
  return ids;
}
}  // namespace screenrig
