// The sample definition's club overview (1845, objects 32535-32749) and club upgrade
// (1823, objects 34184-34422) pop-ups: plain shapes and texts where their states write,
// so that a frame of the club run shows them. Both roots hang in the menus' tree (drawn by
// view 15 on layer 1) and start hidden; their states show them. The overview's moved node
// 32536 keeps the x it is given (its state sets y), the upgrade's content hangs under a
// node, where its screen bands are laid out from. Both stand at the middle of the canvas of
// the run's landscape screen (1920 x 1082).
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace cp = clubpopups;

constexpr uint8_t kCpPlain = 1, kCpXform = 2, kCpImage = 3, kCpText = 4, kCpTouch = 5, kCpMaterial = 19;
constexpr uint8_t kCpNoClass = 0, kCpButton = 2, kCpElement = 3;
constexpr float kCentreX = 960, kCentreY = 541;
constexpr float kOverviewY = kCentreY - 40;  // the overview's moved node stands 40 down

struct CpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// The overview's rows: bar, title (bar + 2), value.
constexpr int32_t kOverviewBars[6] = {32654, 32670, 32686, 32702, 32718, 32734};
constexpr int32_t kOverviewValues[6] = {32666, 32682, 32698, 32714, 32730, 32748};
// The upgrade's rows: the popped node, its title, bar, delta, value holder and value.
struct UpgradeRow {
  int32_t pop, title, bar, delta, holder, value;
};
constexpr UpgradeRow kUpgradeRows[6] = {{34201, 34202, 34203, 34215, 34216, 34217}, {34218, 34219, 34220, 34232, 34233, 34234},
                                        {34235, 34236, 34237, 34249, 34250, 34251}, {34252, 34253, 34254, 34266, 34267, 34268},
                                        {34269, 34270, 34271, 34283, 34284, 34285}, {34286, 34287, 34288, 34302, 34303, 34304}};
constexpr const char* kRowTitles[6] = {"Power", "Accuracy", "Top spin", "Back spin", "Curve", "Bounce"};
constexpr uint32_t kPanelColour = 0xFF1C3A56u, kCardColour = 0xFF2E5E86u, kArtColour = 0xFFF2C230u,
                   kBarColour = 0xFF5A86AAu, kDarkColour = 0xFF10283Cu, kFillColour = 0xFF2E9E44u,
                   kTextColour = 0xFFFFFFFFu, kDeltaColour = 0xFF80F080u;
constexpr uint32_t kBandColours[3] = {0xFF244A6Au, 0xFF1E4060u, 0xFF183656u};

// Later rows win.
std::vector<CpRow> Rows() {
  std::vector<CpRow> rows = {
      // The overview: root, moved node, dim layer, panel, title, card, action.
      {cp::kOverviewRoot + 1, cp::kOverviewLast, 32536, kCpPlain, kCpNoClass},
      {cp::kOverviewRoot, cp::kOverviewRoot, 0, kCpPlain, kCpButton},
      {32536, 32536, cp::kOverviewRoot, kCpXform, kCpNoClass},
      {32537, 32537, 32536, kCpMaterial, kCpNoClass},
      {32538, cp::kOverviewLast, 32538, kCpPlain, kCpNoClass},
      {32538, 32538, 32536, kCpXform, kCpNoClass},
      {32539, 32539, 32538, kCpImage, kCpNoClass},
      {32544, 32544, 32538, kCpText, kCpElement},
      {32565, 32565, 32538, kCpXform, kCpNoClass},
      {32566, 32621, 32565, kCpPlain, kCpNoClass},
      {32566, 32569, 32565, kCpImage, kCpNoClass},
      // The parts the club card fill styles through its record: the rarity frames, the
      // progress fill, the boost parts and the inner frame are images, its texts texts.
      {32579, 32580, 32565, kCpImage, kCpNoClass},
      {32591, 32594, 32565, kCpImage, kCpNoClass},
      {32596, 32596, 32565, kCpImage, kCpNoClass},
      {32577, 32577, 32565, kCpText, kCpNoClass},
      {32585, 32585, 32565, kCpText, kCpNoClass},
      {32597, 32597, 32565, kCpText, kCpNoClass},
      {32607, 32607, 32565, kCpText, kCpNoClass},
      {32615, 32615, 32565, kCpText, kCpNoClass},
      {32622, 32622, 32538, kCpImage, kCpNoClass},
      {32624, 32624, 32538, kCpText, kCpElement},
      {32626, 32626, 32538, kCpText, kCpElement},
      {32635, 32635, 32538, kCpText, kCpElement},
      {32628, 32628, 32538, kCpTouch, kCpButton},
      {32629, 32629, 32628, kCpXform, kCpElement},
      {32630, 32630, 32629, kCpMaterial, kCpElement},
      {32646, 32646, 32538, kCpXform, kCpNoClass},
      // The upgrade: root, centre, backdrop with its bands, the grown body.
      {cp::kUpgradeRoot + 1, cp::kUpgradeLast, 34192, kCpPlain, kCpNoClass},
      {cp::kUpgradeRoot, cp::kUpgradeRoot, 0, kCpPlain, kCpButton},
      {34185, 34185, cp::kUpgradeRoot, kCpXform, kCpNoClass},
      {34186, 34191, 34186, kCpImage, kCpNoClass},
      {34186, 34186, 34185, kCpPlain, kCpNoClass},
      {34187, 34187, 34186, kCpMaterial, kCpNoClass},
      {34192, 34192, 34185, kCpXform, kCpNoClass},
      {34194, 34194, 34192, kCpImage, kCpNoClass},
      {34197, 34197, 34192, kCpText, kCpElement},
      {34199, 34199, 34192, kCpText, kCpElement},
      {34306, 34306, 34192, kCpXform, kCpNoClass},
      {34322, 34322, 34192, kCpXform, kCpNoClass},
      {34338, 34338, 34192, kCpXform, kCpNoClass},
      {34357, 34357, 34192, kCpMaterial, kCpNoClass},
      // The card node (its block the card record) with the parts the card fill writes, typed
      // as it writes them: the picture's pieces under the node; past the flying cards (34379)
      // the progress group 34384 with its bar pieces and count, the frame, status and tour.
      {34358, 34358, 34192, kCpXform, kCpNoClass},
      {34359, 34378, 34358, kCpPlain, kCpNoClass},
      {34359, 34363, 34358, kCpImage, kCpNoClass},
      {34360, 34360, 34358, kCpPlain, kCpNoClass},
      {34369, 34369, 34358, kCpText, kCpNoClass},
      {34370, 34372, 34358, kCpImage, kCpNoClass},
      {34374, 34374, 34358, kCpImage, kCpNoClass},
      {34377, 34377, 34358, kCpText, kCpNoClass},
      {34379, 34379, 34192, kCpXform, kCpNoClass},
      {34385, 34394, 34384, kCpImage, kCpNoClass},
      {34394, 34394, 34384, kCpText, kCpNoClass},
      {34405, 34405, 34192, kCpImage, kCpNoClass},
      {34413, 34413, 34192, kCpText, kCpNoClass},
      {34420, 34420, 34192, kCpText, kCpNoClass},
      {34421, 34422, 34192, kCpText, kCpElement},
  };
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t b = kOverviewBars[k];
    rows.push_back({b, b, 32538, kCpImage, kCpNoClass});
    // The overview's row titles stand where its bars' parts are: drawn, never run.
    rows.push_back({b + 2, b + 2, 32538, kCpText, kCpNoClass});
    rows.push_back({kOverviewValues[k], kOverviewValues[k] + 1, 32538, kCpText, kCpElement});  // value, delta
    const UpgradeRow& r = kUpgradeRows[k];
    rows.push_back({r.pop, r.value, r.pop, kCpPlain, kCpNoClass});
    rows.push_back({r.pop, r.pop, 34192, kCpXform, kCpNoClass});
    rows.push_back({r.title, r.title, r.pop, kCpText, kCpElement});
    rows.push_back({r.bar, r.bar, r.pop, kCpImage, kCpNoClass});
    rows.push_back({r.delta, r.delta, r.pop, kCpText, kCpElement});
    rows.push_back({r.holder, r.holder, r.pop, kCpXform, kCpNoClass});
    rows.push_back({r.value, r.value, r.holder, kCpText, kCpElement});
  }
  return rows;
}
}  // namespace

bool ClubPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  const bool inOverview = id >= cp::kOverviewRoot && id <= cp::kOverviewLast;
  const bool inUpgrade = id >= cp::kUpgradeRoot && id <= cp::kUpgradeLast;
  if (!inOverview && !inUpgrade) return false;
  static const std::vector<CpRow> rows = Rows();
  for (const CpRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // Shown by their states: the roots and the prompt, which pops in after the last row.
  *visible = id != cp::kOverviewRoot && id != cp::kUpgradeRoot && id != 34421;
  return true;
}

void AddClubPopupLooks(Definition& d, int32_t font) {
  // Places are authored around the pop-ups' middle and drawn at kFit of that, so that the
  // tallest (1,760 units) fits the 1,082 rows of the run's landscape canvas.
  constexpr float kFit = 0.6f;
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x * kFit, y * kFit, w * kFit, h * kFit, s, colour);
  };
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x * kFit, y * kFit, w * kFit, h * kFit, colour);
  };
  auto at = [&d](int32_t id, const char* axis, float v) { d.Set(id, axis, v * kFit); };
  // A row: title, bar, value and delta from the left, around x = 0 of its node.
  auto row = [&](float y, int32_t title, const char* name, int32_t bar, int32_t value, int32_t delta, float valueX) {
    text(title, -140, y, 360, 80, name, kTextColour);
    rect(bar, 220, y, 320, 30, kBarColour);
    text(value, 480 - valueX, y, 160, 80, "", kTextColour);
    text(delta, 660, y, 160, 70, "", kDeltaColour);
  };
  auto card = [&](int32_t face, int32_t art, int32_t bar, int32_t fill) {
    rect(face, 0, 0, 420, 560, kCardColour);
    rect(art, 0, -60, 340, 340, kArtColour);
    rect(bar, 0, 210, 360, 56, kDarkColour);
    rect(fill, -40, 210, 280, 56, kFillColour);
  };
  // The overview, under its moved node at the canvas's x.
  d.Set(32536, "x", kCentreX);
  // Its places are the canvas's (the moved node's y is its slide, 0 when open), around
  // kOverviewY.
  const float y0 = kOverviewY / kFit;
  rect(32539, 0, y0, 1600, 1500, kPanelColour);
  text(32544, 0, y0 - 640, 1400, 110, "", kTextColour);
  at(32565, "x", -560);
  at(32565, "y", y0 - 150);
  card(32566, 32567, 32568, 32569);
  for (int32_t k = 0; k < 6; ++k) {
    const float y = y0 - 480 + 120 * static_cast<float>(k);
    row(y, kOverviewBars[k] + 2, kRowTitles[k], kOverviewBars[k], kOverviewValues[k], kOverviewValues[k] + 1, 0);
  }
  text(32626, 0, y0 + 300, 1400, 80, "", kTextColour);
  rect(32622, 0, y0 + 520, 600, 140, kFillColour);
  text(32624, 0, y0 + 495, 560, 80, "", kTextColour);
  text(32635, 0, y0 + 555, 560, 60, "", kTextColour);
  rect(32628, 0, y0 + 520, 600, 140, 0);

  // The upgrade, under its centre node. Its screen bands, which the state lays out, stay
  // clear: they would draw over the body.
  d.Set(34185, "x", kCentreX);
  d.Set(34185, "y", kCentreY);
  for (int32_t k = 0; k < 4; ++k) {
    SampleRect(d, 34188 + k, 0, 0, 1920, 1082, 0x00FFFFFFu);
    d.Put8(34188 + k, 84, 0);  // anchored at the top-left corner
    d.Put8(34188 + k, 85, 0);
  }
  rect(34194, 0, 0, 1600, 1760, kPanelColour);
  text(34422, 0, -780, 1400, 120, "", kTextColour);
  text(34197, 0, -660, 1200, 100, "", kTextColour);
  text(34199, 0, -570, 800, 70, "", kTextColour);
  at(34358, "x", -560);
  at(34358, "y", -100);
  card(34359, 34361, 34362, 34363);
  // The parts the card fill colours and shows have no place of their own here: clear.
  for (int32_t id : {34370, 34371, 34372, 34374, 34405})
    SampleRect(d, id, 0, 0, 0, 0, 0x00FFFFFFu);
  for (int32_t id = 34385; id <= 34393; ++id) SampleRect(d, id, 0, 0, 0, 0, 0x00FFFFFFu);
  for (int32_t k = 0; k < 6; ++k) {
    const UpgradeRow& r = kUpgradeRows[k];
    at(r.pop, "y", -380 + 150 * static_cast<float>(k));
    at(r.holder, "x", 480);
    row(0, r.title, "", r.bar, r.value, r.delta, 480);
  }
  text(34421, 0, 720, 1200, 90, "Tap to continue", kTextColour);
}

}  // namespace guiwriter
