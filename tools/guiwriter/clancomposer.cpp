// The sample definition's clan badge composer: its panel 2005 under the pop-up layer's input
// lock with the composer 2006 in it (states), and the objects 35589-36014: the root (hidden
// until the composer shows it), the scaled body with its backdrop, the title and the five
// lists' titles, the close and apply buttons, and the five lists, each a frame, a pan view
// at the frame's top-left, the row group it moves and its rows (cell, button, outline, tint
// with its element; a style row's button holds a badge's parts). At the canvas's middle,
// at the definition's root (a test moves it into the menus' tree to draw it).
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
constexpr uint8_t kCcPlain = 1, kCcXform = 2, kCcImage = 3, kCcText = 4, kCcTouch = 5, kCcScript = 7,
                  kCcMaterial = 19;
constexpr uint8_t kCcNoClass = 0, kCcState = 1, kCcButton = 2;
constexpr int32_t kCcInputLock = 1734, kCcPanel = 2005, kCcPopup = 2006;
constexpr int32_t kCcRoot = 35589, kCcBody = 35590, kCcBack = 35591, kCcLast = 36014;
constexpr int32_t kCcTitle = 35599, kCcClose = 35601, kCcApply = 36007, kCcApplyLabel = 36014;
constexpr float kCcCentreX = 960, kCcCentreY = 540;
constexpr uint32_t kCcPanelColour = 0xFF1C3A56u, kCcFrameColour = 0xFF10283Cu, kCcButtonFace = 0xFF2E9E44u,
                   kCcWhite = 0xFFFFFFFFu, kCcCell = 0xFF2E5E86u;

// A list: frame, pan view, row group, first row, rows, its title and where its frame's
// top-left corner and size are (body units).
struct CcList {
  int32_t frame, panView, group, firstRow, rows, title;
  bool styles;
  float left, top, w, h;
};
constexpr CcList kCcLists[] = {{35610, 35613, 35614, 35615, 7, 35608, false, -880, -330, 840, 200},
                               {35706, 35709, 35710, 35711, 7, 0, false, -880, -100, 840, 200},
                               {35786, 35789, 35790, 35791, 7, 35785, false, 40, -330, 840, 200},
                               {35882, 35885, 35886, 35887, 7, 0, false, 40, -100, 840, 200},
                               {35964, 35967, 35968, 35969, 3, 35962, true, -470, 170, 940, 290}};
constexpr int32_t kCcIconStride = 6, kCcStyleStride = 12;

struct CcRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: the body's plain fill first, then the objects.
std::vector<CcRow> CcRows() {
  std::vector<CcRow> rows = {
      {kCcRoot, kCcRoot, 0, kCcTouch, kCcButton},
      {kCcRoot + 1, kCcLast, kCcBody, kCcPlain, kCcNoClass},
      {kCcBody, kCcBody, kCcRoot, kCcXform, kCcNoClass},
      {kCcBack, kCcBack, kCcBody, kCcImage, kCcNoClass},
      {kCcTitle, kCcTitle, kCcBody, kCcText, kCcNoClass},
      {kCcClose, kCcClose, kCcBody, kCcTouch, kCcButton},
      {kCcApply, kCcApply, kCcBody, kCcTouch, kCcButton},
      {kCcApplyLabel, kCcApplyLabel, kCcBody, kCcText, kCcNoClass},
  };
  for (const CcList& l : kCcLists) {
    if (l.title) rows.push_back({l.title, l.title, kCcBody, kCcText, kCcNoClass});
    rows.push_back({l.frame, l.frame, kCcBody, kCcImage, kCcNoClass});
    rows.push_back({l.panView, l.panView, kCcBody, kCcXform, kCcNoClass});
    const int32_t stride = l.styles ? kCcStyleStride : kCcIconStride;
    rows.push_back({l.group, l.firstRow + stride * l.rows - 1, l.panView, kCcPlain, kCcNoClass});
    rows.push_back({l.group, l.group, l.panView, kCcXform, kCcNoClass});
    for (int32_t k = 0; k < l.rows; ++k) {
      const int32_t r = l.firstRow + stride * k;
      rows.push_back({r, r, l.group, kCcPlain, kCcNoClass});
      rows.push_back({r + 1, r + 1, r, kCcXform, kCcNoClass});
      rows.push_back({r + 2, r + 2, r + 1, kCcTouch, kCcButton});
      if (l.styles) {
        const int32_t root = r + 3;
        rows.push_back({root, root, r + 2, kCcPlain, kCcNoClass});
        rows.push_back({root + 1, root + 3, root, kCcImage, kCcNoClass});  // glow, the two outlines
        rows.push_back({root + 4, root + 4, root, kCcMaterial, kCcNoClass});
        rows.push_back({root + 5, root + 5, root + 4, kCcImage, kCcNoClass});
        rows.push_back({root + 6, root + 6, root, kCcMaterial, kCcNoClass});
        rows.push_back({root + 7, root + 7, root + 6, kCcImage, kCcNoClass});
        rows.push_back({root + 8, root + 8, root, kCcImage, kCcNoClass});  // detail
      } else {
        rows.push_back({r + 3, r + 3, r + 2, kCcImage, kCcNoClass});
        rows.push_back({r + 4, r + 4, r + 2, kCcMaterial, kCcNoClass});
        rows.push_back({r + 5, r + 5, r + 4, kCcImage, kCcNoClass});
      }
    }
  }
  return rows;
}
}  // namespace

bool ClanComposerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kCcPanel || id == kCcPopup) {
    *parent = id == kCcPanel ? kCcInputLock : kCcPanel;
    *type = kCcScript;
    *scriptClass = kCcState;
    return true;
  }
  if (id < kCcRoot || id > kCcLast) return false;
  static const std::vector<CcRow> rows = CcRows();
  for (const CcRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = id != kCcRoot;
  return true;
}

void AddClanComposerLooks(Definition& d, int32_t font) {
  // The root takes the whole canvas (its touch area keeps the screens underneath out).
  SampleRect(d, kCcRoot, kCcCentreX, kCcCentreY, 1920, 1080, 0);
  d.Set(kCcBody, "x", kCcCentreX);
  d.Set(kCcBody, "y", kCcCentreY);
  SampleRect(d, kCcBack, 0, 0, 1840, 1060, kCcPanelColour);
  SampleText(d, font, kCcTitle, 0, -460, 1000, 70, "", kCcWhite);
  SampleRect(d, kCcClose, 860, -460, 80, 80, 0xFFE05040u);
  SampleRect(d, kCcApply, 700, 470, 300, 80, kCcButtonFace);
  SampleText(d, font, kCcApplyLabel, 700, 470, 280, 64, "", kCcWhite);
  for (const CcList& l : kCcLists) {
    if (l.title) SampleText(d, font, l.title, l.left + l.w / 2, l.top - 40, l.w, 56, "", kCcWhite);
    SampleRect(d, l.frame, l.left + l.w / 2, l.top + l.h / 2, l.w, l.h, kCcFrameColour);
    d.Set(l.panView, "x", l.left);
    d.Set(l.panView, "y", l.top);
    const int32_t stride = l.styles ? kCcStyleStride : kCcIconStride;
    for (int32_t k = 0; k < l.rows; ++k) {
      const int32_t r = l.firstRow + stride * k;
      const float side = l.styles ? 256 : 170;
      SampleRect(d, r + 2, 0, 0, side, side, kCcCell);
      // A colour cell's element stays a white square that its tint colours.
      if (!l.styles) SampleRect(d, r + 5, 0, 0, 140, 140, kCcWhite);
    }
  }
}

}  // namespace guiwriter
