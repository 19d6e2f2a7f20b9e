// The sample definition's front-end overlay: the home screen's side panels and the top bar
// with its coin and gem counters, corner buttons and player card (27706-27849). The bars'
// states place and show them; the panels stay hidden until the home screen shows them.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace fe = frontend;

constexpr uint8_t kFePlain = 1, kFeXform = 2, kFeImage = 3, kFeText = 4, kFeTouch = 5;
constexpr uint8_t kFeNoClass = 0, kFeButton = 2, kFeElement = 3;

// Ids first..last hang under parent as that type and script class; later rows win.
struct FrontRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

constexpr FrontRow kFrontRows[] = {
    // The menu root's label.
    {27705, 27705, 0, kFeText, kFeElement},
    // The side panels' group and the four offer panels, each a root with its slider.
    {27706, 27780, 0, kFePlain, kFeButton},
    {27707, 27722, 27706, kFePlain, kFeNoClass},
    {27723, 27752, 27706, kFePlain, kFeNoClass},
    {27753, 27765, 27706, kFePlain, kFeNoClass},
    {27766, 27780, 27706, kFePlain, kFeNoClass},
    // The top bar: its input group, the root that the bar's state shows while the bar is
    // open, the sliding node under it with the band, and the coin and gem counters (placed at
    // the screen's centre by the bar's state), each with its text, add button, icon and glow:
    // a closed bar takes its counters away with it. The root is a plain object, so that the
    // counters' x, the screen's centre, is not moved again by the root's.
    {fe::kBarGroup, fe::kBarGroup, 0, kFePlain, kFeButton},
    {fe::kBarRoot, 27815, fe::kBarGroup, kFePlain, kFeNoClass},
    {fe::kBarSlide, fe::kBarBand, fe::kBarRoot, kFePlain, kFeNoClass},
    {fe::kBarSlide, fe::kBarSlide, fe::kBarRoot, kFeXform, kFeNoClass},
    {27784, 27784, fe::kBarSlide, kFeImage, kFeNoClass},
    {fe::kBarBand, fe::kBarBand, fe::kBarSlide, kFeImage, kFeNoClass},
    {fe::kCoinGroup, fe::kCoinGroup, fe::kBarSlide, kFeXform, kFeNoClass},
    {fe::kCoinGroup + 1, 27800, fe::kCoinGroup, kFePlain, kFeNoClass},
    {fe::kCoinPlate, fe::kCoinPlate, fe::kCoinGroup, kFeImage, kFeNoClass},
    {fe::kCoinText, fe::kCoinText, fe::kCoinGroup, kFeText, kFeElement},
    {fe::kCoinAdd, fe::kCoinAdd, fe::kCoinGroup, kFeTouch, kFeButton},
    {fe::kCoinIcon, fe::kCoinIcon, fe::kCoinGroup, kFeXform, kFeNoClass},
    {fe::kCoinIcon + 1, fe::kCoinIcon + 1, fe::kCoinIcon, kFeImage, kFeNoClass},
    {fe::kCoinGlow, fe::kCoinGlow, fe::kCoinGroup, kFeImage, kFeNoClass},
    {fe::kGemGroup, fe::kGemGroup, fe::kBarSlide, kFeXform, kFeNoClass},
    {fe::kGemGroup + 1, 27815, fe::kGemGroup, kFePlain, kFeNoClass},
    {fe::kGemPlate, fe::kGemPlate, fe::kGemGroup, kFeImage, kFeNoClass},
    {fe::kGemText, fe::kGemText, fe::kGemGroup, kFeText, kFeElement},
    {fe::kGemAdd, fe::kGemAdd, fe::kGemGroup, kFeTouch, kFeButton},
    {fe::kGemIcon, fe::kGemIcon, fe::kGemGroup, kFeXform, kFeNoClass},
    {fe::kGemIcon + 1, fe::kGemIcon + 1, fe::kGemIcon, kFeImage, kFeNoClass},
    {fe::kGemGlow, fe::kGemGlow, fe::kGemGroup, kFeImage, kFeNoClass},
    // The menu root's hint text.
    {27849, 27849, 0, kFeText, kFeElement},
};

bool Hidden(int32_t id) {
  // Shown by their states: the bar's root, the panels' roots.
  return id == fe::kBarRoot || id == 27707 || id == 27723 || id == 27753 || id == 27766 || id == fe::kCoinGlow ||
         id == fe::kGemGlow;
}
}  // namespace

bool FrontEndShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  bool found = false;
  for (const FrontRow& r : kFrontRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  if (found) *visible = !Hidden(id);
  return found;
}

void AddFrontEndLooks(Definition& d, int32_t font) {
  for (int32_t id = 27706; id <= fe::kLastMenuId; ++id) d.SetInt(id, "layer", 1);
  // The top bar sits along the canvas's top: the band from the canvas's left edge, which the
  // bar's state widens to the screen's width; the counters left and right of the centre.
  SampleRect(d, fe::kBarBand, 0, 69, 1400, 138, fe::kBandColour);
  d.Put8(fe::kBarBand, 84, 0);
  for (int32_t group : {fe::kCoinGroup, fe::kGemGroup}) d.Set(group, "y", 69);
  SampleRect(d, fe::kCoinPlate, -160, 0, 400, 80, fe::kPlateColour);
  SampleRect(d, fe::kGemPlate, 240, 0, 260, 80, fe::kPlateColour);
  SampleRect(d, fe::kCoinIcon + 1, 0, 0, 64, 64, fe::kCoinColour);
  SampleRect(d, fe::kGemIcon + 1, 0, 0, 64, 64, fe::kGemColour);
  d.Set(fe::kGemIcon, "x", 140);
  SampleRect(d, fe::kCoinGlow, -320, 0, 110, 110, fe::kGlowColour);
  SampleRect(d, fe::kGemGlow, 140, 0, 110, 110, fe::kGlowColour);
  SampleRect(d, fe::kCoinAdd, 10, 0, 60, 60, 0);
  SampleRect(d, fe::kGemAdd, 340, 0, 60, 60, 0);
  SampleText(d, font, fe::kCoinText, -140, 0, 300, 60, "0", 0xFFFFD020u);
  SampleText(d, font, fe::kGemText, 260, 0, 160, 60, "0", 0xFF80E0FFu);
}

void PlaceFrontEndIcons(Definition& d) {
  for (const char* field : {"x", "y", "z"}) d.Set(fe::kCoinIcon, field, 0);
  d.Set(fe::kCoinIcon, "x", -320);
}

}  // namespace guiwriter
