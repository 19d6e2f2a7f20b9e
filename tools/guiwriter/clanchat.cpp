// The sample definition's clan chat screen: its state 1680 under the clan area's corner
// panel 1636 (beside the members screen), its panel node 23279 that the screen moves above
// the keyboard, its part 23379-23395 under the marker 23379 (hidden until the screen shows
// it) with the title 23389, and the looks of the status line 24206 (hidden: the screen shows
// it while the list cannot be shown). The message list from 23396 on, the status line's place
// among its objects, is the chat panel's (clanchatpanel.cpp).
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanchatlooks {
constexpr uint8_t kCcPlain = 1, kCcXform = 2, kCcImage = 3, kCcText = 4, kCcTouch = 5, kCcState = 7;
constexpr uint8_t kCcStateClass = 1;
constexpr int32_t kCcScreen = 1680, kCcCornerPanel = 1636;
constexpr int32_t kCcPanel = 23279, kCcMarker = 23379, kCcLast = 23399, kCcTitle = 23389, kCcListView = 23396,
                  kCcList = 23399, kCcStatus = 24206;
}  // namespace clanchatlooks

bool ClanChatShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanchatlooks;
  if (id == kCcScreen) {
    *parent = kCcCornerPanel, *type = kCcState, *scriptClass = kCcStateClass, *visible = true;
    return true;
  }
  if (id == kCcPanel || id == kCcStatus) {
    *parent = 0, *type = id == kCcPanel ? kCcXform : kCcText, *scriptClass = 0, *visible = id == kCcPanel;
    return true;
  }
  if (id < kCcMarker || id > kCcLast) return false;
  *parent = id == kCcMarker ? 0 : kCcMarker;
  *scriptClass = 0;
  *visible = id != kCcMarker;
  *type = id == kCcMarker ? kCcXform : id == kCcTitle ? kCcText : id == kCcListView ? kCcImage : id == kCcList ? kCcTouch : kCcPlain;
  return true;
}

void AddClanChatLooks(Definition& d, int32_t font) {
  using namespace clanchatlooks;
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kGold = 0xFFF2C230u;
  for (int32_t id = kCcMarker; id < kCcListView; ++id) d.SetInt(id, "layer", 1);
  d.SetInt(kCcStatus, "layer", 1);
  d.Set(kCcMarker, "x", 960);
  SampleText(d, font, kCcTitle, 0, 60, 600, 60, "", kGold);
  // The list's own objects from 23396 on are the message list's (clanchatpanel.cpp): its
  // view takes the touches that fall on it.
  // The status line hangs in the list's content (its top-left corner): the view's middle.
  SampleText(d, font, kCcStatus, 500, 560, 900, 60, "", kWhite);
}

}  // namespace guiwriter
