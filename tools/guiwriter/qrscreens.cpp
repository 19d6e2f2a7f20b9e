// The sample definition's QR gifting screen: the panel 1978 > screen 1979 > slide-in 1980,
// main state 1981 (with the message panel 1983 > messages 1984-1987 under it), slide-out
// 1988 and the prize reveal 1989 > 1990, 1993, 1994, under the pop-up layer's input lock;
// the screen's objects 30226-30428 (the card 30230-30300 and its first count 30577 among
// them) and the prize view's objects 37660-37698 as plain shapes and texts on the canvas.
// The screen's root, the card, the message panel, the wait hint and the prize view start
// hidden: their states show them.
#include "guiwriter/guiwriter.h"

#include <map>

namespace guiwriter {
namespace qrshape {
namespace {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMesh = 11, kState = 7, kModel = 16;
constexpr uint8_t kNoClass = 0, kStateClass = 1, kButton = 2;
constexpr int32_t kInputLock = 1734, kStatesFirst = 1978, kStatesLast = 1997;
constexpr int32_t kFirst = 30226, kLast = 30428, kCardCountStart = 30577, kPrizeFirst = 37660, kPrizeLast = 37698;
constexpr float kCx = 960, kCy = 541;

struct Shape {
  int32_t parent;
  uint8_t type, scriptClass;
  bool visible = true;
};

std::map<int32_t, Shape> States() {
  std::map<int32_t, Shape> m;
  for (int32_t id = kStatesFirst; id <= kStatesLast; ++id) m[id] = {1979, kPlain, kNoClass};
  m[1978] = {kInputLock, kState, kStateClass};
  m[1979] = {1978, kState, kStateClass};
  for (int32_t id : {1980, 1981, 1988, 1989}) m[id] = {1979, kState, kStateClass};
  m[1982] = {1981, kPlain, kNoClass};
  m[1983] = {1981, kState, kStateClass};
  for (int32_t id = 1984; id <= 1987; ++id) m[id] = {1983, kState, kStateClass};
  for (int32_t id : {1990, 1993, 1994}) m[id] = {1989, kState, kStateClass};
  for (int32_t id : {1991, 1992}) m[id] = {1989, kPlain, kNoClass};
  return m;
}

std::map<int32_t, Shape> Objects() {
  std::map<int32_t, Shape> m;
  auto run = [&m](int32_t from, int32_t to, int32_t parent) {
    for (int32_t id = from; id <= to; ++id) m[id] = {parent, kPlain, kNoClass};
  };
  auto set = [&m](std::initializer_list<int32_t> ids, int32_t parent, uint8_t type, uint8_t cls = kNoClass) {
    for (int32_t id : ids) m[id] = {parent, type, cls};
  };
  m[kFirst] = {0, kPlain, kNoClass, false};
  run(30227, 30229, kFirst);
  set({30228}, kFirst, kImage);  // the screen's dim
  // The prize card.
  m[30230] = {kFirst, kPlain, kNoClass, false};
  run(30231, 30300, 30230);
  set({30231, 30235, 30238, 30239}, 30230, kImage);
  set({30241, 30245, 30294, 30296, 30298}, 30230, kXform);
  set({30242}, 30241, kText);
  set({30246}, 30245, kImage);
  set({30244, 30297}, 30230, kText);
  set({30299, 30300}, 30298, kText);
  // The upper half: title, close and help buttons, the viewfinder.
  m[30301] = {kFirst, kXform, kNoClass, false};
  run(30302, 30366, 30301);
  set({30305, 30315}, 30301, kTouch, kButton);
  set({30306}, 30305, kImage);
  run(30316, 30321, 30315);
  set({30316}, 30315, kImage);
  set({30321}, 30315, kText);
  set({30322, 30344}, 30301, kXform);
  set({30302, 30325, 30327, 30329, 30334, 30336, 30337, 30338, 30340, 30341, 30343, 30345, 30347}, 30301, kImage);
  set({30328, 30331, 30332, 30366}, 30301, kText);
  // The lower half: the message line and the own code's panel.
  m[30367] = {kFirst, kXform, kNoClass, false};
  run(30368, 30396, 30367);
  set({30369, 30389}, 30367, kXform);
  set({30370}, 30369, kPlain);
  set({30371}, 30370, kText);
  set({30381, 30384, 30386, 30387, 30388, 30390, 30392}, 30367, kImage);
  set({30382, 30383}, 30367, kText);
  // The reveal's wait hint.
  m[30397] = {kFirst, kXform, kNoClass, false};
  set({30398}, 30397, kText);
  // The message panel: root, scaled node, holder and its frame, texts, countdown, button.
  m[30399] = {kFirst, kPlain, kNoClass, false};
  m[30400] = {30399, kXform, kNoClass};
  m[30401] = {30400, kXform, kNoClass};
  run(30402, kLast, 30401);
  set({30402}, 30401, kImage);
  set({30411, 30412, 30428}, 30401, kText);
  m[30414] = {30401, kXform, kNoClass};
  set({30415}, 30414, kText);
  set({30416}, 30414, kMesh);
  set({30421}, 30401, kTouch, kButton);
  set({30422}, 30421, kImage);
  // The prize view: its root, the balls and their labels, the glows.
  m[kPrizeFirst] = {0, kXform, kNoClass, false};
  run(kPrizeFirst + 1, kPrizeLast, kPrizeFirst);
  set({37673, 37674, 37685, 37686, 37688, 37690}, kPrizeFirst, kImage);
  set({37678, 37680, 37682}, kPrizeFirst, kText);
  set({37671, 37687, 37689, 37691}, kPrizeFirst, kModel);  // the gift and its three balls
  m[kCardCountStart] = {0, kText, kNoClass, false};
  return m;
}
}  // namespace
}  // namespace qrshape

bool QrScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  namespace q = qrshape;
  static const std::map<int32_t, q::Shape> states = q::States(), objects = q::Objects();
  const std::map<int32_t, q::Shape>& m = id >= q::kStatesFirst && id <= q::kStatesLast ? states : objects;
  const auto it = m.find(id);
  if (it == m.end()) return false;
  *parent = it->second.parent;
  *type = it->second.type;
  *scriptClass = it->second.scriptClass;
  *visible = it->second.visible;
  return true;
}

void AddQrScreenLooks(Definition& d, int32_t font) {
  // A plain rectangle takes the sample's one-colour texture: an image without a texture of
  // its own would draw with whatever the last image bound (the own code's, say).
  const auto Rect = [](Definition& d, int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
    if (d.Type(id) == 3 && id != 30387) d.SetInt(id, "texture", samplescreen::kBackgroundTexture);
  };
  constexpr float cx = qrshape::kCx, cy = qrshape::kCy;
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kBack = 0xFF1C3A56u, kFrame = 0xFF0C1C2Cu, kGreen = 0xFF40F080u,
                     kButton = 0xFF2E9E44u, kGold = 0xFFF2C230u, kGrey = 0xFF8090A0u;
  Rect(d, 30228, cx, cy, 1920, 1082, 0x80000000u);
  // The halves: placed at the canvas's middle by x; the states move their y.
  d.Set(30301, "x", 0);
  d.Set(30367, "x", 0);
  Rect(d, 30302, cx, cy - 270, 1920, 541, kBack);
  SampleText(d, font, 30366, cx, cy - 500, 1200, 60, "", kWhite);
  Rect(d, 30305, cx + 820, cy - 480, 100, 100, 0);
  Rect(d, 30306, 0, 0, 100, 100, 0xFFC04040u);
  Rect(d, 30315, cx - 820, cy - 480, 100, 100, 0);
  Rect(d, 30316, 0, 0, 100, 100, kButton);
  SampleText(d, font, 30321, 0, 0, 100, 80, "?", kWhite);
  d.Set(30322, "x", cx - 420);
  d.Set(30322, "y", cy - 250);
  Rect(d, 30325, cx - 420, cy - 250, 380, 380, kFrame);
  Rect(d, 30329, cx - 420, cy - 250, 340, 340, kGrey);
  Rect(d, 30336, cx - 420, cy - 250, 340, 340, kWhite);
  Rect(d, 30338, cx - 420, cy - 250, 340, 6, kGreen);
  SampleText(d, font, 30328, cx - 420, cy - 460, 600, 50, "", kWhite);
  SampleText(d, font, 30331, cx + 360, cy - 300, 700, 50, "", kWhite);
  SampleText(d, font, 30332, cx + 360, cy - 200, 700, 50, "", kWhite);
  d.Set(30369, "x", cx);
  d.Set(30369, "y", cy + 40);
  SampleText(d, font, 30371, 0, 0, 1400, 50, "", kGold);
  // The own code on a white card.
  Rect(d, 30386, cx, cy + 290, 420, 420, kWhite);
  Rect(d, 30387, cx, cy + 290, 380, 380, kWhite);
  SampleText(d, font, 30382, cx + 420, cy + 290, 360, 50, "", kWhite);
  SampleText(d, font, 30383, cx - 420, cy + 290, 360, 50, "", kWhite);
  // The card: face, name, track and fill, count, gift.
  d.Set(30294, "x", cx);
  d.Set(30294, "y", cy + 120);
  Rect(d, 30231, cx, cy + 120, 600, 360, kBack);
  SampleText(d, font, 30244, cx, cy + 10, 560, 60, "", kWhite);
  Rect(d, 30235, cx, cy + 200, 400, 40, kFrame);
  Rect(d, 30238, cx, cy + 200, 0, 36, kGreen);
  d.Set(30241, "x", cx);
  d.Set(30241, "y", cy + 260);
  SampleText(d, font, 30242, 0, 0, 300, 50, "", kWhite);
  SampleText(d, font, 30297, cx, cy + 90, 300, 60, "", kGold);
  Rect(d, 30246, 0, 0, 120, 120, kGold);
  d.Set(30298, "x", cx);
  d.Set(30298, "y", cy - 380);
  SampleText(d, font, 30299, 0, 0, 1200, 70, "", kWhite);
  SampleText(d, font, 30300, 0, 70, 1200, 50, "", kWhite);
  SampleText(d, font, 30577, cx, cy + 320, 300, 40, "", kWhite);
  d.Set(30397, "x", cx);
  d.Set(30397, "y", cy + 460);
  SampleText(d, font, 30398, 0, 0, 900, 50, "", kWhite);
  // The message panel about the middle.
  d.Set(30400, "x", cx);
  d.Set(30400, "y", cy);
  Rect(d, 30402, 0, 455, 900, 910, kBack);
  SampleText(d, font, 30411, 0, 120, 800, 70, "", kWhite);
  SampleText(d, font, 30412, 0, 320, 800, 200, "", kWhite);
  d.Set(30414, "y", 560);
  SampleText(d, font, 30415, 0, 0, 400, 60, "", kGold);
  Rect(d, 30421, 0, 800, 360, 100, 0);
  Rect(d, 30422, 0, 0, 360, 100, kButton);
  SampleText(d, font, 30428, 0, 800, 340, 70, "", kWhite);
  // The prize view: three balls over the card.
  d.Set(37660, "x", cx);
  d.Set(37660, "y", cy - 180);
  for (int32_t i = 0; i < 3; ++i) {
    Rect(d, 37686 + 2 * i, -200.0f + 200.0f * i, 0, 110, 110, kGold);
    SampleText(d, font, 37678 + 2 * i, -200.0f + 200.0f * i, 90, 160, 40, "", kWhite);
  }
}

}  // namespace guiwriter
