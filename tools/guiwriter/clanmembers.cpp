// The sample definition's clan members screen: its state 1683 under the clan screen 1679
// (the ids between them plain under it too), its list's block 1684 under it, the header's
// texts 23295-23303 and the tab's block 23348 (a plain object: it links to no other tab),
// and the screen's objects 24248-24731 under its panel 24248 (hidden until the screen shows
// it): the column titles, the spinner, the list's origin with the former members' header
// and the row parent holding eight rows of sixteen objects (the row, its placed node, the
// row's button, frame, name, points, role, picture, online mark, progress, ribbon, trophy,
// status, the status field's button, the nudge button and its face), and the bubble.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanmemberslooks {
constexpr uint8_t kCmPlain = 1, kCmXform = 2, kCmImage = 3, kCmText = 4, kCmTouch = 5, kCmState = 7;
constexpr uint8_t kCmNoClass = 0, kCmStateClass = 1, kCmButton = 2;
constexpr int32_t kCmScreen = 1683, kCmList = 1684, kCmCornerPanel = 1636, kCmClanScreen = 1679, kCmFirstPlain = 1678;
constexpr int32_t kCmHeaderFirst = 23295, kCmHeaderLast = 23348;
constexpr int32_t kCmPanel = 24248, kCmSpinner = 24257, kCmSpinnerFace = 24258, kCmListOrigin = 24261,
                  kCmFormerHeader = 24262, kCmRowParent = 24263, kCmFirstRow = 24264, kCmRows = 8, kCmStride = 16,
                  kCmBubble = 24730, kCmBubbleText = 24731;
constexpr int32_t kCmTexts[] = {24251, 24252, 24253, 24256, kCmFormerHeader, kCmBubbleText};

// The part of a row at an offset: its type, its parent's offset (-1: the row parent).
struct CmPart {
  uint8_t type;
  int32_t parent;
};
constexpr CmPart kCmParts[kCmStride] = {
    {kCmPlain, -1}, {kCmXform, 0},  {kCmTouch, 1}, {kCmImage, 1}, {kCmText, 1},  {kCmText, 1},
    {kCmText, 1},   {kCmImage, 1},  {kCmImage, 1}, {kCmText, 1},  {kCmImage, 1}, {kCmImage, 1},
    {kCmText, 1},   {kCmTouch, 1},  {kCmTouch, 1}, {kCmImage, 14},
};
}  // namespace clanmemberslooks

bool ClanMembersShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanmemberslooks;
  const bool screen = id >= kCmFirstPlain && id <= kCmList, header = id >= kCmHeaderFirst && id <= kCmHeaderLast;
  if (!screen && !header && (id < kCmPanel || id > kCmBubbleText)) return false;
  *scriptClass = kCmNoClass;
  *visible = true;
  if (screen) {
    // Under the clan screen 1679, whose tabs lead here and stay live (1678 and 1679 themselves
    // are the clan screen's rows).
    *parent = id == kCmList ? kCmScreen : id > kCmClanScreen ? kCmClanScreen : kCmCornerPanel;
    *type = id == kCmScreen ? kCmState : kCmPlain;
    if (id == kCmScreen) *scriptClass = kCmStateClass;
    return true;
  }
  if (header) {
    *parent = 0;
    *type = id == 23295 || id == 23302 || id == 23303 ? kCmText : kCmPlain;
    return true;
  }
  *parent = kCmPanel;
  *type = kCmPlain;
  for (int32_t t : kCmTexts) *type = id == t ? kCmText : *type;
  if (id == kCmPanel) {
    *parent = 0, *type = kCmXform, *visible = false;  // the screen shows its panel
  } else if (id == kCmSpinner || id == kCmListOrigin || id == kCmBubble) {
    *type = kCmXform;
    *visible = id != kCmBubble && id != kCmSpinner;
  } else if (id == kCmSpinnerFace) {
    *parent = kCmSpinner, *type = kCmImage;
  } else if (id == kCmFormerHeader) {
    *parent = kCmListOrigin;
  } else if (id == kCmRowParent) {
    *parent = kCmListOrigin, *type = kCmXform;
  } else if (id >= kCmFirstRow && id < kCmFirstRow + kCmRows * kCmStride) {
    const int32_t row = kCmFirstRow + (id - kCmFirstRow) / kCmStride * kCmStride, offset = (id - kCmFirstRow) % kCmStride;
    const CmPart& p = kCmParts[offset];
    *parent = p.parent < 0 ? kCmRowParent : row + p.parent;
    *type = p.type;
    if (p.type == kCmTouch) *scriptClass = kCmButton;
    *visible = offset != 0;  // the list shows a row when it holds an item
  } else if (id == kCmBubbleText) {
    *parent = kCmBubble;
  }
  return true;
}

void AddClanMembersLooks(Definition& d, int32_t font) {
  using namespace clanmemberslooks;
  constexpr uint32_t kRowColour = 0xFF1C3A56u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kGold = 0xFFF2C230u,
                     kNudge = 0xFF3FA04Au;
  for (int32_t id = kCmHeaderFirst; id <= kCmHeaderLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = kCmPanel; id <= kCmBubbleText; ++id) d.SetInt(id, "layer", 1);
  d.Set(kCmPanel, "x", 960);
  d.Set(kCmPanel, "y", 560);
  // The header over the screen: the total, the count and its label.
  SampleText(d, font, 23295, 1560, 80, 300, 60, "", kGold);
  SampleText(d, font, 23302, 1560, 150, 300, 60, "", kWhite);
  SampleText(d, font, 23303, 1260, 150, 300, 60, "", kSoft);
  SampleText(d, font, 24251, -300, -440, 300, 50, "", kSoft);
  SampleText(d, font, 24252, 0, -440, 300, 50, "", kSoft);
  SampleText(d, font, 24253, 300, -440, 300, 50, "", kSoft);
  SampleText(d, font, 24256, 0, 0, 600, 60, "", kWhite);
  d.Set(kCmSpinner, "y", -90);
  SampleRect(d, kCmSpinnerFace, 0, 0, 48, 48, kGold);
  // The list's origin is its top-left corner: the rows stand at x 492 (half their width).
  d.Set(kCmListOrigin, "x", -492);
  d.Set(kCmListOrigin, "y", -400);
  SampleText(d, font, kCmFormerHeader, 492, 0, 600, 60, "", kSoft);
  for (int32_t k = 0; k < kCmRows; ++k) {
    const int32_t r = kCmFirstRow + k * kCmStride;
    SampleRect(d, r + 3, 0, 0, 960, 126, kRowColour);
    d.Set(r + 2, "x", -250);
    d.Set(r + 2, "width", 440);
    d.Set(r + 2, "height", 118);
    SampleText(d, font, r + 4, -200, -25, 300, 50, "", kWhite);
    SampleText(d, font, r + 5, 320, -25, 140, 50, "", kGold);
    SampleText(d, font, r + 6, -200, 25, 300, 40, "", kSoft);
    SampleRect(d, r + 7, -410, 0, 100, 100, kWhite);
    SampleRect(d, r + 8, -360, 40, 24, 24, kSoft);
    SampleText(d, font, r + 9, 120, -25, 120, 50, "", kWhite);
    SampleRect(d, r + 10, 40, -25, 40, 40, kGold);
    SampleRect(d, r + 11, 200, -25, 40, 40, kGold);
    SampleText(d, font, r + 12, 150, 25, 280, 40, "", kSoft);
    d.Set(r + 13, "x", 150);
    d.Set(r + 13, "y", 25);
    d.Set(r + 13, "width", 280);
    d.Set(r + 13, "height", 50);
    d.Set(r + 14, "x", 410);
    d.Set(r + 14, "width", 90);
    d.Set(r + 14, "height", 90);
    SampleRect(d, r + 15, 0, 0, 90, 90, kNudge);
  }
  d.Set(kCmBubble, "x", 150);
  SampleText(d, font, kCmBubbleText, 0, 0, 420, 60, "", kWhite);
}

}  // namespace guiwriter
