// The sample definition's clan season's end: the panel 1669 with the results screen 1670
// and the medal award 1675 with its reveal 1676 and close 1677, under the clan area's
// corner panel 1636 beside the search screen (1668 and the blocks 1671-1674 plain among
// them); the results screen's objects 26588-27539 (backdrop, body with the continue
// button, division, the league table's view, brackets, headers, four rows and the floating
// own row, the gains' view, ten cells, the total and the name bubble) and the award's
// 27540-27593. Ids the screens do not name hang under the nearest holder, so every
// subtree stays whole. The medal award's rings are the chest scene's (chestscreen.cpp).
#include "guiwriter/guiwriter.h"

#include <map>

namespace guiwriter {
namespace clanseasonshape {
namespace {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kState = 7, kLayered = 19;
constexpr uint8_t kNoClass = 0, kStateClass = 1, kButton = 2, kElement = 3;
constexpr int32_t kCornerPanel = 1636;
constexpr int32_t kScreen = 26588, kBody = 26593, kScreenLast = 27539, kAward = 27540, kAwardLast = 27593;
constexpr int32_t kTableRows = 4, kTableStride = 11, kFirstTableRow = 26660;
constexpr int32_t kCells = 10, kCellStride = 9, kFirstCell = 27137;

struct Shape {
  int32_t parent;
  uint8_t type;
  uint8_t scriptClass = kNoClass;
  bool visible = true;
};

void Fill(std::map<int32_t, Shape>& m, int32_t first, int32_t last, int32_t parent) {
  for (int32_t id = first; id <= last; ++id) m[id] = {parent, kPlain};
}

std::map<int32_t, Shape> Objects() {
  std::map<int32_t, Shape> m;
  // States and their blocks.
  m[1668] = {kCornerPanel, kPlain};
  m[1669] = {kCornerPanel, kState, kStateClass};
  m[1670] = {1669, kState, kStateClass};
  Fill(m, 1671, 1674, 1670);
  m[1675] = {kCornerPanel, kState, kStateClass};
  m[1676] = {1675, kState, kStateClass};
  m[1677] = {1675, kState, kStateClass};
  // The results screen.
  m[kScreen] = {0, kPlain, kNoClass, false};
  Fill(m, 26589, 26592, kScreen);
  m[26591] = {kScreen, kImage};
  Fill(m, kBody, kScreenLast, kBody);
  m[kBody] = {kScreen, kXform};
  m[26595] = {kBody, kTouch, kButton};
  for (int32_t id : {26602, 26604, 26609}) m[id] = {kBody, kText, kElement};
  m[26608] = {kBody, kImage};
  m[26625] = {kBody, kImage};
  for (int32_t id = 26633; id <= 26637; ++id) m[id] = {kBody, kImage, kNoClass, false};
  for (int32_t header : {26639, 26643, 26647, 26651, 26655}) {
    m[header] = {kBody, kXform, kNoClass, false};
    Fill(m, header + 1, header + 2, header);
    m[header + 3] = {header, kText, kElement};
  }
  for (int32_t k = 0; k < kTableRows; ++k) {
    const int32_t row = kFirstTableRow + k * kTableStride;
    m[row] = {26659, kPlain, kElement};
    m[row + 1] = {row, kXform};
    for (int32_t part = 2; part <= 10; ++part) m[row + part] = {row + 1, kPlain};
    for (int32_t text : {2, 5, 6, 8}) m[row + text] = {row + 1, kText, kElement};
    for (int32_t image : {7, 9, 10}) m[row + image] = {row + 1, kImage};
  }
  Fill(m, 27091, 27122, 27090);
  m[27090] = {kBody, kXform};
  m[27091] = {27090, kImage};
  m[27093] = {27090, kLayered};
  m[27096] = {27090, kXform};
  for (int32_t id : {27116, 27117}) m[id] = {27090, kText, kElement};
  m[27120] = {27090, kImage};
  m[27122] = {27090, kXform};
  m[27124] = {kBody, kXform};
  m[27125] = {kBody, kText, kElement};
  m[27126] = {kBody, kXform, kNoClass, false};
  m[27127] = {27126, kText, kElement};
  m[27128] = {27126, kImage};
  m[27132] = {kBody, kTouch, kButton};
  for (int32_t k = 0; k < kCells; ++k) {
    const int32_t cell = kFirstCell + k * kCellStride;
    m[cell] = {27136, kPlain, kElement};
    m[cell + 1] = {cell, kXform};
    m[cell + 2] = {cell + 1, kImage};
    m[cell + 3] = {cell + 1, kText, kElement};
    m[cell + 4] = {cell + 1, kText, kElement};
    for (int32_t image : {5, 6, 7}) m[cell + image] = {cell + 1, kImage};
    m[cell + 8] = {cell + 1, kTouch, kButton};
  }
  m[27519] = {kBody, kText, kElement};
  Fill(m, 27521, 27531, 27520);
  m[27520] = {kBody, kXform, kNoClass, false};
  m[27531] = {27520, kText, kElement};
  m[27534] = {kBody, kText, kElement};
  m[27539] = {kBody, kXform};
  // The medal award.
  Fill(m, kAward, kAwardLast, kAward);
  m[kAward] = {0, kXform, kNoClass, false};
  for (int32_t id : {27541, 27543, 27548, 27551, 27557, 27559, 27584, 27589, 27590, 27592})
    m[id] = {kAward, kXform};
  for (int32_t id : {27542, 27546, 27555, 27591}) m[id] = {kAward, kText, kElement};
  m[27545] = {kAward, kImage};
  m[27547] = {kAward, kLayered};
  m[27585] = {kAward, kLayered};
  Fill(m, 27576, 27583, 27575);
  m[27575] = {kAward, kXform};
  m[27576] = {27575, kTouch, kButton};
  m[27583] = {27575, kText, kElement};
  m[27593] = {27592, kText, kElement};
  return m;
}
}  // namespace
}  // namespace clanseasonshape

bool ClanSeasonShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  namespace s = clanseasonshape;
  static const std::map<int32_t, s::Shape> objects = s::Objects();
  const auto it = objects.find(id);
  if (it == objects.end()) return false;
  *parent = it->second.parent;
  *type = it->second.type;
  *scriptClass = it->second.scriptClass;
  *visible = it->second.visible;
  return true;
}

void AddClanSeasonLooks(Definition& d, int32_t font) {
  using namespace clanseasonshape;
  constexpr uint32_t kPanel = 0xFF1C3A56u, kRow = 0xFF24507Au, kGold = 0xFFF2C230u, kWhite = 0xFFFFFFFFu,
                     kButtonFace = 0xFF3FA04Au;
  for (int32_t id = kScreen; id <= kAwardLast; ++id) d.SetInt(id, "layer", 1);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  // The body stands at the canvas's middle: the table on the left, the gains on the right.
  d.Set(kBody, "x", 960);
  d.Set(kBody, "y", 540);
  SampleRect(d, 26591, 0, 0, 2120, 1080, kPanel);
  SampleText(d, font, 26604, 0, -480, 1200, 70, "", kGold);
  SampleText(d, font, 27534, -480, -400, 800, 60, "", kWhite);
  SampleText(d, font, 26609, 480, -400, 600, 60, "", kWhite);
  SampleRect(d, 26608, 300, -400, 80, 80, kWhite);
  SampleRect(d, 26625, -460, 60, 984, 700, kPanel);
  for (int32_t k = 0; k < kTableRows; ++k) {
    const int32_t row = kFirstTableRow + k * kTableStride;
    SampleRect(d, row + 7, 0, 0, 952, 130, kRow);
    SampleText(d, font, row + 2, -420, 0, 80, 60, "", kWhite);
    SampleText(d, font, row + 5, -100, 0, 400, 60, "", kWhite);
    SampleText(d, font, row + 6, 250, 0, 200, 60, "", kWhite);
    SampleText(d, font, row + 8, 400, 0, 80, 60, "", kWhite);
  }
  SampleRect(d, 27091, 0, 0, 952, 130, kGold);
  SampleText(d, font, 27116, -420, 0, 80, 60, "", kPanel);
  SampleText(d, font, 27117, -100, 0, 400, 60, "", kPanel);
  SampleText(d, font, 27127, 400, 0, 80, 60, "", kWhite);
  SampleRect(d, 27128, 460, 0, 40, 40, kWhite);
  area(27132, 480, 60, 960, 576);
  SampleText(d, font, 27125, 480, -320, 400, 70, "", kGold);
  SampleText(d, font, 27519, 480, 60, 800, 60, "", kWhite);
  for (int32_t k = 0; k < kCells; ++k) {
    const int32_t cell = kFirstCell + k * kCellStride;
    SampleRect(d, cell + 5, 0, 0, 180, 180, kRow);
    SampleRect(d, cell + 2, 0, -20, 120, 120, kWhite);
    SampleText(d, font, cell + 4, 0, 60, 180, 40, "", kGold);
    area(cell + 8, 0, 0, 180, 180);
  }
  SampleText(d, font, 27531, 0, 0, 300, 60, "", kWhite);
  area(26595, 700, 440, 360, 100);
  SampleText(d, font, 26602, 700, 440, 340, 80, "", kButtonFace);
  // The award: texts about the ribbon, the continue button at the bottom right.
  d.Set(kAward, "x", 960);
  d.Set(kAward, "y", 540);
  SampleText(d, font, 27542, 0, -440, 1000, 70, "", kGold);
  SampleText(d, font, 27546, 0, -360, 800, 60, "", kWhite);
  SampleText(d, font, 27555, 0, 300, 800, 60, "", kWhite);
  SampleText(d, font, 27591, 0, 380, 800, 60, "", kWhite);
  SampleText(d, font, 27593, 0, 440, 800, 60, "", kGold);
  area(27576, 700, 440, 360, 100);
  SampleText(d, font, 27583, 700, 440, 340, 80, "", kButtonFace);
}

}  // namespace guiwriter
