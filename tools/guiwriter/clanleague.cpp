// The sample definition's clan league screens: the league screen 1686, the divisions ladder
// 1692, the season result 1697 and the champions league 1699 (states of the menu root's
// tree, placed under the screen host at run time as the area's screens are), and their
// objects under the menus' layer root: texts, the tab and navigation buttons (touch
// areas of the button class in the layer's button tree), the backdrop nodes, the countdown
// badges (ring mesh, text, second layer) and six recycled rows per list (a row, its body
// and the body's parts in the order the screens read them).
#include "guiwriter/guiwriter.h"

#include <map>

namespace guiwriter {
namespace clanleagueshape {
namespace {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kState = 7, kMesh = 11;
constexpr uint8_t kNoClass = 0, kStateClass = 1, kButtonClass = 2;
constexpr int32_t kRows = 6;
constexpr int32_t kStates[] = {1686, 1692, 1697, 1699};

struct Shape {
  int32_t parent;
  uint8_t type;
  uint8_t scriptClass = kNoClass;
  bool visible = true;
};

// A standing row: row, body, then button, frame, rank, name, badge, medal, points, flag,
// move and the arrow's node with its image.
void StandingRows(std::map<int32_t, Shape>& m, int32_t parent, int32_t base) {
  m[parent] = {0, kPlain};
  constexpr uint8_t kParts[] = {kTouch, kImage, kText, kText, kPlain, kPlain, kText, kImage, kText, kXform, kImage};
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t row = base + r * 13;
    m[row] = {parent, kPlain};
    m[row + 1] = {row, kXform};
    for (int32_t k = 0; k < 11; ++k) m[row + 2 + k] = {k == 10 ? row + 11 : row + 1, kParts[k]};
    m[row + 2].scriptClass = kButtonClass;
  }
}

std::map<int32_t, Shape> Objects() {
  std::map<int32_t, Shape> m;
  for (int32_t id : {24755, 24756, 24757, 24770, 24779, 24783, 24787, 24791, 24795, 25247, 25248, 25257,
                     25264, 25815, 25851, 25852, 25853, 25856, 26571, 26581})
    m[id] = {0, kText};
  for (int32_t id : {23360, 25270, 25272, 25299, 25845, 26575, 26577}) m[id] = {0, kTouch, kButtonClass};
  for (int32_t id : {24752, 25297, 25843, 26563, 26585}) m[id] = {0, kPlain, kNoClass, false};
  for (int32_t id : {24758, 25261, 25265, 25854, 26566, 26584, 26586}) m[id] = {0, kPlain};
  for (int32_t id : {24759, 24771, 25263, 25855, 26587}) m[id] = {0, kImage};
  for (int32_t id : {25229, 25233, 25235}) m[id] = {0, kXform};
  for (int32_t root : {25284, 25837}) {
    m[root] = {0, kPlain};
    m[root + 1] = {root, kMesh};
    m[root + 2] = {root, kText};
    m[root + 3] = {root, kPlain};
  }
  StandingRows(m, 24799, 24800);
  StandingRows(m, 25869, 25870);
  m[25699] = {0, kPlain};
  constexpr uint8_t kDivisionParts[] = {kImage, kImage, kText, kText, kText, kText, kText,
                                        kText,  kText,  kText, kText, kPlain};
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t row = 25700 + r * 14;
    m[row] = {25699, kPlain};
    m[row + 1] = {row, kXform};
    for (int32_t k = 0; k < 12; ++k) m[row + 2 + k] = {row + 1, kDivisionParts[k]};
  }
  return m;
}
}  // namespace
}  // namespace clanleagueshape

bool ClanLeagueShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  namespace s = clanleagueshape;
  for (int32_t state : s::kStates)
    if (id == state) {
      *parent = 0;
      *type = s::kState;
      *scriptClass = s::kStateClass;
      return true;
    }
  static const std::map<int32_t, s::Shape> objects = s::Objects();
  const auto it = objects.find(id);
  if (it == objects.end()) return false;
  *parent = it->second.parent;
  *type = it->second.type;
  *scriptClass = it->second.scriptClass;
  *visible = it->second.visible;
  return true;
}

void AddClanLeagueLooks(Definition& d, int32_t font) {
  namespace s = clanleagueshape;
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
    d.Put8(id, 84, 0);  // anchored at the top-left corner
    d.Put8(id, 85, 0);
  };
  // The tab, the navigation and back buttons above the menu bar (784 down), in the canvas's
  // right half: the clan screen, which holds these screens, keeps its tabs on the left (the
  // clan screen places the tab 23360 itself); the rows' buttons fill their rows.
  float x = 960.0f;
  for (int32_t button : {23360, 25270, 25272, 25299, 25845, 26575, 26577}) {
    area(button, x, 660.0f, 120.0f, 80.0f);
    x += 130.0f;
  }
  for (int32_t r = 0; r < s::kRows; ++r)
    for (int32_t row0 : {24800, 25870}) area(row0 + r * 13 + 2, 0.0f, 0.0f, 900.0f, 120.0f);
  for (const auto& [id, shape] : s::Objects())
    if (shape.type == s::kText) d.SetInt(id, "font", font);
}

}  // namespace guiwriter
