// The store's bundle panel (11398-11419, 11422 and its three pages under 11422) and the bundle
// offer pop-up (30429-30554, six item cards under 30444). Every id of a page or of the
// pop-up is written, plain where nothing addresses it, so that each subtree stays whole.
#include "screenrig/homefixture.h"

#include <map>
#include <vector>

namespace screenrig {
namespace bundlefix {
using blockfix::ObjectRow;
using blockfix::Role;

struct Part {
  uint8_t type;
  int32_t parent;  // offset from the base; -1 the base's first node
  Role role = Role::kPlain;
};

// An item card by offset from its base S: 1 the placed node, 2 button, 5 background, 7 the
// icon's node, 8 icon, 9 title, 10 amount.
void Card(std::vector<ObjectRow>& rows, int32_t s, int32_t parent) {
  rows.push_back({.id = s, .type = 1, .parent = parent});
  rows.push_back({.id = s + 1, .type = 2, .parent = s});
  rows.push_back({.id = s + 2, .type = 1, .parent = s + 1, .role = Role::kButton, .rect = {-100, -100, 200, 200}});
  for (int32_t o : {3, 4}) rows.push_back({.id = s + o, .type = 1, .parent = s + 1});
  rows.push_back({.id = s + 5, .type = 3, .parent = s + 1, .rect = {-100, -100, 200, 300}});
  rows.push_back({.id = s + 6, .type = 1, .parent = s + 1});
  rows.push_back({.id = s + 7, .type = 2, .parent = s + 1});
  rows.push_back({.id = s + 8, .type = 3, .parent = s + 7, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = s + 9, .type = 4, .parent = s + 1, .rect = {-100, 0, 200, 40}});
  rows.push_back({.id = s + 10, .type = 4, .parent = s + 1, .rect = {-100, 40, 200, 40}});
}

// A run of ids base+from .. base+to, typed by the map (else plain) and parented by it (else
// the default parent).
void Run(std::vector<ObjectRow>& rows, int32_t base, int32_t from, int32_t to, int32_t parent,
         const std::map<int32_t, Part>& parts) {
  for (int32_t o = from; o <= to; ++o) {
    auto it = parts.find(o);
    if (it == parts.end()) {
      rows.push_back({.id = base + o, .type = 1, .parent = parent});
      continue;
    }
    const Part& p = it->second;
    const bool button = p.role == Role::kButton;
    rows.push_back({.id = base + o,
                    .type = p.type,
                    .parent = p.parent < 0 ? parent : base + p.parent,
                    .role = p.role,
                    .rect = p.type == 4 ? blockfix::Rect{0, 0, 300, 40} : button ? blockfix::Rect{-100, -40, 200, 80}
                                                                                 : blockfix::Rect{0, 0, 100, 100}});
  }
}

void Page(std::vector<ObjectRow>& rows, int32_t b) {
  rows.push_back({.id = b, .type = 1, .parent = 11422});
  rows.push_back({.id = b + 1, .type = 2, .parent = b});
  Run(rows, b, 2, 16, b + 1, {{6, {3, -1}}, {15, {4, -1}}});
  for (int32_t k = 0; k < 6; ++k) Card(rows, b + 17 + 11 * k, b + 16);
  const std::map<int32_t, Part> tail = {
      {86, {4, -1}},  {88, {4, -1}},  {89, {2, -1}},  {90, {2, 89}},  {91, {11, 90}}, {93, {4, -1}},  {95, {3, -1}},
      {97, {1, 96}},  {98, {1, 96}},  {99, {1, 96}},  {100, {4, 96}}, {101, {4, -1}}, {103, {1, 102}}, {104, {3, 102}},
      {105, {1, 102}}, {106, {1, 102}}, {107, {3, 102}}, {108, {4, 102}}, {109, {1, 102}},
      {110, {1, -1, Role::kButton}}};
  Run(rows, b, 83, 110, b + 1, tail);
  Run(rows, b, 111, 117, b + 110, {{117, {4, -1}}});
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // The panel: navigation with the two arrows and the counter, the carousel area with the
  // drag area, the pager and the page container.
  rows.push_back({.id = 11398, .type = 1, .parent = 0});
  rows.push_back({.id = 11399, .type = 1, .parent = 11398});
  for (int32_t arrow : {11400, 11409}) {
    rows.push_back({.id = arrow, .type = 2, .parent = 11399});
    rows.push_back({.id = arrow + 1, .type = 1, .parent = arrow, .role = Role::kButton, .rect = {-50, -50, 100, 100}});
    for (int32_t o = 2; o <= 8; ++o) rows.push_back({.id = arrow + o, .type = 1, .parent = arrow + 1});
  }
  rows.push_back({.id = 11418, .type = 4, .parent = 11399, .rect = {0, 0, 200, 40}});
  rows.push_back({.id = 11419, .type = 2, .parent = 11398});
  // The pager's drag area and scroller (11420, 11421) are the store's objects.
  rows.push_back({.id = 11422, .type = 1, .parent = 0});
  for (int32_t b : {11423, 11541, 11659}) Page(rows, b);

  // The pop-up: root, panel, picture, title group, cards, texts, ring, badge, logo group,
  // close and buy buttons.
  constexpr int32_t r = 30429;
  rows.push_back({.id = r, .type = 1, .parent = 0});
  rows.push_back({.id = r + 1, .type = 2, .parent = r});
  Run(rows, 30000, 431, 444, r + 1, {{432, {3, -1}}, {434, {3, -1}}, {443, {4, -1}}});
  for (int32_t k = 0; k < 6; ++k) Card(rows, 30445 + 11 * k, 30444);
  const std::map<int32_t, Part> rest = {
      {514, {4, -1}},  {516, {4, -1}},  {518, {2, -1}},  {519, {11, 518}}, {521, {4, -1}},  {522, {2, -1}},
      {523, {3, 522}}, {525, {1, 524}}, {526, {1, 524}}, {527, {1, 524}}, {528, {4, 524}}, {529, {4, -1}},
      {531, {2, 530}}, {532, {3, 531}}, {533, {1, 530}}, {534, {1, 530}}, {535, {3, 530}}, {536, {4, 530}},
      {538, {1, -1, Role::kButton}}, {547, {1, -1, Role::kButton}}};
  Run(rows, 30000, 511, 538, r + 1, rest);
  Run(rows, 30000, 539, 546, 30538, {});
  Run(rows, 30000, 547, 547, r + 1, rest);
  Run(rows, 30000, 548, 554, 30547, {{554, {4, -1}}});
  return rows;
}

constexpr const char* kTextures[] = {"tex/cache/icons/clubs/ui_golfPutter.tga", "tex/rig/bundles/logo.tga",
                                     "tex/rig/bundles/gems.tga"};
}  // namespace bundlefix

std::span<const blockfix::ObjectRow> Fixture_Bundles() {
  static const std::vector<blockfix::ObjectRow> rows = bundlefix::Rows();
  return rows;
}

std::span<const char* const> Fixture_BundleTextures() { return bundlefix::kTextures; }

// The pager's scroller and drag area, where the store declares no block for them.
std::span<const int32_t> Fixture_BundleBlocks() {
  static constexpr int32_t kBlocks[] = {11420, 11421};
  return kBlocks;
}
}  // namespace screenrig
