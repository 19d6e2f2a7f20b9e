// The sample definition's clan name and description editors: the name editor's panel 2046
// and the description editor's panel 2051 with their pop-ups under them. The panels hang
// under the box panel 2041, whose boxes' ids run on both sides of theirs (the definition is
// written depth first); the game's tree has them under the input lock 1734, where a test
// attaches them. Then the name dialog's frame (37279-37335: title, prompt, field, OK and
// cancel groups, the name row and the spinner) and the description editor (37336-37376:
// title, close, field with its placeholder and counter, OK).
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clannamelooks {
constexpr uint8_t kCnPlain = 1, kCnXform = 2, kCnImage = 3, kCnText = 4, kCnTouch = 5, kCnState = 7;
constexpr uint8_t kCnNoClass = 0, kCnStateClass = 1, kCnButton = 2, kCnElement = 3;
constexpr int32_t kBoxPanel = 2041, kNamePanel = 2046, kDescPanel = 2051;
constexpr int32_t kNameRoot = 37279, kNameBody = 37281, kDescRoot = 37336, kDescBody = 37338, kLast = 37376;
constexpr int32_t kNameBackdrop = 37283, kFieldBack = 37303, kOkBack = 37319, kCancelBack = 37328,
                  kSpinner = 37295, kDescBackdrop = 37339, kDescFieldBack = 37370, kDescOkBack = 37361;
constexpr int32_t kCancelText = 37330, kCloseText = 37349;

// The groups the dialog scales, each with the ids that hang under it.
struct CnGroup {
  int32_t id, first, last;
};
constexpr CnGroup kGroups[] = {{37297, 37298, 37298}, {37299, 37300, 37300}, {37301, 37302, 37316},
                               {37317, 37318, 37325}, {37326, 37327, 37333}, {37334, 37335, 37335}};
constexpr int32_t kTexts[] = {37298, 37300, 37306, 37308, 37325, kCancelText, 37335,
                              37346, kCloseText, 37367, 37373, 37375, 37376};
constexpr int32_t kButtons[] = {37302, 37318, 37327, 37348, 37360, 37369};
constexpr int32_t kImages[] = {kNameBackdrop, kFieldBack, kOkBack, kCancelBack, kSpinner,
                               kDescBackdrop, kDescFieldBack, kDescOkBack};

template <class List>
bool CnIn(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace clannamelooks

bool ClanNameEditorShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clannamelooks;
  if (id >= kNamePanel && id <= 2052) {
    *parent = id == kNamePanel || id == kDescPanel ? kBoxPanel : id < kDescPanel ? kNamePanel : kDescPanel;
    *type = kCnState;
    *scriptClass = kCnStateClass;
    return true;
  }
  if (id < kNameRoot || id > kLast) return false;
  const bool name = id < kDescRoot;
  *type = kCnPlain;
  *scriptClass = kCnNoClass;
  *parent = name ? kNameBody : kDescBody;
  for (const CnGroup& g : kGroups)
    if (id >= g.first && id <= g.last) *parent = g.id;
  for (const CnGroup& g : kGroups)
    if (id == g.id) *type = kCnXform;
  if (id == kNameRoot || id == kDescRoot) {
    *parent = 0;
    *type = kCnXform;  // a node the renderer walks into
    *scriptClass = kCnButton;  // the panel's count blocks it while hidden or covered
  }
  if (id == kNameRoot + 1 || id == kNameBody) *parent = kNameRoot;
  if (id == kDescRoot + 1 || id == kDescBody) *parent = kDescRoot;
  if (id == kNameBody || id == kDescBody) *type = kCnXform;
  if (CnIn(kImages, id)) *type = kCnImage;
  if (CnIn(kTexts, id)) *type = kCnText, *scriptClass = kCnElement;
  if (CnIn(kButtons, id)) *type = kCnTouch, *scriptClass = kCnButton;
  *visible = id != kNameRoot && id != kDescRoot;  // the panel and the editor show them
  return true;
}

void AddClanNameEditorLooks(Definition& d, int32_t font) {
  using namespace clannamelooks;
  constexpr uint32_t kPanelColour = 0xFF1C3A56u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kField = 0xFFE8EEF4u,
                     kGreen = 0xFF2E9E4Fu, kRed = 0xFFB03A2Eu, kSpin = 0xFFF0C040u;
  constexpr float kCentreX = 960, kCentreY = 541;
  // The menus' layer: their view draws the frames once it takes their roots as its own (the
  // frames stand outside its tree, whose ids end below theirs).
  for (int32_t id = kNameRoot; id <= kLast; ++id) d.SetInt(id, "layer", 1);
  // A plain rectangle takes the sample's one-colour texture (without one it would draw with
  // whatever image was bound last).
  const auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
    d.SetInt(id, "texture", samplescreen::kBackgroundTexture);
  };
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  // The name dialog.
  d.Set(kNameBody, "x", kCentreX);
  d.Set(kNameBody, "y", kCentreY);
  rect(kNameBackdrop, 0, 0, 900, 600, kPanelColour);
  SampleText(d, font, 37298, 0, -230, 760, 70, "", kWhite);
  SampleText(d, font, 37300, 0, 0, 800, 80, "", kSoft);  // under its group, moved to y -90
  rect(kFieldBack, 0, 44, 660, 90, kField);
  area(37302, 0, 44, 660, 90);
  SampleText(d, font, 37306, 0, 44, 640, 80, "", 0xFF0F2D3Bu);
  SampleText(d, font, 37308, 0, 44, 640, 80, "", 0xB40F2D3Bu);
  rect(kOkBack, 180, 200, 260, 90, kGreen);
  area(37318, 180, 200, 260, 90);
  SampleText(d, font, 37325, 180, 200, 260, 80, "", kWhite);
  rect(kCancelBack, -180, 200, 260, 90, kRed);
  area(37327, -180, 200, 260, 90);
  SampleText(d, font, kCancelText, -180, 200, 260, 80, "X", kWhite);
  SampleText(d, font, 37335, 0, 0, 660, 90, "", kWhite);  // under the name row, at y 44
  rect(kSpinner, 0, 60, 90, 90, kSpin);
  // The description editor.
  d.Set(kDescBody, "x", kCentreX);
  d.Set(kDescBody, "y", kCentreY);
  rect(kDescBackdrop, 0, 0, 1000, 700, kPanelColour);
  SampleText(d, font, 37346, 0, -280, 800, 70, "", kWhite);
  area(37348, 440, -280, 80, 80);
  SampleText(d, font, kCloseText, 440, -280, 80, 80, "X", kWhite);
  rect(kDescFieldBack, 0, -20, 860, 360, kField);
  area(37369, 0, -20, 860, 360);
  SampleText(d, font, 37373, 0, -20, 820, 340, "", 0xFF0F2D3Bu);
  SampleText(d, font, 37375, 0, -20, 820, 80, "", 0xB40F2D3Bu);
  SampleText(d, font, 37376, 340, 190, 160, 50, "", kSoft);
  rect(kDescOkBack, 0, 270, 300, 90, kGreen);
  area(37360, 0, 270, 300, 90);
  SampleText(d, font, 37367, 0, 270, 300, 80, "", kWhite);
}

}  // namespace guiwriter
