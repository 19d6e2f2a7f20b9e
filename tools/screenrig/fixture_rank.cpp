// The rank screens after a match: the points pop-up (22402-22434), the tournament
// standings (22435-22587) and the friends and league standings (22223-22401), each with
// its six rows as the rows' records name their parts.
#include "screenrig/homefixture.h"

#include <vector>

namespace screenrig {
namespace rankfix {
using blockfix::ObjectRow;
using blockfix::Role;

// These codes fill the type field of each row. Code 19 goes to the face of each standings row and
// to the single objects 22397, 22417 and 22570.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

// Six copies of a row: its root, the body that moves (offset 1) with the face that lights
// up (offset 2, a layered material) and every other part under the body.
void Rows(std::vector<ObjectRow>& rows, int32_t parent, int32_t first, int32_t stride,
          std::initializer_list<std::pair<int32_t, uint8_t>> parts) {
  // Offsets 0 to 2 are the same for both standings lists, so they are written out here and not
  // looked up in parts. An entry in parts with an offset below 3, or at stride or above, has no
  // effect. Copy k of a row starts at first + k * stride.
  rows.push_back({.id = first, .type = kPlain, .parent = parent, .copies = 6, .stride = stride});
  rows.push_back({.id = first + 1, .type = kXform, .parent = first, .copies = 6, .stride = stride});
  rows.push_back({.id = first + 2, .type = kMaterial, .parent = first + 1, .copies = 6, .stride = stride});
  // Each offset up to stride gets an object, including those that parts leaves out: with a stride
  // of 21, offset 4 is not listed and becomes a plain object under the body. The stride therefore
  // sets both the distance between copies and the number of objects in a row.
  for (int32_t k = 3; k < stride; ++k) {
    uint8_t type = kPlain;
    Role role = Role::kPlain;
    // The search runs through the whole list without stopping, so if an offset were listed twice
    // the later entry would win.
    for (const auto& [offset, t] : parts)
      if (offset == k) type = t;
    // The button role follows from the touch type, so callers pass only the type. The 600 by 140
    // rect goes to each part from offset 3 on, whatever its type.
    if (type == kTouch) role = Role::kButton;
    rows.push_back({.id = first + k, .type = type, .parent = first + 1, .role = role, .rect = {0, 0, 600, 140},
                    .copies = 6, .stride = stride});
  }
}

// Shares its name with the helper above and is told apart by taking no arguments. It appends the
// three screens one after another, each under its own root with parent 0, and each parent is
// pushed before its children.
std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // Friends and league standings.
  rows.push_back({.id = 22223, .type = kTouch, .parent = 0, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 22224, .type = kXform, .parent = 22223});
  rows.push_back({.id = 22230, .type = kImage, .parent = 22224, .rect = {0, 0, 600, 900}});
  rows.push_back({.id = 22231, .type = kXform, .parent = 22224});
  rows.push_back({.id = 22232, .type = kImage, .parent = 22231});
  for (int32_t id : {22233, 22234, 22235, 22236}) rows.push_back({.id = id, .type = kImage, .parent = 22231});
  rows.push_back({.id = 22237, .type = kImage, .parent = 22231});
  // Each node carries its text three ids later: 22238 holds 22241, 22242 holds 22245 and 22246
  // holds 22249.
  for (int32_t id : {22238, 22242, 22246}) {
    rows.push_back({.id = id, .type = kXform, .parent = 22231});
    rows.push_back({.id = id + 3, .type = kText, .parent = id});
  }
  // The container's id comes directly before the first row's, and it must match the parent passed
  // to the helper on the next call.
  rows.push_back({.id = 22250, .type = kPlain, .parent = 22231});
  // The copies start at 22251, 22272 and so on to 22356, and the last one ends at 22376, below the
  // next single object 22382. Offsets 3 and 8 are buttons, so the first row's are 22254 and 22259.
  Rows(rows, 22250, 22251, 21, {{3, kTouch}, {5, kImage}, {8, kTouch}, {11, kImage}, {12, kText}, {13, kText},
                                {15, kText}, {16, kText}, {17, kImage}, {19, kImage}});
  rows.push_back({.id = 22382, .type = kImage, .parent = 22224});
  rows.push_back({.id = 22386, .type = kText, .parent = 22224});
  rows.push_back({.id = 22388, .type = kTouch, .parent = 22224, .role = Role::kButton, .rect = {0, 0, 300, 100}});
  rows.push_back({.id = 22395, .type = kText, .parent = 22388});
  rows.push_back({.id = 22396, .type = kPlain, .parent = 22224});
  rows.push_back({.id = 22397, .type = kMaterial, .parent = 22396});  // the season countdown's icon and text
  rows.push_back({.id = 22401, .type = kText, .parent = 22396});
  // The points pop-up.
  rows.push_back({.id = 22402, .type = kTouch, .parent = 0, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 22403, .type = kXform, .parent = 22402});
  for (int32_t id : {22410, 22411}) rows.push_back({.id = id, .type = kImage, .parent = 22403});
  for (int32_t id : {22415, 22418, 22421}) rows.push_back({.id = id, .type = kText, .parent = 22403});
  rows.push_back({.id = 22416, .type = kXform, .parent = 22403});
  rows.push_back({.id = 22417, .type = kMaterial, .parent = 22416});
  for (int32_t id : {22423, 22425}) rows.push_back({.id = id, .type = kImage, .parent = 22403});
  rows.push_back({.id = 22427, .type = kTouch, .parent = 22403, .role = Role::kButton, .rect = {0, 0, 300, 100}});
  rows.push_back({.id = 22434, .type = kText, .parent = 22427});
  // The tournament standings: the content holds the zones and the rows' container.
  rows.push_back({.id = 22435, .type = kTouch, .parent = 0, .role = Role::kButton, .rect = {0, 0, 640, 1136}});
  rows.push_back({.id = 22436, .type = kXform, .parent = 22435});
  // The zone images, two texts and the row container hang under this node. The objects from 22567
  // on hang under the body 22436 or its button, so they stay outside the content.
  rows.push_back({.id = 22443, .type = kXform, .parent = 22436});
  for (int32_t id : {22444, 22445, 22446, 22447}) rows.push_back({.id = id, .type = kImage, .parent = 22443});
  rows.push_back({.id = 22448, .type = kXform, .parent = 22443});
  for (int32_t id : {22451, 22452}) rows.push_back({.id = id, .type = kText, .parent = 22443});
  rows.push_back({.id = 22453, .type = kPlain, .parent = 22443});
  // Six copies of 18 ids fill 22454 to 22561, below the next object 22567. These rows have one
  // button each, at offset 3, so 22457 in the first.
  Rows(rows, 22453, 22454, 18, {{3, kTouch}, {5, kImage}, {9, kText}, {10, kText}, {11, kText}, {13, kText},
                                {14, kText}, {16, kImage}});
  for (int32_t id : {22567, 22568}) rows.push_back({.id = id, .type = kImage, .parent = 22436});
  rows.push_back({.id = 22570, .type = kMaterial, .parent = 22436});
  rows.push_back({.id = 22572, .type = kText, .parent = 22436});
  rows.push_back({.id = 22574, .type = kTouch, .parent = 22436, .role = Role::kButton, .rect = {0, 0, 300, 100}});
  rows.push_back({.id = 22581, .type = kText, .parent = 22574});
  rows.push_back({.id = 22582, .type = kPlain, .parent = 22436});
  return rows;
}
}  // namespace rankfix

std::span<const blockfix::ObjectRow> Fixture_Rank() {
  // Built on the first call and kept for the rest of the program, because the returned span only
  // points into this vector; a plain local would leave it dangling.
  static const std::vector<blockfix::ObjectRow> rows = rankfix::Rows();
  return rows;
}

}  // namespace screenrig
