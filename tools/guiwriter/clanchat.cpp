// The sample definition's clan chat screen: its state 1680 under the clan screen 1679, so
// that the clan screen's panel 1678 and its body stay open while the chat shows, and its part 23379-23395 in the clan screen's body
// 23279, which the screen moves above the keyboard: the marker 23379 (hidden until the
// screen shows it), scaled so that the list, as tall as the screen sets it, fits the
// landscape canvas below the corner's holders, with the panel's background 23380 and the
// title 23389; the list itself
// (23396 on, with the status line 24206) is the chat panel's (clanchatpanel.cpp).
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanchatlooks {
constexpr uint8_t kCcPlain = 1, kCcXform = 2, kCcImage = 3, kCcText = 4, kCcState = 7;
constexpr uint8_t kCcStateClass = 1;
constexpr int32_t kCcScreen = 1680, kCcClanScreen = 1679;
constexpr int32_t kCcBody = 23279, kCcMarker = 23379, kCcBackground = 23380, kCcLast = 23395, kCcTitle = 23389;
}  // namespace clanchatlooks

bool ClanChatShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanchatlooks;
  if (id == kCcScreen) {
    *parent = kCcClanScreen, *type = kCcState, *scriptClass = kCcStateClass, *visible = true;
    return true;
  }
  if (id < kCcMarker || id > kCcLast) return false;
  *parent = id == kCcMarker ? kCcBody : kCcMarker;
  *scriptClass = 0;
  *visible = id != kCcMarker;
  *type = id == kCcMarker ? kCcXform : id == kCcTitle ? kCcText : id == kCcBackground ? kCcImage : kCcPlain;
  return true;
}

void AddClanChatLooks(Definition& d, int32_t font) {
  using namespace clanchatlooks;
  constexpr uint32_t kGold = 0xFFF2C230u, kBack = 0xFFD8E2EAu;
  for (int32_t id = kCcMarker; id <= kCcLast; ++id) d.SetInt(id, "layer", 1);
  // The marker holds the list's top-left corner: in the body's right half, 150 below the
  // body's rest at the canvas top, the list's full height (1320 at rest) scaled to end above
  // the bottom.
  d.Set(kCcMarker, "x", kChatMarkerX);
  d.Set(kCcMarker, "y", kChatMarkerY);
  d.Set(kCcMarker, "scaleX", kChatScale);
  d.Set(kCcMarker, "scaleY", kChatScale);
  // The background behind the whole list, its top-left corner at the marker.
  SampleRect(d, kCcBackground, 0, 0, kChatListW, 1320, kBack);
  d.Put8(kCcBackground, 84, 0);
  d.Put8(kCcBackground, 85, 0);
  SampleText(d, font, kCcTitle, kChatListW * 0.4f, -60, 700, 70, "", kGold);
}

}  // namespace guiwriter
