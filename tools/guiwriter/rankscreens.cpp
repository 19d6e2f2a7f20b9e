// The sample definition's rank screens after a match: the states 1326-1333 (each panel
// with its screen under it; the main state hangs the panels under the menu root) and
// their objects as the screens read them: the points pop-up 22402, the tournament
// standings 22435 with six rows of 18 ids under 22453, and the friends and league
// standings 22223 with six rows of 21 ids under 22250. The roots start hidden; their
// screens show them.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {

constexpr uint8_t kRsPlain = 1, kRsXform = 2, kRsImage = 3, kRsText = 4, kRsTouch = 5, kRsScript = 7, kRsMaterial = 19;
constexpr uint8_t kRsState = 1, kRsButton = 2;

struct RsRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
  int32_t copies = 1, stride = 0;
  bool follows = false;  // the parent is inside the copy: copy k's parent is shifted too
};

// A screen's six rows: the root, the body that moves (1), the face that lights up (2) and
// the parts under the body by offset.
void RsRows(std::vector<RsRow>& rows, int32_t parent, int32_t first, int32_t stride,
            std::initializer_list<std::pair<int32_t, uint8_t>> parts) {
  rows.push_back({first, first, parent, kRsPlain, 0, 6, stride, false});
  rows.push_back({first + 1, first + 1, first, kRsXform, 0, 6, stride, true});
  rows.push_back({first + 2, first + stride - 1, first + 1, kRsPlain, 0, 6, stride, true});
  rows.push_back({first + 2, first + 2, first + 1, kRsMaterial, 0, 6, stride, true});
  for (const auto& [offset, type] : parts)
    rows.push_back(
        {first + offset, first + offset, first + 1, type, type == kRsTouch ? kRsButton : uint8_t{0}, 6, stride, true});
}

// Later rows win: each region's plain fill first, so that unused ids keep the order
// depth first, then the objects.
std::vector<RsRow> RsTable() {
  std::vector<RsRow> rows = {
      {22224, 22401, 22224, kRsPlain, 0},
      {22225, 22401, 22224, kRsPlain, 0},
      {22232, 22250, 22231, kRsPlain, 0},
      {22239, 22241, 22238, kRsPlain, 0}, {22243, 22245, 22242, kRsPlain, 0}, {22247, 22249, 22246, kRsPlain, 0},
      {22223, 22223, 0, kRsTouch, kRsButton},
      {22224, 22224, 22223, kRsXform, 0},
      {22230, 22230, 22224, kRsImage, 0},
      {22231, 22231, 22224, kRsXform, 0},
      {22232, 22237, 22231, kRsImage, 0},
      {22238, 22238, 22231, kRsXform, 0}, {22241, 22241, 22238, kRsText, 0},
      {22242, 22242, 22231, kRsXform, 0}, {22245, 22245, 22242, kRsText, 0},
      {22246, 22246, 22231, kRsXform, 0}, {22249, 22249, 22246, kRsText, 0},
      {22250, 22250, 22231, kRsPlain, 0},
      {22382, 22382, 22224, kRsImage, 0},
      {22386, 22386, 22224, kRsText, 0},
      {22388, 22388, 22224, kRsTouch, kRsButton},
      {22389, 22395, 22388, kRsPlain, 0},
      {22395, 22395, 22388, kRsText, 0},
      // The points pop-up.
      {22403, 22434, 22403, kRsPlain, 0},
      {22402, 22402, 0, kRsTouch, kRsButton},
      {22403, 22403, 22402, kRsXform, 0},
      {22410, 22411, 22403, kRsImage, 0},
      {22415, 22415, 22403, kRsText, 0},
      {22416, 22416, 22403, kRsXform, 0},
      {22417, 22417, 22416, kRsMaterial, 0},
      {22418, 22418, 22403, kRsText, 0},
      {22421, 22421, 22403, kRsText, 0},
      {22423, 22423, 22403, kRsImage, 0},
      {22425, 22425, 22403, kRsImage, 0},
      {22427, 22427, 22403, kRsTouch, kRsButton},
      {22428, 22434, 22427, kRsPlain, 0},
      {22434, 22434, 22427, kRsText, 0},
      // The tournament standings: the content holds the zones, texts and rows.
      {22436, 22587, 22436, kRsPlain, 0},
      {22444, 22561, 22443, kRsPlain, 0},
      {22435, 22435, 0, kRsTouch, kRsButton},
      {22436, 22436, 22435, kRsXform, 0},
      {22443, 22443, 22436, kRsXform, 0},
      {22444, 22447, 22443, kRsImage, 0},
      {22448, 22448, 22443, kRsXform, 0},
      {22451, 22452, 22443, kRsText, 0},
      {22453, 22453, 22443, kRsPlain, 0},
      {22567, 22568, 22436, kRsImage, 0},
      {22570, 22570, 22436, kRsMaterial, 0},
      {22572, 22572, 22436, kRsText, 0},
      {22574, 22574, 22436, kRsTouch, kRsButton},
      {22575, 22581, 22574, kRsPlain, 0},
      {22581, 22581, 22574, kRsText, 0},
      {22582, 22582, 22436, kRsPlain, 0},
  };
  RsRows(rows, 22250, 22251, 21, {{3, kRsTouch}, {5, kRsImage}, {8, kRsTouch}, {11, kRsImage}, {12, kRsText},
                                  {13, kRsText}, {15, kRsText}, {16, kRsText}, {17, kRsImage}, {19, kRsImage}});
  RsRows(rows, 22453, 22454, 18, {{3, kRsTouch}, {5, kRsImage}, {9, kRsText}, {10, kRsText}, {11, kRsText},
                                  {13, kRsText}, {14, kRsText}, {16, kRsImage}});
  return rows;
}

bool RsRoot(int32_t id) { return id == 22223 || id == 22402 || id == 22435; }

}  // namespace

bool RankScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // Each panel state with its screen under it.
  if (id >= rankscreens::kFirstState && id <= rankscreens::kLastState) {
    *parent = id % 2 == 0 ? 0 : id - 1;
    *type = kRsScript, *scriptClass = kRsState, *visible = true;
    return true;
  }
  if (id < rankscreens::kFirst || id > rankscreens::kLast) return false;
  static const std::vector<RsRow> rows = RsTable();
  for (const RsRow& r : rows)
    for (int32_t k = 0; k < r.copies; ++k) {
      const int32_t shift = r.stride * k;
      if (id < r.first + shift || id > r.last + shift) continue;
      *parent = r.parent + (r.follows ? shift : 0);
      *type = r.type, *scriptClass = r.scriptClass;
    }
  *visible = !RsRoot(id);
  return true;
}

void AddRankScreenLooks(Definition& d, int32_t font) {
  (void)font;
  for (int32_t id = rankscreens::kFirst; id <= rankscreens::kLast; ++id) d.SetInt(id, "layer", 1);
  // The list's view: the screens centre the user's row in its height.
  d.Set(22230, "height", 900.0f);
}

}  // namespace guiwriter
