// The sample definition's rename chain: its child panel 1747 under the pop-up layer's input
// lock 1734 (where the automatic flow hangs it) with the chain's pop-ups 1748-1753 under
// it, and the frame's objects (35309-35369): the scaled body, the moved elements, the
// texts, the name field and box, and the OK, cancel and help buttons.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace renamelooks {
constexpr uint8_t kRnPlain = 1, kRnXform = 2, kRnImage = 3, kRnText = 4, kRnTouch = 5, kRnState = 7;
constexpr uint8_t kRnNoClass = 0, kRnStateClass = 1, kRnButton = 2, kRnElement = 3;
constexpr int32_t kInputLock = 1734, kPanel = 1747, kFirstPopup = 1748, kLastPopup = 1753;
constexpr int32_t kFirst = 35309, kBody = 35311, kLast = 35369, kNameRow = 35368, kNameBox = 35369;
constexpr int32_t kBackdrop = 35312, kFieldBack = 35329;
constexpr int32_t kTexts[] = {35324, 35326, 35331, 35333, 35341, 35350, kNameBox};
constexpr int32_t kButtons[] = {35328, 35335, 35343, 35353};
constexpr int32_t kMoved[] = {35321, 35323, 35325, 35327, 35334, 35342, 35352, kNameRow};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace renamelooks

bool RenamePopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace renamelooks;
  if (id >= kPanel && id <= kLastPopup) {
    *parent = id == kPanel ? kInputLock : kPanel;
    *type = kRnState;
    *scriptClass = kRnStateClass;
    return true;
  }
  if (id < kFirst || id > kLast) return false;
  *parent = id == kFirst ? 0 : id == kNameBox ? kNameRow : kBody;
  *type = id == kBody ? kRnXform : kRnPlain;
  *scriptClass = id == kFirst ? kRnButton : kRnNoClass;
  if (In(kMoved, id)) *type = kRnXform;
  if (In(kTexts, id)) *type = kRnText, *scriptClass = kRnElement;
  if (In(kButtons, id)) *type = kRnTouch, *scriptClass = kRnButton;
  if (id == kFirst + 1 || id == kBody) *parent = kFirst;  // 35310 sits beside the body
  if (id == kBackdrop || id == kFieldBack) *type = kRnImage;
  *visible = id != kFirst;  // the panel shows the frame
  return true;
}

void AddRenamePopupLooks(Definition& d, int32_t font) {
  using namespace renamelooks;
  constexpr uint32_t kPanelColour = 0xFF1C3A56u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kField = 0xFF10283Cu;
  constexpr float kCentreX = 960, kCentreY = 541;
  d.Set(kBody, "x", kCentreX);
  d.Set(kBody, "y", kCentreY);
  SampleRect(d, kBackdrop, 0, 0, 900, 560, kPanelColour);
  SampleRect(d, kFieldBack, 0, 44, 660, 90, kField);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  area(35328, 0, 44, 660, 90);
  area(35335, 380, -220, 80, 80);
  area(35343, 180, 190, 260, 90);
  area(35353, -180, 190, 260, 90);
  SampleText(d, font, 35324, 0, -220, 700, 70, "", kWhite);
  SampleText(d, font, 35326, 0, -120, 800, 90, "", kSoft);
  SampleText(d, font, 35331, 0, 44, 640, 80, "", kWhite);
  SampleText(d, font, 35333, 0, 44, 640, 80, "", kSoft);
  SampleText(d, font, 35341, 380, -220, 80, 80, "?", kWhite);
  SampleText(d, font, 35350, -180, 190, 260, 80, "", kWhite);
  SampleText(d, font, kNameBox, 0, 0, 660, 90, "", kWhite);
}

}  // namespace guiwriter
