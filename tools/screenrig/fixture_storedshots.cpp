#include "screenrig/homefixture.h"

#include <vector>

// The stored shots screen: its root, back button, the view with the header (title, two tabs,
// the count), the list panel, the game list with nine rows of 24 ids, the two shot panels
// (place, clip, container) with sixteen rows of 40 and 32 ids, and the favourites panel with
// its two buttons and nine rows of 34 ids; each row a root, the body the list moves and the
// parts at the offsets the rows' blocks name.
namespace screenrig {
namespace storedshotsfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

struct Part {
  int32_t offset;
  uint8_t type;
};

// Every id of a row: the root under the container, the body, the parts under the body.
void AddRows(std::vector<ObjectRow>& out, int32_t first, int32_t stride, int32_t count, int32_t container,
             std::initializer_list<Part> parts) {
  for (int32_t offset = 0; offset < stride; ++offset) {
    uint8_t type = offset == 1 ? kXform : kPlain;
    for (const Part& p : parts)
      if (p.offset == offset) type = p.type;
    ObjectRow r{.id = first + offset, .type = type, .parent = offset == 0 ? container : offset == 1 ? first : first + 1,
                .copies = count, .stride = stride};
    if (type == kTouch) r.role = Role::kButton, r.rect = {0, 0, 200, 90};
    out.push_back(r);
  }
}

void AddRange(std::vector<ObjectRow>& out, int32_t first, int32_t last, int32_t parent,
              std::initializer_list<Part> parts) {
  for (int32_t id = first; id <= last; ++id) {
    uint8_t type = kPlain;
    for (const Part& p : parts)
      if (p.offset == id) type = p.type;
    ObjectRow r{.id = id, .type = type, .parent = parent};
    if (type == kTouch) r.role = Role::kButton, r.rect = {0, 0, 400, 100};
    out.push_back(r);
  }
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> out = {
      {.id = 20232, .type = kPlain, .hidden = true},
      {.id = 20233, .type = kTouch, .parent = 20232, .role = Role::kButton, .rect = {0, 0, 100, 100}},
      {.id = 20234, .type = kXform, .parent = 20232},
      {.id = 20235, .type = kXform, .parent = 20234},
      {.id = 20236, .type = kPlain, .parent = 20235},
      {.id = 20237, .type = kImage, .parent = 20236, .rect = {0, 0, 640, 1136}},
      {.id = 20238, .type = kXform, .parent = 20236},
      {.id = 20239, .type = kXform, .parent = 20238},
  };
  AddRange(out, 20240, 20269, 20239,
           {{20240, kText}, {20243, kTouch}, {20253, kText}, {20255, kTouch}, {20265, kText}});
  AddRange(out, 20270, 20272, 20238, {{20270, kImage}});
  out.push_back({.id = 20273, .type = kXform, .parent = 20238, .hidden = true});
  out.push_back({.id = 20274, .type = kPlain, .parent = 20273});
  AddRows(out, 20275, 24, 9, 20274,
          {{2, kImage}, {3, kImage}, {6, kTouch}, {10, kText}, {11, kText}, {12, kXform}, {13, kText}, {14, kText},
           {16, kImage}, {17, kImage}, {19, kImage}});
  out.push_back({.id = 20491, .type = kXform, .parent = 20238, .hidden = true});
  out.push_back({.id = 20492, .type = kPlain, .parent = 20491});
  out.push_back({.id = 20493, .type = kPlain, .parent = 20492});
  AddRows(out, 20494, 40, 16, 20493,
          {{2, kTouch}, {3, kImage}, {4, kText}, {10, kTouch}, {14, kImage}, {16, kText}, {17, kImage}, {18, kImage},
           {19, kImage}, {22, kTouch}, {26, kImage}, {28, kText}, {31, kTouch}, {35, kImage}, {37, kText}});
  out.push_back({.id = 21134, .type = kXform, .parent = 20238, .hidden = true});
  out.push_back({.id = 21135, .type = kPlain, .parent = 21134});
  out.push_back({.id = 21136, .type = kPlain, .parent = 21135});
  AddRows(out, 21137, 32, 16, 21136,
          {{2, kTouch}, {3, kImage}, {4, kText}, {6, kTouch}, {10, kImage}, {12, kImage}, {13, kImage}, {14, kImage},
           {17, kTouch}, {21, kImage}, {25, kTouch}, {29, kImage}});
  out.push_back({.id = 21649, .type = kXform, .parent = 20238, .hidden = true});
  out.push_back({.id = 21650, .type = kXform, .parent = 21649});
  AddRange(out, 21651, 21658, 21650, {{21651, kTouch}, {21655, kImage}, {21658, kText}});
  out.push_back({.id = 21659, .type = kXform, .parent = 21649});
  AddRange(out, 21660, 21667, 21659, {{21660, kTouch}, {21664, kImage}, {21667, kText}});
  out.push_back({.id = 21668, .type = kPlain, .parent = 21649});
  AddRows(out, 21669, 34, 9, 21668,
          {{2, kTouch}, {4, kImage}, {8, kTouch}, {9, kImage}, {11, kTouch}, {15, kImage}, {19, kTouch}, {23, kImage},
           {26, kText}, {27, kText}, {28, kXform}, {29, kText}, {30, kText}, {32, kImage}});
  return out;
}
}  // namespace storedshotsfix

std::span<const blockfix::ObjectRow> Fixture_StoredShots() {
  static const std::vector<blockfix::ObjectRow> rows = storedshotsfix::Rows();
  return rows;
}
}  // namespace screenrig
