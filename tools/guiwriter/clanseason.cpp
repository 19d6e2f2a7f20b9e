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
// The sample's portrait canvas (a phone's picture shows a third of it) and the scale that
// fits the 1,000-wide layout to it.
// The landscape canvas, as the other clan screens; the whole layout (1900 units high) fits it.
constexpr float kCanvasWidth = 1920, kCanvasHeight = 1082, kFit = 0.55f;
constexpr int32_t kGainsOrigin = 27133;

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
  m[kScreen] = {0, kXform, kNoClass, false};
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
  m[kGainsOrigin] = {kBody, kXform};  // the gains grid's top-left corner
  Fill(m, kGainsOrigin + 1, kGainsOrigin + 3, kGainsOrigin);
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
  // Touch areas in body units: the frame's matrix (the fitting scale) places them.
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, "", colour);
  };
  // The screen stands at the canvas's middle, the layout scaled to its height. The
  // body's origin is the league table's top-left corner, where the rows and the floating own
  // row are laid out from: title, clan and division above it, the gains and the continue
  // button below (body units, y down).
  // The body keeps the screen's origin (its scale-in sets its whole transform): the screen
  // stands so that the layout's middle (492, 680) falls on the canvas's.
  constexpr float kMidX = 492, kMidY = 680;
  d.Set(kScreen, "x", kCanvasWidth * 0.5f - kMidX * kFit);
  d.Set(kScreen, "y", kCanvasHeight * 0.5f - kMidY * kFit);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kScreen, axis, kFit);
  SampleRect(d, 26591, kMidX, kMidY, kCanvasWidth / kFit + 8, kCanvasHeight / kFit + 8, kPanel);
  text(26604, 492, -250, 960, 70, kGold);
  text(27534, 250, -150, 480, 60, kWhite);
  SampleRect(d, 26608, 560, -150, 80, 80, kWhite);
  text(26609, 800, -150, 360, 60, kWhite);
  SampleRect(d, 26625, 492, 350, 984, 700, kPanel);
  for (int32_t k = 0; k < kTableRows; ++k) {
    const int32_t row = kFirstTableRow + k * kTableStride;
    SampleRect(d, row + 7, 0, 60, 952, 10, kRow);  // a rule under the row: drawn after its texts
    text(row + 2, -420, 0, 80, 60, kWhite);
    text(row + 5, -100, 0, 400, 60, kWhite);
    text(row + 6, 250, 0, 200, 60, kWhite);
    text(row + 8, 400, 0, 80, 60, kWhite);
    SampleRect(d, row + 9, 460, 0, 40, 40, kWhite);   // the move's arrow beside its count
    SampleRect(d, row + 10, -330, 0, 48, 48, kWhite);  // the clan's flag before its name
  }
  d.Set(27090, "x", 492);
  SampleRect(d, 27091, 0, 0, 952, 130, kGold);
  text(27116, -420, 0, 80, 60, kPanel);
  text(27117, -100, 0, 400, 60, kPanel);
  SampleRect(d, 27120, -330, 0, 48, 48, kWhite);
  text(27127, 400, 0, 80, 60, kWhite);
  SampleRect(d, 27128, 460, 0, 40, 40, kWhite);
  text(27125, 492, 800, 400, 70, kGold);
  area(27132, 492, 1188, 960, 576);
  d.Set(kGainsOrigin, "x", 12);
  d.Set(kGainsOrigin, "y", 900);
  text(27519, 492, 1188, 800, 60, kWhite);
  for (int32_t k = 0; k < kCells; ++k) {
    const int32_t cell = kFirstCell + k * kCellStride;
    SampleRect(d, cell + 5, 0, 85, 180, 10, kRow);  // a rule under the cell: drawn after its texts
    SampleRect(d, cell + 2, 0, 0, 80, 80, kWhite);
    text(cell + 3, 0, -65, 180, 40, kWhite);
    text(cell + 4, 0, 65, 180, 40, kGold);
    area(cell + 8, 0, 0, 180, 180);
  }
  text(27531, 0, 0, 300, 60, kWhite);
  area(26595, 492, 1600, 360, 100);
  text(26602, 492, 1600, 340, 80, kButtonFace);
  // The award: texts about the ribbon, the continue button below them.
  d.Set(kAward, "x", kCanvasWidth * 0.5f);
  d.Set(kAward, "y", kCanvasHeight * 0.5f);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kAward, axis, kFit);
  text(27542, 0, -440, 960, 70, kGold);
  text(27546, 0, -360, 800, 60, kWhite);
  text(27555, 0, 200, 800, 60, kWhite);
  text(27591, 0, 260, 800, 60, kWhite);
  text(27593, 0, 320, 800, 60, kGold);
  // Above the menu bar's touch band, which would take the finger first.
  area(27576, 0, 410, 360, 100);
  text(27583, 0, 410, 340, 80, kButtonFace);
}

}  // namespace guiwriter
