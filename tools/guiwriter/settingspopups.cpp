// The sample definition's settings pop-ups: the panels 1768, 1770 and 1775 under the pop-up
// layer's input lock with the settings menu 1769, the language pop-up 1771 and the settings
// toggles 1776 in them (states), and their objects: the menu 29611-29721, the toggles
// 29726-29809, the sixteen language buttons of group 29989 and the language pop-up
// 30118-30225 with its list (frame 30139, scroll panel 30143, row parent 30144 and eight
// rows of body, button, frame and label). Plain shapes and texts; the roots start hidden
// and hang in the menus' tree, at the canvas's middle.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
constexpr uint8_t kSpPlain = 1, kSpXform = 2, kSpImage = 3, kSpText = 4, kSpTouch = 5, kSpScript = 7;
constexpr uint8_t kSpNoClass = 0, kSpState = 1, kSpButton = 2;
constexpr int32_t kSpInputLock = 1734;
constexpr int32_t kMenuRoot = 29611, kMenuBody = 29612, kMenuBack = 29613, kMenuLast = 29721;
constexpr int32_t kTogglesRoot = 29726, kTogglesBody = 29727, kTogglesLast = 29809;
constexpr int32_t kGroup = 29989, kGroupLast = 30111;
constexpr int32_t kLangRoot = 30118, kLangBody = 30119, kLangBack = 30120, kLangLast = 30225;
constexpr int32_t kRowParent = 30144, kFirstRow = 30145, kRowStride = 5, kRows = 8;
constexpr float kSpCentreX = 960, kSpCentreY = 512;
constexpr uint32_t kSpPanel = 0xFF1C3A56u, kSpButtonFace = 0xFF2E5E86u, kSpWhite = 0xFFFFFFFFu, kSpDim = 0xFFB0C8E0u,
                   kSpView = 0xFF10283Cu, kSpRow = 0xFF2E5E86u;

struct SpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
struct SpPair {
  int32_t panel, popup;
};
constexpr SpPair kSpPairs[] = {{1768, 1769}, {1770, 1771}, {1775, 1776}};

// A button and its label (the text the menu writes).
struct SpButton {
  int32_t button, label;
  float x, y, w, h;
};
constexpr SpButton kMenuButtons[] = {
    {29632, 29641, -220, -150, 400, 90}, {29643, 29653, 220, -150, 400, 90}, {29655, 29664, -220, -40, 400, 90},
    {29666, 29675, 220, -40, 400, 90},   {29685, 29692, -220, 90, 400, 90},  {29694, 29701, 220, 90, 400, 90},
    {29622, 29630, 420, -340, 120, 70},
};

// Later rows win: each region's plain fill first, so that an unused id keeps the tree
// depth first, then the objects.
std::vector<SpRow> SpRows() {
  std::vector<SpRow> rows = {
      {kMenuRoot, kMenuRoot, 0, kSpTouch, kSpButton},
      {kMenuRoot + 1, kMenuLast, kMenuBody, kSpPlain, kSpNoClass},
      {kMenuBody, kMenuBody, kMenuRoot, kSpXform, kSpNoClass},
      {kMenuBack, kMenuBack, kMenuBody, kSpImage, kSpNoClass},
      {29676, 29676, kMenuBody, kSpImage, kSpNoClass},
      {29679, 29679, kMenuBody, kSpText, kSpNoClass},
      {29682, 29682, kMenuBody, kSpImage, kSpNoClass},
      {29683, 29683, kMenuBody, kSpText, kSpNoClass},
      {29703, 29703, kMenuBody, kSpText, kSpNoClass},
      {29705, 29705, kMenuBody, kSpText, kSpNoClass},
      // The developer containers, each with its button (hidden by the menu).
      {29706, 29710, kMenuBody, kSpPlain, kSpNoClass},
      {29707, 29707, 29706, kSpTouch, kSpButton},
      {29708, 29710, 29706, kSpPlain, kSpNoClass},
      {29712, 29712, kMenuBody, kSpPlain, kSpNoClass},
      {29713, 29717, 29712, kSpPlain, kSpNoClass},
      {29714, 29714, 29712, kSpTouch, kSpButton},
      {29719, 29719, kMenuBody, kSpPlain, kSpNoClass},
      {29720, 29721, 29719, kSpPlain, kSpNoClass},
      {29721, 29721, 29719, kSpTouch, kSpButton},
      // The toggles.
      {kTogglesRoot, kTogglesRoot, 0, kSpTouch, kSpButton},
      {kTogglesRoot + 1, kTogglesLast, kTogglesBody, kSpPlain, kSpNoClass},
      {kTogglesBody, kTogglesBody, kTogglesRoot, kSpXform, kSpNoClass},
      {29728, 29728, kTogglesBody, kSpImage, kSpNoClass},
      {29730, 29730, kTogglesBody, kSpXform, kSpNoClass},
      {29731, 29733, 29730, kSpPlain, kSpNoClass},
      {29731, 29732, 29730, kSpImage, kSpNoClass},
      {29734, 29734, kTogglesBody, kSpImage, kSpNoClass},
      {29738, 29738, kTogglesBody, kSpText, kSpNoClass},
      {29746, 29747, kTogglesBody, kSpText, kSpNoClass},
      {29755, 29755, kTogglesBody, kSpText, kSpNoClass},
      {29756, 29756, kTogglesBody, kSpPlain, kSpNoClass},
      {29757, 29767, 29756, kSpPlain, kSpNoClass},
      {29765, 29765, 29756, kSpImage, kSpNoClass},
      {29766, 29766, 29756, kSpText, kSpNoClass},
      {29783, 29784, kTogglesBody, kSpText, kSpNoClass},
      {29792, 29792, kTogglesBody, kSpText, kSpNoClass},
      {29800, 29801, kTogglesBody, kSpText, kSpNoClass},
      {29809, 29809, kTogglesBody, kSpText, kSpNoClass},
      // The language buttons' radio group.
      {kGroup, kGroup, 0, kSpPlain, kSpButton},
      {kGroup + 1, kGroupLast, kGroup, kSpPlain, kSpNoClass},
      // The language pop-up and its list.
      {kLangRoot, kLangRoot, 0, kSpTouch, kSpButton},
      {kLangRoot + 1, kLangLast, kLangBody, kSpPlain, kSpNoClass},
      {kLangBody, kLangBody, kLangRoot, kSpXform, kSpNoClass},
      {kLangBack, kLangBack, kLangBody, kSpImage, kSpNoClass},
      {30129, 30129, kLangBody, kSpText, kSpNoClass},
      {30131, 30131, kLangBody, kSpTouch, kSpButton},
      {30132, 30132, 30131, kSpText, kSpNoClass},
      {30139, 30139, kLangBody, kSpImage, kSpNoClass},
      {30143, 30143, kLangBody, kSpTouch, kSpButton},
      {kRowParent, kRowParent, 30143, kSpXform, kSpNoClass},
      {kFirstRow, kFirstRow + kRowStride * kRows - 1, kRowParent, kSpPlain, kSpNoClass},
      {30218, 30218, kLangBody, kSpTouch, kSpButton},
      {30225, 30225, kLangBody, kSpText, kSpNoClass},
  };
  // The toggles' switches and buttons.
  for (int32_t b : {29740, 29757, 29768, 29777, 29794})
    rows.push_back({b, b, b == 29757 ? 29756 : kTogglesBody, kSpTouch, kSpButton});
  // The sixteen language buttons, eight ids apart.
  for (int32_t b = kGroup + 2; b <= kGroupLast; b += 8) rows.push_back({b, b, kGroup, kSpTouch, kSpButton});
  for (const SpButton& b : kMenuButtons) {
    rows.push_back({b.button, b.button, kMenuBody, kSpTouch, kSpButton});
    rows.push_back({b.label, b.label, kMenuBody, kSpText, kSpNoClass});
  }
  // A row: its plain root, the body the list moves, and the button, frame and label in it.
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t r = kFirstRow + kRowStride * k;
    rows.push_back({r, r, kRowParent, kSpPlain, kSpNoClass});
    rows.push_back({r + 1, r + 1, r, kSpXform, kSpNoClass});
    rows.push_back({r + 2, r + 2, r + 1, kSpTouch, kSpButton});
    rows.push_back({r + 3, r + 3, r + 1, kSpImage, kSpNoClass});
    rows.push_back({r + 4, r + 4, r + 1, kSpText, kSpNoClass});
  }
  return rows;
}

bool SpIn(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }
}  // namespace

bool SettingsPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (const SpPair& p : kSpPairs)
    if (id == p.panel || id == p.popup) {
      *parent = id == p.panel ? kSpInputLock : p.panel;
      *type = kSpScript;
      *scriptClass = kSpState;
      return true;
    }
  if (!SpIn(id, kMenuRoot, kMenuLast) && !SpIn(id, kTogglesRoot, kTogglesLast) && !SpIn(id, kGroup, kGroupLast) &&
      !SpIn(id, kLangRoot, kLangLast))
    return false;
  static const std::vector<SpRow> rows = SpRows();
  for (const SpRow& r : rows)
    if (SpIn(id, r.first, r.last)) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = id != kMenuRoot && id != kTogglesRoot && id != kLangRoot && id != kGroup;
  return true;
}

void AddSettingsPopupLooks(Definition& d, int32_t font) {
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, "", colour);
  };
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  // The roots take the whole canvas (their touch areas keep the menus underneath out).
  for (int32_t root : {kMenuRoot, kTogglesRoot, kLangRoot}) rect(root, kSpCentreX, kSpCentreY, 1920, 1024, 0);
  for (int32_t body : {kMenuBody, kTogglesBody, kLangBody}) at(body, kSpCentreX, kSpCentreY);

  // The menu.
  rect(kMenuBack, 0, 0, 1000, 800, kSpPanel);
  for (const SpButton& b : kMenuButtons) {
    rect(b.button, b.x, b.y, b.w, b.h, kSpButtonFace);
    text(b.label, b.x, b.y, b.w - 20, b.h - 20, kSpWhite);
  }
  text(29705, -60, -250, 760, 90, kSpWhite);
  text(29703, 0, 330, 900, 50, kSpDim);
  rect(29682, -420, 200, 50, 50, kSpButtonFace);
  text(29683, 0, 200, 700, 50, kSpDim);
  rect(29676, 400, -80, 50, 50, 0xFFE05040u);
  text(29679, 400, -80, 40, 40, kSpWhite);
  for (int32_t b : {29707, 29714, 29721}) rect(b, 0, 380, 200, 60, kSpButtonFace);

  // The toggles: three switches down the body, the Game Center row below them.
  rect(29728, 0, 0, 900, 700, kSpPanel);
  rect(29731, 0, 0, 600, 80, kSpButtonFace);
  rect(29732, 0, 0, 300, 60, kSpButtonFace);
  rect(29734, 0, 60, 860, 429, kSpView);
  text(29738, 0, -300, 800, 70, kSpWhite);
  const std::pair<int32_t, float> switches[] = {{29740, -150}, {29777, -30}, {29794, 90}};
  const int32_t labels[] = {29755, 29792, 29809};
  for (int32_t k = 0; k < 3; ++k) {
    rect(switches[k].first, 250, switches[k].second, 180, 80, kSpButtonFace);
    text(labels[k], -150, switches[k].second, 500, 60, kSpWhite);
  }
  for (int32_t t : {29746, 29747, 29783, 29784, 29800, 29801}) text(t, 400, 0, 10, 10, kSpDim);
  rect(29757, 250, 210, 180, 80, kSpButtonFace);
  rect(29765, -350, 210, 64, 64, kSpWhite);
  text(29766, -100, 210, 400, 60, kSpWhite);
  rect(29768, 380, -300, 80, 70, kSpButtonFace);

  // The language pop-up: its title and close button, the list's view and its rows, OK.
  rect(kLangBack, 0, 0, 1000, 900, kSpPanel);
  text(30129, 0, -390, 800, 70, kSpWhite);
  rect(30131, 420, -390, 80, 70, kSpButtonFace);
  text(30132, 420, -390, 60, 60, kSpWhite);
  d.SetText(30132, "X");
  rect(30139, 0, -20, 860, 600, kSpView);
  rect(30143, 0, -20, 860, 600, 0);
  at(kRowParent, 0, -320);  // the view's top: rows are placed down from it
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t r = kFirstRow + kRowStride * k;
    rect(r + 2, 0, 0, 800, 130, 0);
    rect(r + 3, 0, 0, 800, 130, kSpRow);
    text(r + 4, 0, 0, 760, 100, kSpWhite);
  }
  rect(30218, 0, 360, 300, 90, kSpButtonFace);
  text(30225, 0, 360, 280, 70, kSpWhite);
}

}  // namespace guiwriter
