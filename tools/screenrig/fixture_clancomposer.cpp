/*
 * Builds the clan badge composer's object table and the list of textures its badges use. Rows()
 * writes the fixed objects and expands kLists into frames, pan views, groups and rows, each row
 * part being one entry with a copy count and an id stride. Both tables are filled during static
 * initialisation, and the two accessors return spans into them, so call those only once that has
 * finished.
 */
#include "screenrig/homefixture.h"

#include "datawriter/datawriter.h"

#include <algorithm>
#include <string_view>
#include <vector>

// The clan badge composer: its root, scaled body with the dimmed backdrop, texts, close and
// apply buttons, and the five lists' frames, pan views, row groups and rows (cell, button,
// outline, tint with its element; the style rows' buttons hold a badge's parts).
namespace screenrig {
namespace clancomposerfix {
using blockfix::ObjectRow;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

struct ListIds {
  int32_t frame, panView, group, firstRow, rows;
  bool styles;
};
// The last entry differs in both row count and row make-up; its flag selects the stride and the
// parts together.
constexpr ListIds kLists[] = {{35610, 35613, 35614, 35615, 7, false},
                              {35706, 35709, 35710, 35711, 7, false},
                              {35786, 35789, 35790, 35791, 7, false},
                              {35882, 35885, 35886, 35887, 7, false},
                              {35964, 35967, 35968, 35969, 3, true}};
// Ids from one row to the next. Each equals the number of parts a row gets below (offsets 0-5 and
// 0-11), so a part added there needs a larger stride or the copies' ids collide.
constexpr int32_t kIconStride = 6, kStyleStride = 12;

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {{.id = 35589, .type = kPlain},
                                 {.id = 35590, .type = kXform, .parent = 35589},
                                 {.id = 35591, .type = kImage, .parent = 35590, .rect = {0, 0, 1800, 1000}},
                                 {.id = 35599, .type = kText},
                                 {.id = 35601, .type = kTouch, .rect = {0, 0, 80, 80}},
                                 {.id = 35608, .type = kText}};
  for (const ListIds& l : kLists) {
    // These two texts belong to no list; adding them just before their frame keeps the table in
    // ascending id order.
    if (l.frame == 35786) rows.push_back({.id = 35785, .type = kText});
    if (l.frame == 35964) rows.push_back({.id = 35962, .type = kText});
    rows.push_back({.id = l.frame, .type = kImage, .rect = {0, 0, 1000, 240}});
    rows.push_back({.id = l.panView, .type = kXform});
    rows.push_back({.id = l.group, .type = kXform, .parent = l.panView});
    const int32_t r = l.firstRow, n = l.rows, s = l.styles ? kStyleStride : kIconStride;
    // One call describes the same part in all n rows; a negative parent offset hangs it on the
    // group instead of a row object. In the first list part(5, kImage, 4) gives id 35620 under
    // 35619, with the seventh copy at 35656.
    auto part = [&](int32_t offset, uint8_t type, int32_t parentOffset) {
      rows.push_back({.id = r + offset, .type = type, .parent = parentOffset < 0 ? l.group : r + parentOffset,
                      .copies = n, .stride = s});
    };
    part(0, kPlain, -1);
    part(1, kXform, 0);
    part(2, kTouch, 1);
    if (l.styles) {
      part(3, kPlain, 2);  // the badge's root, then glow, outlines, holders with elements, detail
      for (int32_t k : {4, 5, 6}) part(k, kImage, 3);
      part(7, kMaterial, 3);
      part(8, kImage, 7);
      part(9, kMaterial, 3);
      part(10, kImage, 9);
      part(11, kImage, 3);
    } else {
      part(3, kImage, 2);
      part(4, kMaterial, 2);
      part(5, kImage, 4);
    }
  }
  rows.push_back({.id = 36007, .type = kTouch, .rect = {0, 0, 200, 80}});
  rows.push_back({.id = 36014, .type = kText});
  return rows;
}

const std::vector<ObjectRow> kRowsOfComposer = Rows();
// Keeps each path once, in first-seen order, comparing text because equal paths may have different
// addresses. Empty paths are skipped, but null would be dereferenced. The strings stay owned by
// the icon table.
const std::vector<const char*> kTextures = [] {
  std::vector<const char*> v;
  for (const datawriter::clanfix::ClanIconFix& i : datawriter::clanfix::kClanIcons)
    for (const char* t : {i.element, i.stroke, i.detail})
      if (*t && std::find_if(v.begin(), v.end(), [t](const char* u) { return std::string_view(u) == t; }) == v.end())
        v.push_back(t);
  return v;
}();
}  // namespace clancomposerfix

std::span<const blockfix::ObjectRow> Fixture_ClanComposer() { return clancomposerfix::kRowsOfComposer; }
std::span<const char* const> Fixture_ClanComposerTextures() { return clancomposerfix::kTextures; }
}  // namespace screenrig
