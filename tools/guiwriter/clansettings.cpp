// The sample definition's clan settings editor: its panel 2039 under the pop-up layer's
// input lock 1734 with the editor 2040 under it, and the editor's objects (35449-35585):
// the scaled body with a backdrop, the name (or the read-only name), badge, place,
// description with its counter, join type and minimum level with their arrows, the gems,
// the rename-cost bar and Save.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clansettingslooks {
constexpr uint8_t kCsPlain = 1, kCsXform = 2, kCsImage = 3, kCsText = 4, kCsTouch = 5, kCsState = 7;
constexpr uint8_t kCsNoClass = 0, kCsStateClass = 1, kCsButton = 2, kCsElement = 3;
constexpr int32_t kInputLock = 1734, kPanel = 2039, kEditor = 2040;
constexpr int32_t kFirst = 35449, kBody = 35450, kBackdrop = 35451, kLast = 35585;
constexpr int32_t kNameGroup = 35476, kReadOnly = 35483, kBadge = 35487, kCostGroup = 35582, kCostBar = 35583, kFlag = 35513;
constexpr int32_t kCloseLabel = 35463, kSaveLabel = 35575, kSaveFace = 35573, kCostMark = 35584;
// Texts, the arrows' faces among them (35534, 35543, 35557, 35566).
constexpr int32_t kTexts[] = {35463, 35470, 35475, 35480, 35482, 35484, 35486, 35496, 35498, 35507, 35510,
                              35516, 35521, 35523, 35524, 35528, 35531, 35534, 35543, 35551, 35554, 35557,
                              35566, 35575, 35581, 35585};
constexpr int32_t kButtons[] = {35462, 35477, 35489, 35500, 35518, 35533, 35542, 35556, 35565, 35574};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace clansettingslooks

bool ClanSettingsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clansettingslooks;
  if (id == kPanel || id == kEditor) {
    *parent = id == kPanel ? kInputLock : kPanel;
    *type = kCsState;
    *scriptClass = kCsStateClass;
    return true;
  }
  if (id < kFirst || id > kLast) return false;
  *parent = id == kFirst ? 0 : id == kBody ? kFirst : kBody;
  *type = id == kBody ? kCsXform : id == kFirst ? kCsTouch : kCsPlain;
  *scriptClass = id == kFirst ? kCsButton : kCsNoClass;
  if (id > kNameGroup && id < kReadOnly) *parent = kNameGroup;  // its button, name and placeholder
  if (id == 35484) *parent = kReadOnly;
  if (id == kCostBar) *parent = kCostGroup;
  if (id == kCostBar || id == kCostGroup || id == kBadge) *type = kCsXform;
  if (id == kBackdrop || id == kFlag || id == kSaveFace || id == kCostMark) *type = kCsImage;
  if (id == kCostMark) *parent = kCostBar;
  if (In(kTexts, id)) *type = kCsText, *scriptClass = kCsElement;
  if (In(kButtons, id)) *type = kCsTouch, *scriptClass = kCsButton;
  *visible = id != kFirst && id != kCostGroup;  // the editor shows both
  return true;
}

void AddClanSettingsLooks(Definition& d, int32_t font) {
  using namespace clansettingslooks;
  constexpr uint32_t kPanelColour = 0xFF1C3A56u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kSaveColour = 0xFF2E8B57u, kCostColour = 0xFF6A3A10u;
  // The root takes the whole canvas (its touch area keeps the menus underneath out).
  SampleRect(d, kFirst, 960, 512, 1920, 1024, 0);
  d.Set(kBody, "x", 960);
  d.Set(kBody, "y", 512);
  SampleRect(d, kBackdrop, 0, 0, 1000, 940, kPanelColour);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  auto label = [&](int32_t id, float y) { SampleText(d, font, id, -320, y, 300, 60, "", kSoft); };
  SampleText(d, font, 35470, 0, -410, 700, 70, "", kWhite);
  area(35462, 440, -410, 80, 80);
  SampleText(d, font, kCloseLabel, 440, -410, 80, 80, "X", kWhite);
  SampleText(d, font, 35585, 300, -340, 300, 50, "", kWhite);
  // Rows: name, badge, place, description, join type, minimum level.
  label(35475, -260);
  area(35477, 120, -260, 560, 70);
  SampleText(d, font, 35480, 120, -260, 540, 60, "", kWhite);
  SampleText(d, font, 35482, 120, -260, 540, 60, "", kSoft);
  SampleText(d, font, 35484, 120, -260, 540, 60, "", kSoft);
  label(35486, -170);
  d.Set(kBadge, "x", 0);
  d.Set(kBadge, "y", -170);
  area(35489, 120, -170, 560, 80);
  SampleText(d, font, 35496, 300, -170, 200, 60, "", kWhite);
  label(35498, -80);
  SampleRect(d, kFlag, -80, -80, 50, 34, kWhite);
  SampleText(d, font, 35510, 120, -80, 300, 60, "", kWhite);
  area(35500, 120, -80, 560, 70);
  SampleText(d, font, 35507, 300, -80, 200, 60, "", kWhite);
  label(35516, 10);
  area(35518, 120, 50, 560, 140);
  SampleText(d, font, 35521, 120, 50, 540, 120, "", kWhite);
  SampleText(d, font, 35523, 120, 50, 540, 120, "", kSoft);
  SampleText(d, font, 35524, 320, 130, 160, 40, "", kSoft);
  label(35528, 190);
  auto arrow = [&](int32_t button, int32_t face, float x, float y, const char* glyph) {
    area(button, x, y, 70, 70);
    SampleText(d, font, face, x, y, 70, 70, glyph, kWhite);
  };
  arrow(35533, 35534, -80, 190, "<");
  SampleText(d, font, 35531, 120, 190, 300, 60, "", kWhite);
  arrow(35542, 35543, 320, 190, ">");
  label(35551, 270);
  arrow(35556, 35557, -80, 270, "<");
  SampleText(d, font, 35554, 120, 270, 300, 60, "", kWhite);
  arrow(35565, 35566, 320, 270, ">");
  // The rename cost over Save; its marker drops in from above while the name changed
  // (the bar stands at x -500 of its group and moves in y from -100 to 64).
  SampleText(d, font, 35581, 60, 335, 560, 50, "", kWhite);
  SampleRect(d, kSaveFace, 0, 410, 320, 80, kSaveColour);
  area(35574, 0, 410, 320, 80);
  SampleText(d, font, kSaveLabel, 0, 410, 300, 70, "Save", kWhite);
  d.Set(kCostGroup, "x", 100);
  d.Set(kCostGroup, "y", 271);
  d.Set(kCostBar, "x", -500);
  d.Set(kCostBar, "y", -100);
  SampleRect(d, kCostMark, 0, 0, 110, 50, kCostColour);
}

}  // namespace guiwriter
