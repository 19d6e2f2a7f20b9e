// The sample definition's box pop-ups: the purchase frame's panel 1852 > frame 1853 > box
// purchase 1854 and the won box's panel 1866 > won box 1867, with the empty state 1868
// beside it, under the pop-up layer's input lock 1734; their objects (33099-33279 and
// 33476-33575) are plain shapes and texts where the states write. The roots hang in the
// menus' tree and start hidden; their states show them.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace boxpopups {
constexpr uint8_t kBpPlain = 1, kBpXform = 2, kBpImage = 3, kBpText = 4, kBpTouch = 5, kBpMesh = 11, kBpState = 7;
constexpr uint8_t kBpNoClass = 0, kBpStateClass = 1, kBpButton = 2, kBpElement = 3;
constexpr int32_t kInputLock = 1734;
constexpr int32_t kFrameFirst = 33099, kFrameLast = 33279, kWonFirst = 33476, kWonLast = 33575;
constexpr float kCentreX = 960, kCentreY = 541;

struct BpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
// Later rows win: ranges give a subtree its parent, single ids their type.
constexpr BpRow kRows[] = {
    // The purchase frame: root, moved body, holder with the panel, the layouts and the footer.
    {33100, 33279, 33101, kBpPlain, kBpNoClass},
    {33099, 33099, 0, kBpXform, kBpNoClass},
    {33100, 33100, 33099, kBpXform, kBpNoClass},
    {33101, 33101, 33100, kBpXform, kBpNoClass},
    {33102, 33102, 33101, kBpImage, kBpNoClass},
    {33105, 33105, 33101, kBpXform, kBpNoClass},
    {33106, 33199, 33105, kBpPlain, kBpNoClass},
    {33106, 33106, 33105, kBpXform, kBpNoClass},
    {33107, 33148, 33106, kBpPlain, kBpNoClass},
    {33109, 33109, 33106, kBpXform, kBpNoClass},
    {33110, 33128, 33109, kBpPlain, kBpNoClass},
    {33129, 33129, 33106, kBpXform, kBpNoClass},
    {33130, 33148, 33129, kBpPlain, kBpNoClass},
    {33149, 33149, 33105, kBpXform, kBpNoClass},
    {33150, 33174, 33149, kBpPlain, kBpNoClass},
    {33175, 33175, 33105, kBpXform, kBpNoClass},
    {33176, 33187, 33175, kBpPlain, kBpNoClass},
    {33188, 33188, 33105, kBpXform, kBpNoClass},
    {33189, 33199, 33188, kBpPlain, kBpNoClass},
    {33200, 33200, 33101, kBpXform, kBpNoClass},
    {33201, 33254, 33200, kBpPlain, kBpNoClass},
    {33219, 33219, 33200, kBpXform, kBpNoClass},
    {33220, 33245, 33219, kBpPlain, kBpNoClass},
    {33222, 33222, 33219, kBpXform, kBpNoClass},
    {33223, 33233, 33222, kBpPlain, kBpNoClass},
    {33234, 33234, 33219, kBpXform, kBpNoClass},
    {33235, 33245, 33234, kBpPlain, kBpNoClass},
    {33246, 33246, 33200, kBpXform, kBpNoClass},
    {33247, 33249, 33246, kBpPlain, kBpNoClass},
    {33250, 33250, 33200, kBpXform, kBpNoClass},
    {33251, 33253, 33250, kBpPlain, kBpNoClass},
    {33255, 33255, 33101, kBpXform, kBpNoClass},
    {33256, 33256, 33255, kBpImage, kBpNoClass},
    {33271, 33271, 33101, kBpXform, kBpNoClass},
    {33272, 33279, 33271, kBpPlain, kBpNoClass},
    {33273, 33278, 33272, kBpPlain, kBpNoClass},
    {33273, 33273, 33272, kBpImage, kBpNoClass},  // the buy button's face, hidden with it
    // The won box: root, moved body, holder with the panel, its rows, footer and buttons.
    {33477, 33575, 33478, kBpPlain, kBpNoClass},
    {33476, 33476, 0, kBpXform, kBpNoClass},
    {33477, 33477, 33476, kBpXform, kBpNoClass},
    {33478, 33478, 33477, kBpXform, kBpNoClass},
    {33479, 33479, 33478, kBpImage, kBpNoClass},
    {33497, 33497, 33478, kBpXform, kBpNoClass},
    {33498, 33523, 33497, kBpPlain, kBpNoClass},
    {33500, 33500, 33497, kBpXform, kBpNoClass},
    {33501, 33511, 33500, kBpPlain, kBpNoClass},
    {33512, 33512, 33497, kBpXform, kBpNoClass},
    {33513, 33523, 33512, kBpPlain, kBpNoClass},
    {33524, 33524, 33478, kBpXform, kBpNoClass},
    {33525, 33529, 33524, kBpPlain, kBpNoClass},
    {33532, 33532, 33478, kBpImage, kBpNoClass},
    {33546, 33546, 33478, kBpXform, kBpNoClass},
    {33547, 33555, 33546, kBpPlain, kBpNoClass},
    {33556, 33556, 33478, kBpXform, kBpNoClass},
    {33557, 33575, 33556, kBpPlain, kBpNoClass},
    {33557, 33557, 33556, kBpXform, kBpNoClass},
    {33558, 33563, 33557, kBpPlain, kBpNoClass},
    {33560, 33560, 33557, kBpMesh, kBpNoClass},
    {33564, 33564, 33556, kBpXform, kBpNoClass},
    {33565, 33565, 33564, kBpPlain, kBpNoClass},
};
// Texts the states write, images they put textures on, and the buttons.
constexpr int32_t kTexts[] = {33108, 33120, 33121, 33128, 33140, 33141, 33148, 33165, 33166, 33167, 33174, 33178,
                              33179, 33186, 33191, 33198, 33216, 33217, 33218, 33221, 33232, 33233, 33244, 33245,
                              33249, 33253, 33266, 33267, 33268, 33269, 33270, 33279, 33494, 33495, 33496, 33499,
                              33510, 33511, 33522, 33523, 33529, 33543, 33545, 33554, 33555, 33562, 33563, 33565,
                              33574, 33575};
constexpr int32_t kImages[] = {33177, 33187, 33190, 33199, 33248, 33252, 33528};
constexpr int32_t kButtons[] = {33123, 33143, 33169, 33181, 33193, 33258, 33272, 33534, 33547, 33567};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace boxpopups

bool BoxPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace boxpopups;
  // The states: panels under the input lock, each pop-up under its panel, 1868 beside 1867.
  constexpr struct {
    int32_t id, parent;
  } kStates[] = {{1852, kInputLock}, {1853, 1852}, {1854, 1853}, {1866, kInputLock}, {1867, 1866}, {1868, 1866}};
  for (const auto& s : kStates)
    if (id == s.id) {
      *parent = s.parent;
      *type = kBpState;
      *scriptClass = kBpStateClass;
      return true;
    }
  const bool frame = id >= kFrameFirst && id <= kFrameLast, won = id >= kWonFirst && id <= kWonLast;
  if (!frame && !won) return false;
  *parent = 0;
  *type = kBpPlain;
  *scriptClass = kBpNoClass;
  for (const BpRow& r : kRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  if (In(kTexts, id)) *type = kBpText, *scriptClass = kBpElement;
  if (In(kImages, id)) *type = kBpImage;
  if (In(kButtons, id)) *type = kBpTouch, *scriptClass = kBpButton;
  *visible = id != kFrameFirst && id != kWonFirst;
  return true;
}

void AddBoxPopupLooks(Definition& d, int32_t font) {
  using boxpopups::kCentreX;
  using boxpopups::kCentreY;
  constexpr uint32_t kPanel = 0xFF1C3A56u, kRow = 0xFF2E5E86u, kBuy = 0xFF2E9E44u, kWhite = 0xFFFFFFFFu,
                     kArt = 0xFFF2C230u;
  // The roots at the canvas's middle, drawn at half size (the states size the panels in
  // authored units, up to some 1,600 of them); the panel hangs down from the holder, which
  // the pop-up places at minus half its height, so that it stands centred.
  for (int32_t root : {33099, 33476}) {
    d.Set(root, "x", kCentreX);
    d.Set(root, "y", kCentreY);
    for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(root, axis, 0.5f);
  }
  constexpr float kFit = 1.0f;
  for (int32_t holder : {33102, 33479}) {
    SampleRect(d, holder, 0, 0, 1100 * kFit, 640 * kFit, kPanel);
    d.Put8(holder, 85, 0);  // anchored at its top edge
  }
  auto text = [&d, font](int32_t id, float x, float y, float w, const char* s) {
    SampleText(d, font, id, x * kFit, y * kFit, w * kFit, 70 * kFit, s, kWhite);
  };
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x * kFit, y * kFit, w * kFit, h * kFit, colour);
  };
  // Header, box image and the tier line.
  text(33267, 0, 60, 1000, "");
  text(33270, 0, 130, 1000, "");
  text(33266, 0, 190, 1000, "");
  text(33268, 0, 260, 1000, "");
  text(33269, 0, 330, 1000, "");
  rect(33256, 0, 0, 200, 200, kArt);
  d.Set(33255, "x", 380 * kFit);
  d.Set(33255, "y", 150 * kFit);
  // Layout A's rows sit from y 450 down; B's rows around its rarity group.
  d.Set(33105, "y", 450 * kFit);
  d.Set(33200, "y", 450 * kFit);
  for (int32_t t : {33165, 33167, 33108}) text(t, 0, t == 33165 ? 0 : (t == 33167 ? -60 : 60), 800, "");
  text(33166, 420, 0, 200, "");
  for (int32_t t : {33120, 33140, 33178, 33191}) text(t, 40, 0, 700, "");
  for (int32_t t : {33121, 33141, 33179}) text(t, 420, 40, 300, "");
  for (int32_t t : {33128, 33148, 33174, 33186, 33198}) text(t, 480, 0, 80, "");
  for (int32_t i : {33177, 33190}) rect(i, -380, 0, 120, 120, kRow);
  for (int32_t b : {33123, 33143, 33169, 33181, 33193}) rect(b, 480, 0, 100, 100, 0);
  text(33216, 0, 0, 800, "");
  text(33217, 420, 0, 200, "");
  for (int32_t t : {33218, 33221}) text(t, 0, t == 33218 ? -60 : 60, 800, "");
  for (int32_t t : {33232, 33244, 33249, 33253}) text(t, 0, 0, 700, "");
  for (int32_t t : {33233, 33245}) text(t, 420, 0, 200, "");
  for (int32_t i : {33248, 33252}) rect(i, -300, 0, 120, 120, kRow);
  // The footer: the price on the buy button.
  rect(33272, 0, 0, 520, 120, 0);
  rect(33273, 0, 0, 520, 120, kBuy);
  text(33279, 0, 0, 480, "");
  // The won box's rows, price and time.
  for (int32_t t : {33543, 33545}) text(t, 0, t == 33543 ? 60 : 130, 1000, "");
  rect(33532, 0, 300, 200, 200, kArt);
  for (int32_t t : {33494, 33496, 33499, 33510, 33522, 33529}) text(t, 0, 0, 800, "");
  for (int32_t t : {33554, 33555, 33562, 33563, 33565, 33574}) text(t, 0, t % 2 ? -40 : 40, 800, "");
  text(33575, 0, 0, 480, "");
  rect(33547, 0, 0, 520, 120, kBuy);
  rect(33567, 0, 60, 520, 120, kBuy);
}

}  // namespace guiwriter
