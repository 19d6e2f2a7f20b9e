// The badge icon template (546-556), the badge viewer (29483-29537), the clan medal viewer
// (29538-29610) and the viewers' anchor 37897; the badge list's view is the profile fixture's.
#include "screenrig/homefixture.h"

#include <string>
#include <vector>

namespace screenrig {
namespace {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr blockfix::Rect kImage{0, 0, 100, 100}, kText{0, 0, 300, 40};

std::vector<ObjectRow> BadgeRows() {
  std::vector<ObjectRow> r;
  // The template: a transform whose copies take its block (class 546), the button (whose
  // copies take a button block) and its face, then base, ribbon, ribbon trim, ribbon tip, the logo holder with logo and logo
  // trim, and the highlight.
  r.push_back({.id = 546, .type = 2, .parent = 0, .classCode = 546});
  r.push_back({.id = 547, .type = 5, .parent = 546, .role = Role::kButton, .rect = {-100, -100, 200, 200}, .classCode = 547});
  r.push_back({.id = 548, .type = 1, .parent = 547});
  for (int32_t id : {549, 550, 551, 552}) r.push_back({.id = id, .type = 3, .parent = 546, .rect = kImage});
  r.push_back({.id = 553, .type = 2, .parent = 546});
  for (int32_t id : {554, 555}) r.push_back({.id = id, .type = 3, .parent = 553, .rect = kImage});
  r.push_back({.id = 556, .type = 3, .parent = 546, .rect = kImage});

  // The badge viewer: root button, the scaled frame and what it holds.
  r.push_back({.id = 29483, .type = 1, .parent = 0, .role = Role::kButton, .rect = {-400, -400, 800, 800}, .hidden = true});
  r.push_back({.id = 29484, .type = 2, .parent = 29483});
  r.push_back({.id = 29493, .type = 3, .parent = 29484, .rect = kImage});
  for (int32_t id : {29494, 29495}) r.push_back({.id = id, .type = 4, .parent = 29484, .rect = kText});
  r.push_back({.id = 29496, .type = 1, .parent = 29484});
  for (int32_t id : {29497, 29499}) {
    r.push_back({.id = id, .type = 2, .parent = 29484});
    r.push_back({.id = id + 1, .type = 3, .parent = id, .rect = kImage});
  }
  r.push_back({.id = 29501, .type = 3, .parent = 29484, .rect = kImage});
  r.push_back({.id = 29504, .type = 1, .parent = 29484});
  r.push_back({.id = 29505, .type = 16, .parent = 29484});
  r.push_back({.id = 29509, .type = 4, .parent = 29484, .rect = kText});
  r.push_back({.id = 29511, .type = 1, .parent = 29484, .role = Role::kButton, .rect = {300, -380, 80, 80}});
  r.push_back({.id = 29519, .type = 1, .parent = 29484});
  r.push_back({.id = 29520, .type = 2, .parent = 29484});
  r.push_back({.id = 29522, .type = 16, .parent = 29484});
  for (int32_t id : {29535, 29537}) r.push_back({.id = id, .type = 1, .parent = 29484});

  // The clan medal viewer.
  r.push_back({.id = 29538, .type = 1, .parent = 0, .role = Role::kButton, .rect = {-400, -400, 800, 800}, .hidden = true});
  r.push_back({.id = 29539, .type = 2, .parent = 29538});
  r.push_back({.id = 29551, .type = 1, .parent = 29539});
  r.push_back({.id = 29553, .type = 3, .parent = 29539, .rect = kImage});
  r.push_back({.id = 29554, .type = 4, .parent = 29539, .rect = kText});
  for (int32_t id : {29555, 29569}) r.push_back({.id = id, .type = 1, .parent = 29539});
  for (int32_t id : {29571, 29573}) r.push_back({.id = id, .type = 4, .parent = 29539, .rect = kText});
  r.push_back({.id = 29574, .type = 3, .parent = 29539, .rect = kImage});
  r.push_back({.id = 29577, .type = 1, .parent = 29539});
  r.push_back({.id = 29578, .type = 16, .parent = 29539});
  r.push_back({.id = 29582, .type = 4, .parent = 29539, .rect = kText});
  r.push_back({.id = 29584, .type = 1, .parent = 29539, .role = Role::kButton, .rect = {300, -380, 80, 80}});
  r.push_back({.id = 29591, .type = 4, .parent = 29539, .rect = kText});
  r.push_back({.id = 29592, .type = 1, .parent = 29539});
  r.push_back({.id = 29593, .type = 2, .parent = 29539});
  r.push_back({.id = 29595, .type = 16, .parent = 29539});
  for (int32_t id : {29608, 29610}) r.push_back({.id = id, .type = 1, .parent = 29539});
  r.push_back({.id = 37897, .type = 2, .parent = 0});
  return r;
}

const std::vector<ObjectRow>& Rows() {
  static const std::vector<ObjectRow> rows = BadgeRows();
  return rows;
}

// Ribbons of three sets and a logo per badge of the fixture's tables.
const std::vector<std::string>& TextureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = {"tex/rig/badge/ribbon1.png", "tex/rig/badge/ribbon2.png", "tex/rig/badge/ribbon3.png"};
    for (int k = 1; k <= kFixtureBadgeLogos; ++k) v.push_back("tex/rig/badge/logo" + std::to_string(k) + ".png");
    return v;
  }();
  return names;
}

// The scroll view keeps its scroller in its block; the buttons their button words.
constexpr int32_t kBlocks[] = {29103, 29107, 29108, 29483, 29511, 29538, 29584};

}  // namespace

std::span<const ObjectRow> Fixture_Badges() { return Rows(); }

std::span<const char* const> Fixture_BadgeTextures() {
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> v;
    for (const std::string& s : TextureNames()) v.push_back(s.c_str());
    return v;
  }();
  return pointers;
}

std::span<const int32_t> Fixture_BadgeBlocks() { return kBlocks; }

}  // namespace screenrig
