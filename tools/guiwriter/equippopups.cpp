// The sample definition's club info (1874 under its sliding panel 1873, objects
// 34084-34183) and featured equipment (1880 in its panel 1879 under the input lock 1734,
// objects 31015-31299), with the ball set pop-up's states 1848 > 1849 that the featured
// ball opens. Plain shapes and texts where the states write; the club info's card is its
// card object with the parts its record names (equipcard::) and a background under them,
// a featured card the objects its element table and record name. Both
// roots hang in the menus' tree and start hidden; their states show them. Places are the
// run's landscape canvas (1920 x 1082): the club info's body slides to y 520, the featured
// body stands at the middle.
#include "guiwriter/guiwriter.h"

#include "screens/shop/equippopups.h"

#include <vector>

namespace guiwriter {
namespace {
constexpr uint8_t kEpPlain = 1, kEpXform = 2, kEpImage = 3, kEpText = 4, kEpTouch = 5, kEpState = 7, kEpMaterial = 19;
constexpr uint8_t kEpNoClass = 0, kEpStateClass = 1, kEpButton = 2, kEpElement = 3;
constexpr int32_t kInputLock = 1734, kSlidePanel = 1873, kFeaturedPanel = 1879, kBallPanel = 1848, kBallPopup = 1849;
constexpr int32_t kInfoFirst = clubinfo::kRoot, kInfoLast = 34183, kInfoBody = 34085, kInfoBack = 34086,
                  kInfoCloseLook = 34096, kUpgradeLook = 34177;
constexpr int32_t kFeaturedFirst = featured::kRoot, kFeaturedLast = 31299, kFeaturedBody = 31016, kFeaturedDim = 31017,
                  kFeaturedBack = 31018, kFeaturedCloseLook = 31027, kBallBack = 31292;
constexpr int32_t kInfoCardSpan = 62;                           // 34108-34169
constexpr equipcard::Part kCardBackground = equipcard::kParts;  // drawn under the parts
constexpr uint32_t kPanelColour = 0xFF1C3A56u, kCardColour = 0xFF2E5E86u, kArtColour = 0xFFF2C230u,
                   kDarkColour = 0xFF10283Cu, kTextColour = 0xFFFFFFFFu, kSoftColour = 0xFFB0C8E0u,
                   kButtonColour = 0xFF2E9E44u, kCloseColour = 0xFFE05040u, kFaceColour = 0x40FFFFFFu;

struct EpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// A featured card as its element table lays it out: the root, its button (+3) holding the
// background (+6), the two rarity frames (+13, +14: elements fitted round the button) and
// the club picture (+16), and the card's other parts under the root.
constexpr int32_t kFcButton = 3, kFcBack = 6, kFcInner = 13, kFcOuter = 14, kFcIcon = 16, kFcLast = 16;
void FeaturedCardRows(std::vector<EpRow>& rows, int32_t card, int32_t parent) {
  rows.push_back({card, card + featured::kCardSpan - 1, card, kEpPlain, kEpNoClass});
  rows.push_back({card, card, parent, kEpXform, kEpNoClass});
  rows.push_back({card + kFcButton + 1, card + kFcLast, card + kFcButton, kEpPlain, kEpNoClass});
  rows.push_back({card + kFcButton, card + kFcButton, card, kEpTouch, kEpButton});
  rows.push_back({card + kFcBack, card + kFcBack, card + kFcButton, kEpImage, kEpNoClass});
  rows.push_back({card + kFcInner, card + kFcOuter, card + kFcButton, kEpImage, kEpElement});
  rows.push_back({card + kFcIcon, card + kFcIcon, card + kFcButton, kEpImage, kEpNoClass});
}

void CardRows(std::vector<EpRow>& rows, int32_t card, int32_t span, int32_t parent) {
  rows.push_back({card, card + span - 1, card, kEpPlain, kEpNoClass});
  rows.push_back({card, card, parent, kEpXform, kEpNoClass});
  rows.push_back({card + equipcard::kButton, card + equipcard::kButton, card, kEpTouch, kEpButton});
  for (int32_t part : {equipcard::kFace, equipcard::kIcon, equipcard::kRarityB, equipcard::kRarityC, kCardBackground})
    rows.push_back({card + part, card + part, card, kEpImage, kEpNoClass});
  for (int32_t part : {equipcard::kName, equipcard::kTypeName, equipcard::kStatus, equipcard::kRarityName})
    rows.push_back({card + part, card + part, card, kEpText, kEpElement});
}

// Later rows win.
std::vector<EpRow> Rows() {
  std::vector<EpRow> rows = {
      // The club info: root, the sliding body and what it holds.
      {kInfoFirst + 1, kInfoLast, kInfoBody, kEpPlain, kEpNoClass},
      {kInfoFirst, kInfoFirst, 0, kEpPlain, kEpButton},
      {kInfoBody, kInfoBody, kInfoFirst, kEpXform, kEpNoClass},
      {kInfoBack, kInfoBack, kInfoBody, kEpImage, kEpNoClass},
      {clubinfo::kTitle, clubinfo::kTitleShadow, kInfoBody, kEpText, kEpElement},
      {clubinfo::kClose, clubinfo::kClose, kInfoBody, kEpTouch, kEpButton},
      {kInfoCloseLook, kInfoCloseLook, clubinfo::kClose, kEpText, kEpElement},
      {clubinfo::kSweep, clubinfo::kSweep, kInfoBody, kEpImage, kEpNoClass},
      {clubinfo::kRuleTitle, clubinfo::kName, kInfoBody, kEpText, kEpElement},
      {clubinfo::kName + 1, clubinfo::kUpgrade - 1, kInfoBody, kEpPlain, kEpNoClass},
      {clubinfo::kUpgrade, kInfoLast, clubinfo::kUpgrade, kEpPlain, kEpNoClass},
      {clubinfo::kUpgrade, clubinfo::kUpgrade, kInfoBody, kEpTouch, kEpButton},
      {kUpgradeLook, kUpgradeLook, clubinfo::kUpgrade, kEpImage, kEpNoClass},
      {clubinfo::kUpgradeLabel, clubinfo::kUpgradeLabel, clubinfo::kUpgrade, kEpText, kEpElement},
      // The featured equipment: root, the scaled body, the dimmed layer and the backdrop.
      {kFeaturedFirst + 1, kFeaturedLast, kFeaturedBody, kEpPlain, kEpNoClass},
      {kFeaturedFirst, kFeaturedFirst, 0, kEpPlain, kEpButton},
      {kFeaturedBody, kFeaturedBody, kFeaturedFirst, kEpXform, kEpNoClass},
      {kFeaturedDim, kFeaturedDim, kFeaturedBody, kEpMaterial, kEpNoClass},
      {kFeaturedBack, kFeaturedBack, kFeaturedBody, kEpImage, kEpNoClass},
      {featured::kTitle, featured::kTitle, kFeaturedBody, kEpText, kEpElement},
      {featured::kClose, featured::kClose, kFeaturedBody, kEpTouch, kEpButton},
      {featured::kClose + 1, kFeaturedCloseLook - 1, featured::kClose, kEpPlain, kEpNoClass},
      {kFeaturedCloseLook, kFeaturedCloseLook, featured::kClose, kEpText, kEpElement},
      {featured::kCardParent, featured::kCardParent, kFeaturedBody, kEpXform, kEpNoClass},
      // The ball's row: its button holds the frame colours, the back, the icon and the names.
      {featured::kBallButton, kFeaturedLast, featured::kBallButton, kEpPlain, kEpNoClass},
      {featured::kBallButton, featured::kBallButton, kFeaturedBody, kEpTouch, kEpButton},
      {featured::kBallTitle, featured::kBallTitle, featured::kBallButton, kEpText, kEpElement},
      {featured::kBallColourA, featured::kBallColourB, featured::kBallButton, kEpImage, kEpNoClass},
      {kBallBack, kBallBack, featured::kBallButton, kEpImage, kEpNoClass},
      {featured::kBallIcon, featured::kBallIcon, featured::kBallButton, kEpImage, kEpNoClass},
      {featured::kBallName, featured::kBallName, featured::kBallButton, kEpText, kEpElement},
      {featured::kBallNameShadow, featured::kBallNameShadow, featured::kBallButton, kEpText, kEpElement},
  };
  CardRows(rows, clubinfo::kCard, kInfoCardSpan, kInfoBody);
  for (int32_t card : featured::kCards) FeaturedCardRows(rows, card, featured::kCardParent);
  return rows;
}

void CardLooks(Definition& d, int32_t font, int32_t card, float x, float y, float scale) {
  auto rect = [&](int32_t part, float px, float py, float w, float h, uint32_t colour) {
    SampleRect(d, card + part, px * scale, py * scale, w * scale, h * scale, colour);
  };
  auto text = [&](int32_t part, float py, float h, uint32_t colour) {
    SampleText(d, font, card + part, 0, py * scale, 400 * scale, h * scale, "", colour);
  };
  d.Set(card, "x", x);
  d.Set(card, "y", y);
  rect(equipcard::kButton, 0, 0, 420, 560, 0);
  rect(kCardBackground, 0, 0, 420, 560, kCardColour);
  rect(equipcard::kFace, 0, 0, 440, 580, kFaceColour);  // the lively highlight
  rect(equipcard::kRarityB, 0, -250, 420, 60, kDarkColour);
  rect(equipcard::kRarityC, 0, 250, 420, 60, kDarkColour);
  rect(equipcard::kIcon, 0, -20, 260, 260, kArtColour);
  text(equipcard::kName, -250, 60, kTextColour);
  text(equipcard::kTypeName, -180, 50, kSoftColour);
  text(equipcard::kRarityName, 150, 50, kSoftColour);
  text(equipcard::kStatus, 250, 50, kTextColour);
  // The background under the parts, the face over it: the parts are raised in their order.
  for (int32_t part : {equipcard::kFace, equipcard::kRarityB, equipcard::kRarityC, equipcard::kIcon, equipcard::kName,
                       equipcard::kTypeName, equipcard::kRarityName, equipcard::kStatus})
    d.LinkLast(card + part);
}
void FeaturedCardLooks(Definition& d, int32_t card, float x, float y) {
  constexpr float kScale = 0.7f;
  auto rect = [&](int32_t part, float py, float w, float h, uint32_t colour) {
    SampleRect(d, card + part, 0, py * kScale, w * kScale, h * kScale, colour);
  };
  d.Set(card, "x", x);
  d.Set(card, "y", y);
  rect(kFcButton, 0, 420, 560, 0);
  rect(kFcOuter, 0, 460, 600, kDarkColour);  // the frames take the rarity's colours
  rect(kFcInner, 0, 428, 568, kDarkColour);
  rect(kFcBack, 0, 420, 560, kCardColour);
  rect(kFcIcon, -20, 260, 260, kArtColour);
  for (int32_t part : {kFcOuter, kFcInner, kFcBack, kFcIcon}) d.LinkLast(card + part);
}
}  // namespace

bool EquipPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  struct StateRow {
    int32_t id, parent;
  };
  constexpr StateRow kStates[] = {{kClubInfoId, kSlidePanel},
                                  {kBallPanel, kInputLock},
                                  {kBallPopup, kBallPanel},
                                  {kFeaturedPanel, kInputLock},
                                  {kFeaturedEquipmentId, kFeaturedPanel}};
  for (const StateRow& s : kStates)
    if (id == s.id) {
      *parent = s.parent, *type = kEpState, *scriptClass = kEpStateClass;
      return true;
    }
  const bool info = id >= kInfoFirst && id <= kInfoLast, shown = id >= kFeaturedFirst && id <= kFeaturedLast;
  if (!info && !shown) return false;
  static const std::vector<EpRow> rows = Rows();
  for (const EpRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // Shown by their states: the roots; the sweep band only lends the title its band.
  *visible = id != kInfoFirst && id != kFeaturedFirst && id != clubinfo::kSweep;
  return true;
}

void AddEquipPopupLooks(Definition& d, int32_t font) {
  // The club info: its body slides to (960, 520); the card on the left, the rule on the right.
  d.Set(kInfoBody, "x", 960);
  d.Set(kInfoBody, "y", 520);
  SampleRect(d, kInfoBack, 0, 0, 1500, 900, kPanelColour);
  SampleText(d, font, clubinfo::kTitleShadow, 4, -376, 1200, 100, "", kDarkColour);
  SampleText(d, font, clubinfo::kTitle, 0, -380, 1200, 100, "", kArtColour);
  d.LinkLast(clubinfo::kTitle);  // over its shadow
  SampleRect(d, clubinfo::kClose, 680, -380, 100, 100, 0);
  SampleText(d, font, kInfoCloseLook, 680, -380, 100, 100, "X", kCloseColour);
  SampleRect(d, clubinfo::kSweep, 0, -380, 1200, 100, 0x80FFFFFFu);
  CardLooks(d, font, clubinfo::kCard, -420, 40, 1.0f);
  SampleText(d, font, clubinfo::kName, 260, -240, 760, 90, "", kTextColour);
  SampleText(d, font, clubinfo::kRuleTitle, 260, -130, 760, 70, "", kArtColour);
  SampleText(d, font, clubinfo::kRuleLead, 260, -40, 760, 60, "", kSoftColour);
  SampleText(d, font, clubinfo::kRuleCount, 260, 40, 760, 60, "", kTextColour);
  SampleText(d, font, clubinfo::kRuleDuration, 260, 120, 760, 60, "", kTextColour);
  SampleRect(d, clubinfo::kUpgrade, 260, 300, 520, 120, 0);
  SampleRect(d, kUpgradeLook, 260, 300, 520, 120, kButtonColour);
  SampleText(d, font, clubinfo::kUpgradeLabel, 260, 300, 480, 80, "", kTextColour);

  // The featured equipment at the middle: five cards in a row, the ball below them.
  d.Set(kFeaturedBody, "x", 960);
  d.Set(kFeaturedBody, "y", 541);
  SampleRect(d, kFeaturedBack, 0, 0, 1800, 1040, kPanelColour);
  SampleText(d, font, featured::kTitle, 0, -460, 1400, 90, "", kArtColour);
  SampleRect(d, featured::kClose, 820, -450, 100, 100, 0);
  SampleText(d, font, kFeaturedCloseLook, 820, -450, 100, 100, "X", kCloseColour);
  d.Set(featured::kCardParent, "y", -110);
  for (int32_t k = 0; k < 5; ++k) FeaturedCardLooks(d, featured::kCards[k], 340.0f * static_cast<float>(k - 2), 0);
  // A touch area places nothing: the row's looks stand in the body's frame, round its place.
  constexpr float kRowY = 360;
  SampleRect(d, featured::kBallButton, 0, kRowY, 900, 200, 0);
  SampleText(d, font, featured::kBallTitle, 0, kRowY - 125, 900, 50, "", kSoftColour);
  SampleRect(d, featured::kBallColourA, 0, kRowY, 900, 200, kTextColour);
  SampleRect(d, featured::kBallColourB, 0, kRowY + 96, 900, 8, kTextColour);
  SampleRect(d, kBallBack, 0, kRowY - 4, 888, 184, kDarkColour);
  SampleRect(d, featured::kBallIcon, -340, kRowY, 140, 140, kArtColour);
  SampleText(d, font, featured::kBallNameShadow, 84, kRowY + 4, 600, 90, "", kDarkColour);
  SampleText(d, font, featured::kBallName, 80, kRowY, 600, 90, "", kTextColour);
  d.LinkLast(featured::kBallName);
}

}  // namespace guiwriter
