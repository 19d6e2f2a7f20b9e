// The sample definition's gift hub: the screen state 1365 with its page 1366 (under the
// menu root, as the main state names them), and the page's objects in the menus' tree
// (drawn by view 15 on layer 1): the origin 8556, the backdrop 8557 (hidden until the page
// shows it) with the drag surface and the scrolled content, the title, and the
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
constexpr int32_t kFirst = 8556, kLast = 9134;
constexpr int32_t kOrigin = 8556, kBackdrop = 8557, kSurface = 8558, kScroller = 8559, kContent = 8560;
constexpr int32_t kTitleHolder = 8561, kTitleFrame = 8562, kTitle = 8564;
// Gifts: the open button in the buttons' row 8579, the action button in its holder 8596.
constexpr int32_t kGifts = 8566, kGiftsBack = 8567, kGiftsCoins = 8571, kGiftsReceived = 8572, kGiftsSend = 8575,
                  kGiftsNames = 8578, kGiftsRow = 8579, kOpenBack = 8580, kOpenTouch = 8581, kOpenLabel = 8582,
                  kGiftsFooter = 8588, kGiftsInvite = 8590, kGiftsFrame = 8591, kActionRow = 8596, kActionBack = 8597,
                  kActionTouch = 8599, kActionLabel = 8600;
constexpr int32_t kConnect = 8602, kConnectFrame = 8603, kConnectTitle = 8604, kConnectBackA = 8605,
                  kConnectTouchA = 8606, kConnectBackB = 8619, kConnectTouchB = 8620, kConnectChest = 8626,
                  kInviteText = 8643;
constexpr int32_t kConnectTexts[] = {8609, 8613, 8624, 8627, 8629, 8640};
constexpr int32_t kConnectMarks[] = {8610, 8628};
// QR.
constexpr int32_t kQr = 8644, kQrPanel = 8645, kQrBack = 8647, kQrTouch = 8648, kQrFrame = 8650, kQrTitle = 8651,
                  kQrText = 8652, kQrLabel = 8661, kQrBurst = 8663;
// The rewards section's ids, between the QR and the support sections, hang in the content.
constexpr int32_t kRewardsFirst = 8664, kRewardsLast = 8922;
// Support.
constexpr int32_t kSupport = 8923, kSupportPanel = 8924, kSupportRows = 8927, kSupportRow0 = 8928, kSupportStride = 8,
                  kSupportRowCount = 6, kSupportEmpty = 9057, kSupportTitle = 9060;
// Shots.
constexpr int32_t kShots = 9061, kShotsPanel = 9062, kShotsEmpty = 9065, kShotsEmptyText = 9066, kShotsRow0 = 9068,
                  kShotsStride = 12, kShotsRowCount = 3, kFavBack = 9115, kFavTouch = 9116, kFavLabel = 9118,
                  kShotsTitle = 9127, kNewBadge = 9128, kNewText = 9131, kRecentTouch = 9132, kRecentBack = 9133,
                  kRecentLabel = 9134;

// The parent of each id by range, in the definition's depth-first order.
struct Range {
  int32_t first, last, parent;
};
constexpr Range kRanges[] = {
    {8557, 8557, kOrigin},       {8558, 8559, kBackdrop},     {8560, 8560, kScroller},    {8561, 8561, kContent},
    {8562, 8565, kTitleHolder},  {8566, 8566, kContent},      {8567, 8579, kGifts},       {8580, 8587, kGiftsRow},
    {8588, 8596, kGifts},        {8597, 8600, kActionRow},    {8601, 8602, kGifts},       {8603, 8642, kConnect},
    {8643, 8643, kGifts},        {8644, 8644, kContent},      {8645, 8663, kQr},          {8923, 8923, kContent},
    {8924, 8927, kSupport},      {8976, 9060, kSupport},      {9061, 9061, kContent},     {9062, 9065, kShots},
    {9066, 9066, kShotsEmpty},   {9067, 9067, kShots},        {9104, 9128, kShots},       {9129, 9131, kNewBadge},
    {9132, 9134, kShots},
};

constexpr uint32_t kBackdropColour = 0xFF16324Au, kPanelColour = 0xFF2E5E86u, kRowColour = 0xFF3C76A6u;
constexpr uint32_t kButtonColour = 0xFF2E9E44u, kTitleColour = 0xFF1C3A56u, kPictureColour = 0xFF9CC7E8u;
constexpr uint32_t kMarkColour = 0xFFE05040u, kTextColour = 0xFFFFFFFFu;
constexpr float kWidth = 1000;

struct Part {
  int32_t id;
  uint8_t type, scriptClass;
  bool visible;
};
constexpr Part kParts[] = {
    {kOrigin, kXform, kButtonClass, true},  {kBackdrop, kImage, 0, false},      {kSurface, kTouch, kButtonClass, true},
    {kScroller, kXform, 0, true},           {kContent, kXform, 0, true},       {kTitleHolder, kXform, 0, true},
    {kTitleFrame, kImage, 0, true},         {kTitle, kText, 0, true},          {kGifts, kXform, 0, false},
    {kGiftsBack, kImage, 0, true},          {kGiftsCoins, kText, 0, true},     {kGiftsReceived, kText, 0, true},
    {kGiftsSend, kText, 0, true},           {kGiftsNames, kText, 0, true},     {kGiftsRow, kXform, 0, true},
    {kOpenBack, kImage, 0, true},           {kOpenTouch, kTouch, kButtonClass, true},
    {kOpenLabel, kText, 0, true},           {kGiftsFooter, kText, 0, true},    {kGiftsInvite, kXform, 0, true},
    {kGiftsFrame, kXform, 0, true},         {kActionRow, kXform, 0, true},     {kActionBack, kImage, 0, true},
    {kActionTouch, kTouch, kButtonClass, true},                                {kActionLabel, kText, 0, true},
    {kConnect, kXform, 0, false},           {kConnectFrame, kImage, 0, true},  {kConnectTitle, kText, 0, true},
    {kConnectBackA, kImage, 0, true},       {kConnectTouchA, kTouch, kButtonClass, true},
    {kConnectBackB, kImage, 0, true},       {kConnectTouchB, kTouch, kButtonClass, true},
    {kConnectChest, kImage, 0, true},       {kInviteText, kText, 0, true},     {kQr, kXform, 0, false},
    {kQrPanel, kImage, 0, true},            {kQrBack, kImage, 0, true},        {kQrTouch, kTouch, kButtonClass, true},
    {kQrFrame, kImage, 0, true},            {kQrTitle, kText, 0, true},        {kQrText, kText, 0, true},
    {kQrLabel, kText, 0, true},             {kQrBurst, kXform, 0, true},       {kSupport, kXform, 0, false},
    {kSupportPanel, kImage, 0, true},       {kSupportRows, kXform, 0, true},   {kSupportEmpty, kText, 0, true},
    {kSupportTitle, kText, 0, true},        {kShots, kXform, 0, false},        {kShotsPanel, kImage, 0, true},
    {kShotsEmpty, kXform, 0, true},         {kShotsEmptyText, kText, 0, true}, {kFavBack, kImage, 0, true},
    {kFavTouch, kTouch, kButtonClass, true},                                   {kFavLabel, kText, 0, true},
    {kShotsTitle, kText, 0, true},          {kNewBadge, kImage, 0, false},     {kNewText, kText, 0, true},
    {kRecentTouch, kTouch, kButtonClass, true},                                {kRecentBack, kImage, 0, true},
    {kRecentLabel, kText, 0, true},
};

// The parent from the ranges; the type, class and shown flag from the parts (an id that
// is no part is a hidden plain node).
void FromTables(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (const Range& r : kRanges)
    if (id >= r.first && id <= r.last) *parent = r.parent;
  *type = kPlain, *scriptClass = 0, *visible = false;
  for (const Part& p : kParts)
    if (p.id == id) *type = p.type, *scriptClass = p.scriptClass, *visible = p.visible;
  if (id == kOrigin) *parent = homelayer::kLayerRoot;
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
  if (id >= kRewardsFirst && id <= kRewardsLast) {
    // The rewards section's group scrolls in the content; its objects keep their shapes.
    if (id == kRewardsFirst || *parent == 0) *parent = kContent;
    if (*type == 0) *type = kPlain, *scriptClass = 0, *visible = false;
    return true;
  }
  if (id < kFirst || id > kLast) return false;
  if (SupportRowShape(id, parent, type, scriptClass) || ShotRowShape(id, parent, type, scriptClass)) {
    *visible = true;
    return true;
  }
  FromTables(id, parent, type, scriptClass, visible);
  if (std::find(std::begin(kConnectTexts), std::end(kConnectTexts), id) != std::end(kConnectTexts)) {
    *type = kText, *visible = true;
  } else if (id == kConnectMarks[0] || id == kConnectMarks[1]) {
    *type = kImage, *visible = true;
  }
  return true;
}

void AddGiftHubLooks(Definition& d, int32_t font) {
  for (int32_t id = kFirst; id <= kLast; ++id)
    if (id < kRewardsFirst || id > kRewardsLast) d.SetInt(id, "layer", 1);
  // The rewards section's group stands in the content, which is centred already.
  d.Set(kRewardsFirst, "x", 0.0f);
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
  SampleText(d, font, kGiftsFooter, 380, 36, 200, 44, "", kTextColour);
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
