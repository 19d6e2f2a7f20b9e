// The sample definition's feature match screen: its panel state 1345 (under the menu root
// 1114, as the main state names it) with the screen state 1346 inside it, and the carousel
// 27619-27696 in the menus' tree (drawn by view 15 on layer 1): root, back button, the
// panel's scaled layer, the touch surface, the scroller and the card row with four opponent
// cards (17 ids each, the title 12 after the card's button). The root starts hidden.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
constexpr int32_t kEhPanel = 1345, kEhScreen = 1346;
constexpr int32_t kEhRoot = 27619, kEhBack = 27620, kEhLayer = 27621, kEhBackdrop = 27622, kEhInput = 27623;
constexpr int32_t kEhOrigin = 27624, kEhSurface = 27625, kEhScroller = 27626, kEhRow = 27627;
constexpr int32_t kEhCard0 = 27630, kEhStride = 17, kEhCards = 4, kEhLast = 27696;
constexpr uint8_t kEhPlain = 1, kEhXform = 2, kEhImage = 3, kEhText = 4, kEhTouch = 5, kEhScript = 7;
constexpr uint8_t kEhState = 1, kEhButton = 2;
constexpr uint32_t kEhBackdropColour = 0xFF1C3A56u, kEhCardColour = 0xFF2E5E86u, kEhTextColour = 0xFFFFFFFFu;
constexpr float kEhCardW = 560, kEhCardH = 760;

int32_t CardOf(int32_t id) {
  return id >= kEhCard0 && id < kEhCard0 + kEhStride * kEhCards ? (id - kEhCard0) / kEhStride : -1;
}
}  // namespace

bool EventsHubShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kEhPanel || id == kEhScreen) {
    // Placed under the menu root by the main state, which names their parents.
    *parent = 0;
    *type = kEhScript, *scriptClass = kEhState, *visible = true;
    return true;
  }
  if (id < kEhRoot || id > kEhLast) return false;
  *scriptClass = 0;
  *visible = true;
  if (const int32_t card = CardOf(id); card >= 0) {
    const int32_t base = kEhCard0 + kEhStride * card, k = id - base;
    *parent = k == 0 ? kEhRow : k == 1 ? base : base + 1;
    *type = k == 0 ? kEhXform : k == 1 ? kEhXform : k == 2 ? kEhImage : k == 12 ? kEhText : kEhPlain;
    if (k == 0) *scriptClass = kEhButton;
    return true;
  }
  switch (id) {
    case kEhRoot: *parent = homelayer::kLayerRoot, *type = kEhXform, *scriptClass = kEhButton, *visible = false; break;
    case kEhBack: *parent = kEhRoot, *type = kEhTouch, *scriptClass = kEhButton; break;
    case kEhLayer: *parent = kEhRoot, *type = kEhXform; break;
    case kEhBackdrop: *parent = kEhLayer, *type = kEhImage; break;
    case kEhInput: *parent = kEhLayer, *type = kEhXform, *scriptClass = kEhButton; break;
    case kEhOrigin: *parent = kEhInput, *type = kEhXform; break;
    case kEhSurface: *parent = kEhOrigin, *type = kEhTouch, *scriptClass = kEhButton; break;
    case kEhScroller: *parent = kEhOrigin, *type = kEhXform; break;
    case kEhRow: *parent = kEhScroller, *type = kEhXform, *scriptClass = kEhButton; break;
    default: *parent = kEhRoot, *type = kEhPlain, *visible = id != 27628 && id != 27629; break;
  }
  if (id == 27628 || id == 27629) *parent = kEhRow, *visible = false;
  return true;
}

void AddEventsHubLooks(Definition& d, int32_t font) {
  for (int32_t id = kEhRoot; id <= kEhLast; ++id) d.SetInt(id, "layer", 1);
  SampleRect(d, kEhBackdrop, 0, 0, 1920, 1082, kEhBackdropColour);
  SampleRect(d, kEhBack, -860, -470, 120, 80, kEhCardColour);
  SampleRect(d, kEhSurface, 0, 0, 1920, 1082, 0);
  for (int32_t card = 0; card < kEhCards; ++card) {
    const int32_t base = kEhCard0 + kEhStride * card;
    SampleRect(d, base + 2, 0, 0, kEhCardW, kEhCardH, kEhCardColour);
    SampleText(d, font, base + 12, 0, -kEhCardH / 2 + 80, kEhCardW - 40, 80, "", kEhTextColour);
  }
}

}  // namespace guiwriter
