// The sample definition's create clan screen: its state 1637 under the clan area's corner
// panel 1636 (beside the search screen), the clan area's root button 22665, and the
// screen's objects 22733-22840 under its panel 22732 (hidden until the screen shows it):
// a backdrop, the labels, the name and description fields with their buttons,
// placeholders and counter, the badge preview and its button, the place's button, flag
// and name, the join type and level steppers, the Create button and the price.
#include "guiwriter/guiwriter.h"

#include <tuple>

namespace guiwriter {
namespace clancreatelooks {
constexpr uint8_t kCrPlain = 1, kCrXform = 2, kCrImage = 3, kCrText = 4, kCrTouch = 5, kCrState = 7;
constexpr uint8_t kCrNoClass = 0, kCrStateClass = 1, kCrButton = 2, kCrElement = 3;
constexpr int32_t kScreen = 1637, kCornerPanel = 1636, kRootButton = 22665, kPanel = 22732, kLast = 22840;
constexpr int32_t kBackdrop = 22733, kPreviewFrame = 22747, kCreateFace = 22834;
constexpr int32_t kTexts[] = {22736, 22741, 22743, 22745, 22755, 22757, 22766, 22769, 22775, 22780,
                              22782, 22783, 22787, 22790, 22810, 22813, 22840, 22797, 22806, 22819, 22828, 22835};
constexpr int32_t kButtons[] = {22738, 22748, 22759, 22777, 22792, 22801, 22815, 22824, 22833};
constexpr int32_t kImages[] = {kBackdrop, 22734, 22735, 22739, 22778, 22772, kPreviewFrame, kCreateFace};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace clancreatelooks

bool ClanCreateShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clancreatelooks;
  if (id == kScreen) {
    *parent = kCornerPanel, *type = kCrState, *scriptClass = kCrStateClass, *visible = true;
    return true;
  }
  if (id == kRootButton) {
    *parent = 0, *type = kCrTouch, *scriptClass = kCrButton, *visible = false;  // the clan area shows it
    return true;
  }
  if (id < kPanel || id > kLast) return false;
  *parent = id == kPanel ? 0 : kPanel;
  *type = id == kPanel || id == 22746 ? kCrXform : kCrPlain;
  *scriptClass = kCrNoClass;
  if (In(kImages, id)) *type = kCrImage;
  if (In(kTexts, id)) *type = kCrText, *scriptClass = kCrElement;
  if (In(kButtons, id)) *type = kCrTouch, *scriptClass = kCrButton;
  *visible = id != kPanel;  // the screen shows its panel
  return true;
}

void AddClanCreateLooks(Definition& d, int32_t font) {
  using namespace clancreatelooks;
  constexpr uint32_t kPanelColour = 0xFF1C3A56u, kField = 0xFF10283Cu, kButton = 0xFF2E6E9Eu, kCreate = 0xFF3FA04Au,
                     kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u;
  for (int32_t id = kPanel; id <= kLast; ++id) d.SetInt(id, "layer", 1);
  d.SetInt(kRootButton, "layer", 1);
  d.Set(kPanel, "x", 960);
  d.Set(kPanel, "y", 560);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  SampleRect(d, kBackdrop, 0, 0, 1500, 900, kPanelColour);
  // Fields: name, description.
  SampleRect(d, 22734, 150, -360, 820, 80, kField);
  SampleRect(d, 22735, 150, -250, 820, 110, kField);
  area(22738, 150, -360, 820, 80);
  area(22777, 150, -250, 820, 110);
  SampleText(d, font, 22736, -520, -360, 300, 70, "", kSoft);
  SampleText(d, font, 22741, 150, -360, 800, 70, "", kWhite);
  SampleText(d, font, 22743, 150, -360, 800, 70, "", kSoft);
  SampleText(d, font, 22775, -520, -250, 300, 70, "", kSoft);
  SampleText(d, font, 22780, 150, -250, 800, 100, "", kWhite);
  SampleText(d, font, 22782, 150, -250, 800, 100, "", kSoft);
  SampleText(d, font, 22783, 650, -250, 140, 40, "", kSoft);
  // The place: its button, flag, name and the label beside.
  SampleText(d, font, 22757, -520, -120, 300, 70, "", kSoft);
  SampleRect(d, 22739, 150, -120, 820, 80, kField);
  area(22759, 150, -120, 820, 80);
  SampleRect(d, 22772, -190, -120, 90, 60, kWhite);
  SampleText(d, font, 22769, 150, -120, 500, 70, "", kWhite);
  SampleText(d, font, 22766, 650, -120, 140, 70, "", kSoft);
  // Join type and level: a stepper each.
  SampleText(d, font, 22787, -520, -10, 300, 70, "", kSoft);
  SampleText(d, font, 22810, -520, 90, 300, 70, "", kSoft);
  for (const auto& [down, up, y] : {std::tuple{22792, 22801, -10.0f}, std::tuple{22815, 22824, 90.0f}}) {
    area(down, -120, y, 90, 80);
    area(up, 420, y, 90, 80);
  }
  SampleText(d, font, 22797, -120, -10, 90, 70, "<", kWhite);
  SampleText(d, font, 22806, 420, -10, 90, 70, ">", kWhite);
  SampleText(d, font, 22819, -120, 90, 90, 70, "<", kWhite);
  SampleText(d, font, 22828, 420, 90, 90, 70, ">", kWhite);
  SampleText(d, font, 22790, 150, -10, 440, 70, "", kWhite);
  SampleText(d, font, 22813, 150, 90, 440, 70, "", kWhite);
  // The badge: its label, frame, preview (the badge is copied under it) and button.
  SampleText(d, font, 22745, -520, 230, 300, 70, "", kSoft);
  SampleRect(d, kPreviewFrame, -150, 240, 200, 200, kField);
  d.Set(22746, "x", -150);
  d.Set(22746, "y", 240);
  area(22748, -150, 240, 200, 200);
  SampleText(d, font, 22755, 150, 240, 300, 70, "", kSoft);
  // Create and its price.
  SampleRect(d, kCreateFace, 430, 340, 360, 100, kCreate);
  area(22833, 430, 340, 360, 100);
  SampleText(d, font, 22835, 430, 340, 340, 80, "Create", kWhite);
  SampleText(d, font, 22840, 430, 250, 500, 60, "", kWhite);
  (void)kButton;
}

}  // namespace guiwriter
