// The sample definition's gift hub: the screen state 1365 with its page 1366 (under the
// menu root, as the main state names them), and the page's objects in the menus' tree
// (drawn by view 15 on layer 1): the origin 8556 (hidden until the hub shows it), the
// backdrop 8557 with the drag surface and the scrolled content, the title, and the
// sections' groups: gifts 8566-8643, QR ball gifting 8644-8663, support messages
// 8923-9060 (six rows of eight ids from 8928) and recent shots 9061-9134 (three rows of
// twelve ids from 9068). The rewards section's objects are its own.
#include "guiwriter/guiwriter.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace guiwriter {
namespace gifthublooks {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kScript = 7;
constexpr uint8_t kStateClass = 1, kButtonClass = 2;
constexpr int32_t kFirst = 8556, kLastPage = 8663, kSupportFirst = 8923, kLast = 9134;
constexpr int32_t kOrigin = 8556, kBackdrop = 8557, kSurface = 8558, kScroller = 8559, kContent = 8560;
constexpr int32_t kTitleHolder = 8561, kTitleFrame = 8562, kTitle = 8564;
// Gifts.
constexpr int32_t kGifts = 8566, kGiftsCoins = 8571, kGiftsReceived = 8572, kGiftsSend = 8575, kGiftsNames = 8578,
                  kGiftsRow = 8579, kGiftsFooter = 8588, kGiftsInvite = 8590, kGiftsFrame = 8591, kGiftsBack = 8567,
                  kOpenBack = 8593, kActionBack = 8594, kOpenTouch = 8597, kOpenLabel = 8598, kActionTouch = 8599,
                  kActionLabel = 8600;
constexpr int32_t kConnect = 8602, kConnectFrame = 8603, kConnectTitle = 8604, kConnectBackA = 8605,
                  kConnectTouchA = 8606, kConnectBackB = 8619, kConnectTouchB = 8620, kConnectChest = 8626,
                  kInviteText = 8643;
constexpr int32_t kConnectTexts[] = {8609, 8613, 8624, 8627, 8629, 8640};
constexpr int32_t kConnectMarks[] = {8610, 8628};
// QR.
constexpr int32_t kQr = 8644, kQrPanel = 8645, kQrBack = 8647, kQrTouch = 8648, kQrFrame = 8650, kQrTitle = 8651,
                  kQrText = 8652, kQrLabel = 8661, kQrBurst = 8663;
// Support.
constexpr int32_t kSupport = 8923, kSupportPanel = 8924, kSupportRows = 8927, kSupportRow0 = 8928, kSupportStride = 8,
                  kSupportRowCount = 6, kSupportEmpty = 9057, kSupportTitle = 9060;
// Shots.
constexpr int32_t kShots = 9061, kShotsPanel = 9062, kShotsEmpty = 9065, kShotsEmptyText = 9066, kShotsRow0 = 9068,
                  kShotsStride = 12, kShotsRowCount = 3, kFavBack = 9115, kFavTouch = 9116, kFavLabel = 9118,
                  kShotsTitle = 9127, kNewBadge = 9128, kRecentBack = 9129, kNewText = 9131, kRecentTouch = 9132,
                  kRecentLabel = 9134;

constexpr uint32_t kBackdropColour = 0xFF16324Au, kPanelColour = 0xFF2E5E86u, kRowColour = 0xFF3C76A6u;
constexpr uint32_t kButtonColour = 0xFF2E9E44u, kTitleColour = 0xFF1C3A56u, kPictureColour = 0xFF9CC7E8u;
constexpr uint32_t kMarkColour = 0xFFE05040u, kTextColour = 0xFFFFFFFFu;
constexpr float kWidth = 1000;

struct Part {
  int32_t id, parent;
  uint8_t type, scriptClass;
  bool visible;
};
constexpr Part kParts[] = {
    {kOrigin, homelayer::kLayerRoot, kXform, kButtonClass, false},
    {kBackdrop, kOrigin, kImage, 0, true},
    {kSurface, kBackdrop, kTouch, kButtonClass, true},
    {kScroller, kBackdrop, kXform, 0, true},
    {kContent, kScroller, kXform, 0, true},
    {kTitleHolder, kContent, kXform, 0, true},
    {kTitleFrame, kTitleHolder, kImage, 0, true},
    {kTitle, kTitleHolder, kText, 0, true},
    {kGifts, kContent, kXform, 0, false},
    {kGiftsBack, kGifts, kImage, 0, true},
    {kGiftsCoins, kGifts, kText, 0, true},
    {kGiftsReceived, kGifts, kText, 0, true},
    {kGiftsSend, kGifts, kText, 0, true},
    {kGiftsNames, kGifts, kText, 0, true},
    {kGiftsRow, kGifts, kXform, 0, true},
    {kGiftsFooter, kGifts, kText, 0, true},
    {kGiftsInvite, kGifts, kXform, 0, true},
    {kGiftsFrame, kGifts, kXform, 0, true},
    {kOpenBack, kGiftsRow, kImage, 0, true},
    {kActionBack, kGiftsRow, kImage, 0, true},
    {kOpenTouch, kGiftsRow, kTouch, kButtonClass, true},
    {kOpenLabel, kGiftsRow, kText, 0, true},
    {kActionTouch, kGiftsRow, kTouch, kButtonClass, true},
    {kActionLabel, kGiftsRow, kText, 0, true},
    {kConnect, kGifts, kXform, 0, false},
    {kConnectFrame, kConnect, kImage, 0, true},
    {kConnectTitle, kConnect, kText, 0, true},
    {kConnectBackA, kConnect, kImage, 0, true},
    {kConnectTouchA, kConnect, kTouch, kButtonClass, true},
    {kConnectBackB, kConnect, kImage, 0, true},
    {kConnectTouchB, kConnect, kTouch, kButtonClass, true},
    {kConnectChest, kConnect, kImage, 0, true},
    {kInviteText, kGiftsInvite, kText, 0, true},
    {kQr, kContent, kXform, 0, false},
    {kQrPanel, kQr, kImage, 0, true},
    {kQrBack, kQr, kImage, 0, true},
    {kQrTouch, kQr, kTouch, kButtonClass, true},
    {kQrFrame, kQr, kImage, 0, true},
    {kQrTitle, kQr, kText, 0, true},
    {kQrText, kQr, kText, 0, true},
    {kQrLabel, kQr, kText, 0, true},
    {kQrBurst, kQr, kXform, 0, true},
    {kSupport, kContent, kXform, 0, false},
    {kSupportPanel, kSupport, kImage, 0, true},
    {kSupportRows, kSupport, kXform, 0, true},
    {kSupportEmpty, kSupport, kText, 0, true},
    {kSupportTitle, kSupport, kText, 0, true},
    {kShots, kContent, kXform, 0, false},
    {kShotsPanel, kShots, kImage, 0, true},
    {kShotsEmpty, kShots, kXform, 0, true},
    {kShotsEmptyText, kShotsEmpty, kText, 0, true},
    {kFavBack, kShots, kImage, 0, true},
    {kFavTouch, kShots, kTouch, kButtonClass, true},
    {kFavLabel, kShots, kText, 0, true},
    {kShotsTitle, kShots, kText, 0, true},
    {kNewBadge, kShots, kImage, 0, false},
    {kRecentBack, kShots, kImage, 0, true},
    {kNewText, kNewBadge, kText, 0, true},
    {kRecentTouch, kShots, kTouch, kButtonClass, true},
    {kRecentLabel, kShots, kText, 0, true},
};

bool FromTable(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (const Part& p : kParts) {
    if (p.id != id) continue;
    *parent = p.parent, *type = p.type, *scriptClass = p.scriptClass, *visible = p.visible;
    return true;
  }
  return false;
}

// A support row: node, place, back, title, body, open, delete, mark.
bool SupportRowShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  if (id < kSupportRow0 || id >= kSupportRow0 + kSupportStride * kSupportRowCount) return false;
  const int32_t row = kSupportRow0 + (id - kSupportRow0) / kSupportStride * kSupportStride, k = id - row;
  constexpr uint8_t kTypes[] = {kXform, kXform, kImage, kText, kText, kTouch, kTouch, kImage};
  *type = kTypes[k];
  *parent = k == 0 ? kSupportRows : k == 1 ? row : row + 1;
  *scriptClass = *type == kTouch ? kButtonClass : 0;
  return true;
}

// A recent game's row: node, place, back, button, opponent, own picture, hole, date.
bool ShotRowShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  if (id < kShotsRow0 || id >= kShotsRow0 + kShotsStride * kShotsRowCount) return false;
  const int32_t row = kShotsRow0 + (id - kShotsRow0) / kShotsStride * kShotsStride, k = id - row;
  constexpr uint8_t kTypes[] = {kXform, kXform, kImage, kTouch, kImage, kImage, kText, kText,
                                kPlain, kPlain, kPlain, kPlain};
  *type = kTypes[k];
  *parent = k == 0 ? kShots : k == 1 ? row : row + 1;
  *scriptClass = *type == kTouch ? kButtonClass : 0;
  return true;
}
}  // namespace gifthublooks
using namespace gifthublooks;

bool GiftHubShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == 1365 || id == 1366) {
    // Placed under the menu root by the main state, which names their parents.
    *parent = 0;
    *type = kScript, *scriptClass = kStateClass, *visible = true;
    return true;
  }
  if (id < kFirst || id > kLast || (id > kLastPage && id < kSupportFirst)) return false;
  *scriptClass = 0;
  *visible = true;
  if (FromTable(id, parent, type, scriptClass, visible)) return true;
  if (SupportRowShape(id, parent, type, scriptClass) || ShotRowShape(id, parent, type, scriptClass)) return true;
  if (std::find(std::begin(kConnectTexts), std::end(kConnectTexts), id) != std::end(kConnectTexts)) {
    *parent = kConnect, *type = kText;
    return true;
  }
  if (id == kConnectMarks[0] || id == kConnectMarks[1]) {
    *parent = kConnect, *type = kImage;
    return true;
  }
  // The ids between: plain and hidden, in their section's group.
  *parent = id < 8566 ? kContent : id < 8644 ? kGifts : id < kSupportFirst ? kQr : id < kShots ? kSupport : kShots;
  *type = kPlain;
  *visible = false;
  return true;
}

void AddGiftHubLooks(Definition& d, int32_t font) {
  for (int32_t id = kFirst; id <= kLast; ++id)
    if (id <= kLastPage || id >= kSupportFirst) d.SetInt(id, "layer", 1);
  // The backdrop and the drag surface from the screen's top-left corner.
  SampleRect(d, kBackdrop, 0, 0, 1920, 1082, kBackdropColour);
  d.Put8(kBackdrop, 84, 0);
  d.Put8(kBackdrop, 85, 0);
  SampleRect(d, kSurface, 960, 541, 1920, 1082, 0);
  SampleRect(d, kTitleFrame, 0, 0, 600, 110, kTitleColour);
  SampleText(d, font, kTitle, 0, 0, 900, 90, "", kTextColour);
  // Gifts: the frame grows from the top; the buttons' row is placed by the section.
  SampleRect(d, kGiftsBack, 0, 359, kWidth, 718, kPanelColour);
  SampleText(d, font, kGiftsReceived, 0, 70, 900, 80, "", kTextColour);
  SampleText(d, font, kGiftsSend, 0, 70, 900, 80, "", kTextColour);
  SampleText(d, font, kGiftsNames, 0, 220, 900, 120, "", kTextColour);
  SampleText(d, font, kGiftsCoins, 0, 380, 900, 90, "", kTextColour);
  SampleText(d, font, kGiftsFooter, 0, 40, 300, 50, "", kTextColour);
  SampleText(d, font, kInviteText, 0, 200, 900, 120, "", kTextColour);
  for (auto [back, touch, label, x] : {std::tuple{kOpenBack, kOpenTouch, kOpenLabel, -250.0f},
                                       std::tuple{kActionBack, kActionTouch, kActionLabel, 250.0f}}) {
    SampleRect(d, back, x, 0, 420, 140, kButtonColour);
    SampleRect(d, touch, x, 0, 420, 140, 0);
    SampleText(d, font, label, x, 0, 400, 80, "", kTextColour);
  }
  d.SetText(kOpenLabel, "Open");
  SampleRect(d, kConnectFrame, 0, 480, kWidth, 960, kPanelColour);
  SampleText(d, font, kConnectTitle, 0, 70, 900, 80, "", kTextColour);
  SampleRect(d, kConnectBackA, 0, 560, 700, 140, kButtonColour);
  SampleRect(d, kConnectTouchA, 0, 560, 700, 140, 0);
  SampleRect(d, kConnectBackB, 0, 760, 700, 140, kButtonColour);
  SampleRect(d, kConnectTouchB, 0, 760, 700, 140, 0);
  SampleRect(d, kConnectChest, 0, 300, 240, 240, kPictureColour);
  float y = 180;
  for (int32_t t : kConnectTexts) {
    SampleText(d, font, t, 0, y, 900, 60, "", kTextColour);
    y += 120;
  }
  SampleRect(d, kConnectMarks[0], -400, 560, 80, 80, kMarkColour);
  SampleRect(d, kConnectMarks[1], -400, 760, 80, 80, kMarkColour);
  // QR.
  SampleRect(d, kQrPanel, 0, 300, kWidth, 600, kPanelColour);
  SampleRect(d, kQrFrame, 0, 70, 600, 100, kTitleColour);
  SampleText(d, font, kQrTitle, 0, 70, 900, 80, "", kTextColour);
  SampleText(d, font, kQrText, 0, 250, 900, 120, "", kTextColour);
  SampleRect(d, kQrBack, 0, 460, 500, 140, kButtonColour);
  SampleRect(d, kQrTouch, 0, 460, 500, 140, 0);
  SampleText(d, font, kQrLabel, 0, 460, 480, 80, "", kTextColour);
  d.Set(kQrBurst, "y", 300.0f);
  // Support: rows of 192 from 100 below the section's top.
  SampleRect(d, kSupportPanel, 0, 128, kWidth, 256, kPanelColour);
  SampleText(d, font, kSupportTitle, 0, 50, 900, 70, "", kTextColour);
  SampleText(d, font, kSupportEmpty, 0, 160, 900, 80, "", kTextColour);
  for (int32_t r = 0; r < kSupportRowCount; ++r) {
    const int32_t row = kSupportRow0 + r * kSupportStride;
    SampleRect(d, row + 2, 0, 90, 960, 176, kRowColour);
    SampleText(d, font, row + 3, -40, 40, 800, 60, "", kTextColour);
    SampleText(d, font, row + 4, -40, 120, 800, 60, "", kTextColour);
    SampleRect(d, row + 5, -60, 90, 840, 176, 0);
    SampleRect(d, row + 6, 420, 90, 100, 100, 0);
    SampleRect(d, row + 7, 420, 90, 80, 80, kMarkColour);
  }
  // Shots: rows of 182 from 200 below the section's top.
  SampleRect(d, kShotsPanel, 0, 200, kWidth, 400, kPanelColour);
  SampleText(d, font, kShotsTitle, 0, 50, 900, 70, "", kTextColour);
  SampleText(d, font, kShotsEmptyText, 0, 280, 900, 80, "", kTextColour);
  for (auto [back, touch, label, x] : {std::tuple{kRecentBack, kRecentTouch, kRecentLabel, -250.0f},
                                       std::tuple{kFavBack, kFavTouch, kFavLabel, 250.0f}}) {
    SampleRect(d, back, x, 130, 420, 90, kButtonColour);
    SampleRect(d, touch, x, 130, 420, 90, 0);
    SampleText(d, font, label, x, 130, 400, 60, "", kTextColour);
  }
  SampleRect(d, kNewBadge, 440, 100, 60, 60, kMarkColour);
  SampleText(d, font, kNewText, 0, 0, 60, 50, "", kTextColour);
  for (int32_t r = 0; r < kShotsRowCount; ++r) {
    const int32_t row = kShotsRow0 + r * kShotsStride;
    SampleRect(d, row + 2, 0, 90, 960, 166, kRowColour);
    SampleRect(d, row + 3, 0, 90, 960, 166, 0);
    SampleRect(d, row + 4, -400, 90, 120, 120, kPictureColour);
    SampleRect(d, row + 5, 400, 90, 120, 120, kPictureColour);
    SampleText(d, font, row + 6, 0, 50, 600, 60, "", kTextColour);
    SampleText(d, font, row + 7, 0, 130, 600, 50, "", kTextColour);
  }
}

}  // namespace guiwriter
