// The sample definition's achievements pop-up: its panels 1742 and 1762 under the pop-up
// layer's input lock 1734, each with its pop-up (1743, 1763) under it, and the objects
// 29200-29299 as screens/profile/achievements.h names them: the root, the scaled body with
// its backdrop, title, counter, close mark and list view, the list's origin with the row
// parent the list scrolls, and six row objects of 14 ids. The close button 29475 is a touch
// area of its own in canvas units. Plain shapes and texts, laid out about the canvas's middle.
#include "guiwriter/guiwriter.h"

#include "screens/profile/achievements.h"
#include "screens/profile/profile.h"

#include <vector>

namespace guiwriter {
namespace achievementlooks {
namespace ac = achievements;

constexpr uint8_t kApPlain = 1, kApXform = 2, kApImage = 3, kApText = 4, kApTouch = 5, kApScript = 7;
constexpr uint8_t kApNoClass = 0, kApState = 1, kApButton = 2, kApElement = 3;
constexpr int32_t kInputLock = 1734;
constexpr int32_t kFirst = ac::kRoot, kLast = ac::kFirstRow + ac::kSampleRows * ac::kRowStride - 1;
constexpr int32_t kBackdrop = 29202, kCloseMark = 29203, kListOrigin = 29212;
constexpr float kCentreX = 960, kCentreY = 541;
constexpr float kBodyW = 1000, kBodyH = 1000, kViewW = 900, kViewH = 700, kViewY = 60;
constexpr float kCloseX = 440, kCloseY = -440, kCloseSide = 90;
constexpr uint32_t kBackdropColour = 0xFF14304Au, kViewColour = 0xFF10283Cu, kWhite = 0xFFFFFFFFu,
                   kDim = 0xFFB0C8E0u, kGold = 0xFFF2C230u, kGreen = 0xFF2E9E44u, kBar = 0xFF40C0F0u,
                   kIcon = 0xFF7890A8u;

struct ApRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: first the region's plain fill, then the objects.
std::vector<ApRow> ApRows() {
  std::vector<ApRow> rows = {
      {kFirst + 1, kLast, ac::kBody, kApPlain, kApNoClass},
      {ac::kRoot, ac::kRoot, 0, kApXform, kApButton},
      {ac::kBody, ac::kBody, ac::kRoot, kApXform, kApNoClass},
      {kBackdrop, kBackdrop, ac::kBody, kApImage, kApNoClass},
      {kCloseMark, kCloseMark, ac::kBody, kApText, kApElement},
      {ac::kTitle, ac::kTitle, ac::kBody, kApText, kApElement},
      {ac::kCounter, ac::kCounter, ac::kBody, kApText, kApElement},
      {ac::kListView, ac::kListView, ac::kBody, kApImage, kApNoClass},
      {kListOrigin, kListOrigin, ac::kBody, kApXform, kApNoClass},
      {kListOrigin + 1, kLast, kListOrigin, kApPlain, kApNoClass},
      {ac::kRowParent, ac::kRowParent, kListOrigin, kApXform, kApNoClass},
  };
  for (int32_t k = 0; k < ac::kSampleRows; ++k) {
    const int32_t r = ac::kFirstRow + ac::kRowStride * k;
    const int32_t body = r + ac::kRowBody;
    rows.push_back({r, r, ac::kRowParent, kApPlain, kApNoClass});
    rows.push_back({body, body, r, kApXform, kApNoClass});
    rows.push_back({body + 1, r + ac::kRowStride - 1, body, kApPlain, kApNoClass});
    for (int32_t part : {ac::kRowTitle, ac::kRowDescription, ac::kRowLabel, ac::kRowReward, ac::kRowProgress,
                         ac::kRowStatus})
      rows.push_back({r + part, r + part, body, kApText, kApElement});
    rows.push_back({r + ac::kRowIcon, r + ac::kRowIcon, body, kApImage, kApNoClass});
    rows.push_back({r + ac::kRowBar, r + ac::kRowBar, body, kApXform, kApNoClass});
    rows.push_back({r + ac::kRowBarFill, r + ac::kRowBarFill, r + ac::kRowBar, kApImage, kApNoClass});
    rows.push_back({r + ac::kRowCollect, r + ac::kRowCollect, body, kApTouch, kApButton});
    rows.push_back({r + ac::kRowCollectFace, r + ac::kRowCollectFace, r + ac::kRowCollect, kApImage, kApNoClass});
    rows.push_back({r + ac::kRowCollectLabel, r + ac::kRowCollectLabel, r + ac::kRowCollect, kApText, kApElement});
  }
  return rows;
}
}  // namespace achievementlooks

bool AchievementsPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace achievementlooks;
  for (const auto& [panel, popup] : {std::pair{int32_t{kAchievementsPanel}, int32_t{kAchievements}},
                                     std::pair{int32_t{kAchievementsFramePanel}, int32_t{kAchievementsFrame}}})
    if (id == panel || id == popup) {
      *parent = id == panel ? kInputLock : panel;
      *type = kApScript, *scriptClass = kApState, *visible = true;
      return true;
    }
  if (id == ac::kCloseButton) {
    *parent = 0, *type = kApTouch, *scriptClass = kApButton, *visible = true;
    return true;
  }
  if (id < kFirst || id > kLast) return false;
  static const std::vector<ApRow> rows = ApRows();
  for (const ApRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // The root until the pop-up shows it, the row objects until the list does.
  *visible = id != ac::kRoot && !(id >= ac::kFirstRow && (id - ac::kFirstRow) % ac::kRowStride == 0);
  return true;
}

void AddAchievementsPopupLooks(Definition& d, int32_t font) {
  using namespace achievementlooks;
  for (int32_t id = kFirst; id <= kLast; ++id) d.SetInt(id, "layer", 1);
  // Rectangles tint the sample's one-colour background texture: an image draws nothing
  // without a texture.
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
    if (d.Type(id) == kApImage) d.SetInt(id, "texture", samplescreen::kBackgroundTexture);
  };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
  };
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  at(ac::kRoot, kCentreX, kCentreY);
  rect(kBackdrop, 0, 0, kBodyW, kBodyH, kBackdropColour);
  text(ac::kTitle, -120, -420, 600, 70, "", kWhite);
  text(ac::kCounter, 260, -420, 200, 60, "", kGold);
  text(kCloseMark, kCloseX, kCloseY, kCloseSide, kCloseSide, "X", kWhite);
  rect(ac::kCloseButton, kCentreX + kCloseX, kCentreY + kCloseY, kCloseSide, kCloseSide, 0);
  rect(ac::kListView, 0, kViewY, kViewW, kViewH, kViewColour);
  // The list's top-left corner: the list places a row's body at the view's half width and
  // the row's top (y grows downwards), and scrolls the row parent.
  at(kListOrigin, -kViewW / 2, kViewY - kViewH / 2);
  for (int32_t k = 0; k < ac::kSampleRows; ++k) {
    const int32_t r = ac::kFirstRow + ac::kRowStride * k;
    rect(r + ac::kRowIcon, -340, 120, 150, 150, kIcon);
    text(r + ac::kRowTitle, 20, 50, 480, 56, "", kWhite);
    text(r + ac::kRowDescription, 20, 105, 480, 40, "", kDim);
    // The bar node at the bar's left end: its x scale is the fill.
    at(r + ac::kRowBar, -230, 190);
    rect(r + ac::kRowBarFill, 200, 0, 400, 30, kBar);
    text(r + ac::kRowProgress, -30, 230, 400, 36, "", kDim);
    text(r + ac::kRowLabel, 330, 40, 180, 40, "", kDim);
    text(r + ac::kRowReward, 330, 90, 180, 50, "", kGold);
    rect(r + ac::kRowCollect, 330, 180, 180, 70, 0);
    rect(r + ac::kRowCollectFace, 330, 180, 180, 70, kGreen);
    text(r + ac::kRowCollectLabel, 330, 180, 170, 50, "Collect", kWhite);
    text(r + ac::kRowStatus, 330, 180, 180, 44, "", kDim);
  }
}

}  // namespace guiwriter
