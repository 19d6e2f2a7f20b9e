// The sample definition's profile pop-ups: the panels 1740, 1756 and 1760 under the pop-up
// layer's input lock 1734, each with its pop-up (1741, 1757, 1761) under it, and the one
// element block 29031-29199 all three lay out: name, picture, trophies and ribbon, the clan
// row with its badge, the badge list's view, the stats rows, the coins row, the achievements,
// account, rename and leave-match buttons, the invite action and the close button. Plain
// shapes and texts, authored about 1,100 x 1,600 units and drawn at half size at the
// canvas's middle; the root hangs in the menus' tree and starts hidden (the states show it).
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
constexpr uint8_t kPpPlain = 1, kPpXform = 2, kPpImage = 3, kPpText = 4, kPpTouch = 5, kPpState = 7;
constexpr uint8_t kPpNoClass = 0, kPpStateClass = 1, kPpButton = 2, kPpElement = 3;
constexpr int32_t kPpInputLock = 1734, kPpFirst = 29031, kPpLast = 29199;
constexpr int32_t kPpRoot = 29031, kPpBody = 29032, kPpColumn = 29070, kPpInvite = 29083, kPpLeavePanel = 29092,
                  kPpView = 29103, kPpScroll = 29107, kPpRowParent = 29108, kPpLower = 29120, kPpTournRow = 29183,
                  kPpClanRow = 29063, kPpAchievements = 29071, kPpAccount = 29192, kPpAction = 29084,
                  kPpLeave = 29093;
constexpr float kPpCentreX = 960, kPpCentreY = 541, kPpScale = 0.5f;
constexpr uint32_t kPpPanel = 0xFF1C3A56u, kPpRowColour = 0xFF2E5E86u, kPpWhite = 0xFFFFFFFFu,
                   kPpDim = 0xFFB0C8E0u, kPpGold = 0xFFF2C230u, kPpGreen = 0xFF2E9E44u, kPpRed = 0xFFC04040u,
                   kPpPicture = 0xFF7890A8u;

struct PpPair {
  int32_t panel, popup;
};
constexpr PpPair kPpPairs[] = {{1740, 1741}, {1756, 1757}, {1760, 1761}};

struct PpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
// The stats rows: label and value texts; the tournaments row under its own node.
constexpr int32_t kPpStatLabels[] = {29151, 29154, 29157, 29160, 29184, 29166, 29169, 29181, 29178, 29175, 29172, 29163};

// Later rows win: the block's plain fill first, so that unused ids keep the order depth first.
std::vector<PpRow> PpRows() {
  std::vector<PpRow> rows = {
      {kPpFirst + 1, kPpLast, kPpBody, kPpPlain, kPpNoClass},
      {kPpRoot, kPpRoot, 0, kPpXform, kPpButton},
      {kPpBody, kPpBody, kPpRoot, kPpXform, kPpNoClass},
      {29033, 29033, kPpBody, kPpImage, kPpNoClass},  // the backdrop
      {29040, 29040, kPpBody, kPpText, kPpElement},
      {29042, 29042, kPpBody, kPpTouch, kPpButton},
      {29043, 29043, kPpBody, kPpText, kPpElement},  // its cross
      {29050, 29050, kPpBody, kPpImage, kPpNoClass},
      {29056, 29056, kPpBody, kPpTouch, kPpButton},
      {29057, 29057, kPpBody, kPpText, kPpElement},  // its label
      {29060, 29060, kPpBody, kPpImage, kPpNoClass},
      {29061, 29061, kPpBody, kPpText, kPpElement},
      {kPpClanRow, kPpClanRow, kPpBody, kPpTouch, kPpButton},
      {29064, 29068, kPpClanRow, kPpPlain, kPpNoClass},
      {29066, 29066, kPpClanRow, kPpXform, kPpNoClass},
      {29067, 29067, kPpClanRow, kPpText, kPpElement},
      {29069, 29069, kPpBody, kPpText, kPpElement},
      {kPpColumn, kPpColumn, kPpBody, kPpXform, kPpNoClass},
      {kPpAchievements, 29082, kPpColumn, kPpPlain, kPpNoClass},
      {kPpAchievements, kPpAchievements, kPpColumn, kPpTouch, kPpButton},
      {29072, 29072, kPpColumn, kPpImage, kPpNoClass},
      {29078, 29078, kPpColumn, kPpText, kPpElement},
      {29079, 29079, kPpColumn, kPpImage, kPpNoClass},
      {29080, 29080, 29079, kPpText, kPpElement},
      {kPpInvite, kPpInvite, kPpBody, kPpXform, kPpNoClass},
      {kPpInvite + 1, 29091, kPpInvite, kPpPlain, kPpNoClass},
      {kPpAction, kPpAction, kPpInvite, kPpTouch, kPpButton},
      {29085, 29085, kPpInvite, kPpImage, kPpNoClass},
      {29091, 29091, kPpInvite, kPpText, kPpElement},
      {kPpLeavePanel, kPpLeavePanel, kPpBody, kPpXform, kPpNoClass},
      {kPpLeavePanel + 1, 29102, kPpLeavePanel, kPpPlain, kPpNoClass},
      {kPpLeave, kPpLeave, kPpLeavePanel, kPpTouch, kPpButton},
      {29094, 29094, kPpLeavePanel, kPpImage, kPpNoClass},
      {29100, 29100, kPpLeavePanel, kPpText, kPpElement},
      // The badge list's view: the scrolled node, the rows' parent, the scroll hint.
      {kPpView, kPpView, kPpBody, kPpImage, kPpNoClass},
      {kPpView + 1, 29111, kPpView, kPpPlain, kPpNoClass},
      {kPpScroll, kPpScroll, kPpView, kPpXform, kPpNoClass},
      {kPpRowParent, kPpRowParent, kPpScroll, kPpXform, kPpNoClass},
      {29110, 29110, kPpView, kPpImage, kPpNoClass},
      {29112, 29112, kPpBody, kPpImage, kPpNoClass},
      {29115, 29115, kPpBody, kPpImage, kPpNoClass},
      {29116, 29116, kPpBody, kPpText, kPpElement},
      // The lower block: coins, the stats rows, the account button.
      {kPpLower, kPpLower, kPpBody, kPpXform, kPpNoClass},
      {kPpLower + 1, 29199, kPpLower, kPpPlain, kPpNoClass},
      {29123, 29123, kPpLower, kPpImage, kPpNoClass},
      {29148, 29149, kPpLower, kPpText, kPpElement},
      {29150, 29182, kPpLower, kPpText, kPpElement},
      {kPpTournRow, kPpTournRow, kPpLower, kPpXform, kPpNoClass},
      {29184, 29185, kPpTournRow, kPpText, kPpElement},
      {29186, 29186, kPpLower, kPpPlain, kPpNoClass},
      {29187, 29188, kPpLower, kPpPlain, kPpNoClass},
      {29189, 29189, kPpLower, kPpImage, kPpNoClass},
      {29190, 29190, kPpLower, kPpText, kPpElement},
      {kPpAccount, kPpAccount, kPpLower, kPpTouch, kPpButton},
      {29199, 29199, kPpLower, kPpText, kPpElement},
  };
  return rows;
}

bool PpStartsHidden(int32_t id) { return id == kPpRoot || id == 29060 || id == 29079 || id == 29110; }
}  // namespace

bool ProfilePopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (const PpPair& p : kPpPairs)
    if (id == p.panel || id == p.popup) {
      *parent = id == p.panel ? kPpInputLock : p.panel;
      *type = kPpState;
      *scriptClass = kPpStateClass;
      *visible = true;
      return true;
    }
  if (id < kPpFirst || id > kPpLast) return false;
  static const std::vector<PpRow> rows = PpRows();
  for (const PpRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = !PpStartsHidden(id);
  return true;
}

void AddProfilePopupLooks(Definition& d, int32_t font) {
  for (int32_t id = kPpFirst; id <= kPpLast; ++id) d.SetInt(id, "layer", 1);
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
    d.PutFloat(id, 140, 2.0f / kPpScale);  // legible at half size
  };
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  at(kPpRoot, kPpCentreX, kPpCentreY);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kPpRoot, axis, kPpScale);
  // The frame: its height is the state's (1,600 own, 1,340 others), hanging from the top.
  rect(29050, 0, -800, 1100, 1600, kPpPanel);
  d.Put8(29050, 85, 0);
  rect(29033, 0, -760, 1060, 60, kPpRowColour);
  text(29040, 0, -760, 900, 60, "", kPpWhite);
  rect(29042, 490, -760, 100, 100, 0);
  text(29043, 490, -760, 90, 80, "X", kPpWhite);
  // Header: picture, name, trophies and ribbon, the rename button and its offer mark.
  rect(29112, -400, -580, 200, 200, kPpPicture);
  text(29061, 60, -640, 680, 80, "", kPpWhite);
  text(29116, 60, -560, 400, 60, "", kPpGold);
  rect(29115, 360, -560, 120, 60, kPpGold);
  rect(29056, 440, -640, 120, 80, kPpRowColour);
  text(29057, 440, -640, 110, 60, "Edit", kPpWhite);
  rect(29060, 490, -680, 30, 30, kPpRed);
  text(29069, 60, -500, 600, 40, "", kPpDim);
  // The clan row: badge and name.
  rect(kPpClanRow, 0, -440, 1000, 90, kPpRowColour);
  at(29066, -420, -440);
  text(29067, 40, -440, 760, 60, "", kPpWhite);
  // The badge list's view on the left, the buttons' column on the right.
  rect(kPpView, -280, -100, 480, 440, 0xFF10283Cu);
  d.Put8(kPpView, 85, 0);
  rect(29110, -60, 100, 20, 80, kPpDim);
  at(kPpScroll, 0, 0);
  rect(kPpAchievements, 260, -300, 420, 100, kPpGreen);
  rect(29072, 260, -300, 420, 100, kPpGreen);
  text(29078, 260, -300, 400, 60, "", kPpWhite);
  rect(29079, 440, -340, 50, 50, kPpRed);
  text(29080, 0, 0, 50, 40, "", kPpWhite);
  at(kPpLeavePanel, 260, -180);
  rect(kPpLeave, 0, 0, 420, 100, 0);
  rect(29094, 0, 0, 420, 100, kPpRed);
  text(29100, 0, 0, 400, 60, "", kPpWhite);
  at(kPpInvite, 260, -300);
  rect(kPpAction, 0, 0, 420, 100, 0);
  rect(29085, 0, 0, 420, 100, kPpGreen);
  text(29091, 0, 0, 400, 60, "", kPpWhite);
  // The lower block: coins row, caption, twelve stats rows in two columns, account.
  at(kPpLower, 0, 0);
  rect(29123, 0, 170, 1000, 80, kPpRowColour);
  text(29148, -250, 170, 460, 60, "", kPpDim);
  text(29149, 250, 170, 460, 60, "", kPpGold);
  text(29199, 0, 250, 900, 60, "", kPpWhite);
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t label = kPpStatLabels[k];
    const float x = k % 2 ? 260.0f : -260.0f, y = 320.0f + 70.0f * static_cast<float>(k / 2);
    if (label == 29184) {
      at(kPpTournRow, x, y);
      text(label, -100, 0, 300, 50, "", kPpDim);
      text(label + 1, 160, 0, 200, 50, "", kPpWhite);
      continue;
    }
    text(label, x - 100, y, 300, 50, "", kPpDim);
    text(label + 1, x + 160, y, 200, 50, "", kPpWhite);
  }
  rect(kPpAccount, 0, 740, 600, 90, 0);
  rect(29189, -220, 740, 70, 70, kPpGold);
  text(29190, 40, 740, 460, 60, "", kPpWhite);
}

}  // namespace guiwriter
