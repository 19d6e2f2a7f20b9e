// The sample definition's connection-error panel (33631-33650) and match-ended panel
// (33651-33670): a message box each, root hidden until its state shows it, a scaled body
// the panel transition grows, a framed panel, the texts and an OK button.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace mp = matchpopups;

constexpr uint8_t kMpPlain = 1, kMpXform = 2, kMpImage = 3, kMpText = 4, kMpTouch = 5, kMpMaterial = 19;
constexpr uint8_t kMpNoClass = 0, kMpButton = 2, kMpElement = 3;

struct MpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win.
constexpr MpRow kMpRows[] = {
    // Connection error: root, scaled body, anchor, panel with its two frames.
    {mp::kConnectionRoot, mp::kConnectionRoot, 0, kMpTouch, kMpButton},
    {mp::kConnectionRoot + 1, mp::kConnectionLast, mp::kConnectionRoot, kMpPlain, kMpNoClass},
    {mp::kConnectionScaled, mp::kConnectionScaled, mp::kConnectionRoot, kMpXform, kMpNoClass},
    {33633, mp::kConnectionLast, mp::kConnectionScaled, kMpPlain, kMpNoClass},
    {33633, 33633, mp::kConnectionScaled, kMpXform, kMpNoClass},
    {33634, 33634, 33633, kMpImage, kMpNoClass},
    {33635, 33636, 33634, kMpImage, kMpElement},
    {33637, 33637, 33633, kMpImage, kMpNoClass},  // the layout's spare ornament, hidden
    {33638, 33638, 33633, kMpXform, kMpNoClass},  // the texts and the button, placed per layout
    {33639, 33641, 33638, kMpText, kMpElement},
    {33642, 33642, 33638, kMpXform, kMpNoClass},  // the button's row
    {33643, 33643, 33642, kMpTouch, kMpButton},
    {33644, 33650, 33644, kMpPlain, kMpNoClass},
    {33644, 33644, 33643, kMpXform, kMpElement},
    {33645, 33645, 33644, kMpMaterial, kMpElement},
    {33647, 33649, 33644, kMpImage, kMpElement},
    {33650, 33650, 33644, kMpText, kMpElement},
    // Match ended: root, scaled body, body box with its frame, texts, button row.
    {mp::kEndedRoot, mp::kEndedRoot, 0, kMpTouch, kMpButton},
    {mp::kEndedRoot + 1, mp::kEndedLast, mp::kEndedRoot, kMpPlain, kMpNoClass},
    {mp::kEndedScaled, mp::kEndedScaled, mp::kEndedRoot, kMpXform, kMpNoClass},
    {33653, mp::kEndedLast, mp::kEndedScaled, kMpPlain, kMpNoClass},
    {33653, 33653, mp::kEndedScaled, kMpXform, kMpNoClass},
    {33654, 33654, 33653, kMpImage, kMpNoClass},
    {33655, 33658, 33654, kMpImage, kMpElement},
    {33659, 33663, 33653, kMpText, kMpElement},
    {33664, 33664, 33653, kMpXform, kMpNoClass},
    {33665, 33665, 33664, kMpTouch, kMpButton},
    {33666, 33670, 33665, kMpPlain, kMpNoClass},
    {33666, 33666, 33665, kMpMaterial, kMpElement},
    {33667, 33667, 33665, kMpImage, kMpElement},
    {33668, 33668, 33665, kMpXform, kMpElement},
    {33669, 33669, 33668, kMpImage, kMpElement},
    {33670, 33670, 33668, kMpText, kMpElement},
};
}  // namespace

bool MatchPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id < mp::kConnectionRoot || id > mp::kEndedLast) return false;
  for (const MpRow& r : kMpRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = id != mp::kConnectionRoot && id != mp::kEndedRoot;
  return true;
}

void AddMatchPopupLooks(Definition& d, int32_t font) {
  // Places are the landscape canvas's (1920 wide), around its centre.
  constexpr float kCentreX = 960, kCentreY = 541;
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  for (int32_t root : {mp::kConnectionRoot, mp::kEndedRoot}) area(root, 0, 0, 1920, 1082);
  for (int32_t body : {mp::kConnectionScaled, mp::kEndedScaled}) {
    d.Set(body, "x", kCentreX);
    d.Set(body, "y", kCentreY);
  }
  // The connection error: the layout places the texts and the button (its y, -170) and
  // the title (-90) when it enters.
  SampleRect(d, 33634, 0, 0, 1000, 760, 0xFF1C3A56u);
  SampleRect(d, 33637, 0, -330, 160, 50, 0xFFF2C230u);
  SampleText(d, font, 33639, 0, -90, 900, 90, "", 0xFFFFFFFFu);
  SampleText(d, font, 33640, 0, 60, 900, 160, "", 0xFFFFFFFFu);
  SampleText(d, font, 33641, 0, 260, 900, 70, "", 0xFFE05040u);
  d.Set(33638, "y", 0);
  d.Set(33642, "y", 420);
  area(33643, -200, -55, 400, 110);
  SampleRect(d, 33647, 0, 0, 400, 110, 0xFF40C8F0u);
  SampleText(d, font, 33650, 0, 0, 360, 90, "", 0xFF10283Cu);

  // The match ended: its state sizes the body's frame (730) and places the box (-365).
  SampleRect(d, 33654, 0, 365, 1000, 730, 0xFF1C3A56u);
  SampleText(d, font, 33659, 0, 80, 900, 90, "", 0xFFFFFFFFu);
  SampleText(d, font, 33660, 0, 200, 900, 100, "", 0xFFFFFFFFu);
  SampleText(d, font, 33661, 0, 300, 900, 100, "", 0xFFFFFFFFu);
  SampleText(d, font, 33662, 0, 400, 900, 100, "", 0xFFFFFFFFu);
  SampleText(d, font, 33663, 0, 480, 900, 70, "", 0xFFF2C230u);
  d.Set(33664, "y", 568);
  area(33665, -200, 0, 400, 110);
  SampleRect(d, 33669, 200, 55, 400, 110, 0xFF40C8F0u);
  SampleText(d, font, 33670, 200, 55, 360, 90, "", 0xFF10283Cu);
}

}  // namespace guiwriter
