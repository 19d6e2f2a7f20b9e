// The sample definition's match result panel: its tree (ResultPanelShape, asked for each
// id in order while the definition is built) and its looks (AddResultPanelLooks). The
// panel's root is hidden until the result state shows it; the reveal widgets pose what is
// below it. Places are canvas units (y down) on a 1920-wide canvas.
#include <cmath>
#include <iterator>
#include <vector>

#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace rp = resultpanel;

constexpr uint8_t kRpPlain = 1, kRpXform = 2, kRpImage = 3, kRpText = 4, kRpTouch = 5, kRpEmitter = 10, kRpCurve = 13,
                  kRpLayered = 19;
constexpr uint8_t kRpNoClass = 0, kRpButton = 2;

// Ids first..last under parent as type; later rows win, so a group's row gives its
// subtree's default and the rows after it single out its parts. Every parent is an
// ancestor of the id before its first child (the definition is depth first).
struct RpRow {
  int32_t first, last, parent;
  uint8_t type;
};

// One player's half from its root b (the opponent's ids are the player's + kHalfStride).
#define RP_HALF(b)                                                                                        \
  {(b), (b), rp::kBody, kRpXform}, {(b) + 1, (b) + 36, (b), kRpPlain}, {(b) + 1, (b) + 1, (b), kRpXform}, \
      {(b) + 2, (b) + 27, (b) + 1, kRpPlain}, {(b) + 3, (b) + 3, (b) + 1, kRpXform},                      \
      {(b) + 4, (b) + 4, (b) + 3, kRpEmitter}, {(b) + 5, (b) + 5, (b) + 1, kRpXform},                     \
      {(b) + 6, (b) + 7, (b) + 5, kRpPlain}, {(b) + 6, (b) + 6, (b) + 5, kRpImage},                       \
      {(b) + 8, (b) + 8, (b) + 1, kRpXform}, {(b) + 9, (b) + 9, (b) + 8, kRpImage},                       \
      {(b) + 10, (b) + 10, (b) + 1, kRpText}, {(b) + 12, (b) + 12, (b) + 1, kRpXform},                    \
      {(b) + 13, (b) + 13, (b) + 1, kRpText}, {(b) + 14, (b) + 14, (b) + 1, kRpXform},                    \
      {(b) + 15, (b) + 20, (b) + 14, kRpPlain}, {(b) + 15, (b) + 15, (b) + 14, kRpLayered},               \
      {(b) + 16, (b) + 16, (b) + 15, kRpXform}, {(b) + 17, (b) + 17, (b) + 15, kRpImage},                 \
      {(b) + 19, (b) + 19, (b) + 14, kRpLayered}, {(b) + 20, (b) + 20, (b) + 19, kRpImage},               \
      {(b) + 21, (b) + 21, (b) + 1, kRpXform}, {(b) + 22, (b) + 27, (b) + 21, kRpPlain},                  \
      {(b) + 23, (b) + 23, (b) + 21, kRpImage}, {(b) + 24, (b) + 24, (b) + 21, kRpXform},                 \
      {(b) + 25, (b) + 25, (b) + 24, kRpText}, {(b) + 26, (b) + 26, (b) + 21, kRpXform},                  \
      {(b) + 27, (b) + 27, (b) + 26, kRpImage}, {(b) + 28, (b) + 28, (b), kRpXform},                      \
      {(b) + 29, (b) + 33, (b) + 28, kRpPlain}, {(b) + 29, (b) + 29, (b) + 28, kRpImage}, {               \
    (b) + 33, (b) + 33, (b) + 28, kRpText                                                                 \
  }

// A trophy row of one player from its root t: the slide, its plate, the row start with
// the row template (an icon under it), the change text, the badge (the row end) and the
// perk group with its text.
#define RP_TROPHIES(t)                                                                                       \
  {(t), (t), rp::kTrophies, kRpXform}, {(t) + 1, (t) + 9, (t), kRpPlain}, {(t) + 1, (t) + 1, (t), kRpXform}, \
      {(t) + 2, (t) + 9, (t) + 1, kRpPlain}, {(t) + 2, (t) + 2, (t) + 1, kRpImage},                          \
      {(t) + 3, (t) + 3, (t) + 1, kRpXform}, {(t) + 4, (t) + 4, (t) + 3, kRpXform},                          \
      {(t) + 5, (t) + 5, (t) + 4, kRpImage}, {(t) + 6, (t) + 6, (t) + 1, kRpText},                           \
      {(t) + 7, (t) + 7, (t) + 1, kRpXform}, {(t) + 8, (t) + 8, (t) + 1, kRpXform}, {                        \
    (t) + 9, (t) + 9, (t) + 8, kRpText                                                                       \
  }

// A reward slide of one player from its holder h: slide, plate, target node, icon, text.
#define RP_PRIZE(h)                                                                                      \
  {(h), (h), rp::kBody, kRpXform}, {(h) + 1, (h) + 5, (h), kRpPlain}, {(h) + 1, (h) + 1, (h), kRpXform}, \
      {(h) + 2, (h) + 5, (h) + 1, kRpPlain}, {(h) + 2, (h) + 2, (h) + 1, kRpImage},                      \
      {(h) + 3, (h) + 3, (h) + 1, kRpXform}, {(h) + 4, (h) + 4, (h) + 1, kRpImage}, {                    \
    (h) + 5, (h) + 5, (h) + 1, kRpText                                                                   \
  }

constexpr RpRow kRpRows[] = {
    // Root, its tint (over the whole panel) and the frame the panel's places are in.
    {rp::kRoot, rp::kRoot, rp::kParentButton, kRpXform},
    {rp::kRoot + 1, rp::kLast, rp::kRoot, kRpPlain},
    {rp::kTint, rp::kTint, rp::kRoot, kRpLayered},
    {rp::kFrame, rp::kLast, rp::kTint, kRpPlain},
    {rp::kFrame, rp::kFrame, rp::kTint, kRpXform},
    {rp::kBody, rp::kLast, rp::kFrame, kRpPlain},
    {rp::kBody, rp::kBody, rp::kFrame, kRpXform},
    {rp::kBody + 1, rp::kLast, rp::kBody, kRpPlain},
    {rp::kPlate, rp::kPlate, rp::kBody, kRpImage},
    {rp::kHoleLine, rp::kHoleLine, rp::kBody, kRpText},
    {rp::kCoursePicture, rp::kCoursePicture, rp::kBody, kRpImage},
    {rp::kTourLogo, rp::kTourLogo, rp::kBody, kRpImage},
    // Forfeit notes: the group, the opponent-won and the local-won holders with their slides.
    {rp::kForfeit, rp::kForfeit, rp::kBody, kRpXform},
    {3191, 3198, rp::kForfeit, kRpPlain},
    {3191, 3191, rp::kForfeit, kRpXform},
    {3192, 3194, 3191, kRpPlain},
    {3192, 3192, 3191, kRpXform},
    {3193, 3193, 3192, kRpImage},
    {3194, 3194, 3192, kRpText},
    {3195, 3195, rp::kForfeit, kRpXform},
    {3196, 3198, 3195, kRpPlain},
    {3196, 3196, 3195, kRpXform},
    {3197, 3197, 3196, kRpImage},
    {3198, 3198, 3196, kRpText},
    RP_HALF(rp::kLocalHalf),
    RP_HALF(rp::kOpponentHalf),
    // Scores.
    {3276, 3276, rp::kBody, kRpXform},
    {3277, 3278, 3276, kRpPlain},
    {3277, 3277, 3276, kRpXform},
    {3278, 3278, 3277, kRpText},
    {3279, 3279, rp::kBody, kRpXform},
    {3280, 3281, 3279, kRpPlain},
    {3280, 3280, 3279, kRpXform},
    {3281, 3281, 3280, kRpText},
    // Trophies.
    {rp::kTrophies, rp::kTrophies, rp::kBody, kRpXform},
    {rp::kTrophies + 1, 3302, rp::kTrophies, kRpPlain},
    RP_TROPHIES(3283),
    RP_TROPHIES(3293),
    // Coin and clan-point prizes of each side.
    RP_PRIZE(3303),
    RP_PRIZE(3309),
    RP_PRIZE(3315),
    RP_PRIZE(3321),
    // Tournament scores: the slides with par name, difference, label and the counter.
    {3328, 3328, rp::kBody, kRpXform},
    {3329, 3338, 3328, kRpPlain},
    {3329, 3329, 3328, kRpXform},
    {3330, 3338, 3329, kRpPlain},
    {3330, 3330, 3329, kRpImage},
    {3331, 3331, 3329, kRpText},
    {3334, 3335, 3329, kRpText},
    {3336, 3336, 3329, kRpXform},
    {3337, 3338, 3336, kRpPlain},
    {3338, 3338, 3336, kRpText},
    {3339, 3339, rp::kBody, kRpXform},
    {3340, 3345, 3339, kRpPlain},
    {3340, 3340, 3339, kRpXform},
    {3341, 3345, 3340, kRpPlain},
    {3341, 3341, 3340, kRpImage},
    {3342, 3342, 3340, kRpText},
    {3345, 3345, 3340, kRpText},
    // The result banner: its tint and text.
    {rp::kBanner, rp::kBanner, rp::kBody, kRpXform},
    {3347, 3348, rp::kBanner, kRpPlain},
    {3347, 3347, rp::kBanner, kRpLayered},
    {3348, 3348, 3347, kRpText},
    // The reward box row: the box panel and the chest.
    {rp::kBoxRow, rp::kBoxRow, rp::kBody, kRpXform},
    {3350, 3358, rp::kBoxRow, kRpPlain},
    {3350, 3350, rp::kBoxRow, kRpXform},
    {3351, 3356, 3350, kRpPlain},
    {3351, 3351, 3350, kRpImage},
    {3353, 3354, 3350, kRpText},
    {3357, 3357, rp::kBoxRow, kRpXform},
    {3358, 3358, 3357, kRpImage},
    // The prize pots with their texts and emitters.
    {3359, 3359, rp::kBody, kRpXform},
    {3360, 3368, 3359, kRpPlain},
    {3360, 3360, 3359, kRpXform},
    {3361, 3368, 3360, kRpPlain},
    {3361, 3361, 3360, kRpImage},
    {3364, 3364, 3360, kRpText},
    {3366, 3366, 3360, kRpEmitter},
    {3368, 3368, 3360, kRpEmitter},
    {3369, 3369, rp::kBody, kRpXform},
    {3370, 3376, 3369, kRpPlain},
    {3370, 3370, 3369, kRpXform},
    {3371, 3376, 3370, kRpPlain},
    {3371, 3371, 3370, kRpImage},
    {3374, 3374, 3370, kRpText},
    {3375, 3376, 3370, kRpEmitter},
    // The bottom bar with the leave button, and the rematch button.
    {rp::kBottomBar, rp::kBottomBar, rp::kBody, kRpXform},
    {3378, 3386, rp::kBottomBar, kRpPlain},
    {3378, 3378, rp::kBottomBar, kRpXform},
    {3379, 3386, 3378, kRpPlain},
    {rp::kLeaveButton, rp::kLeaveButton, 3378, kRpTouch},
    {3380, 3386, rp::kLeaveButton, kRpPlain},
    {3380, 3380, rp::kLeaveButton, kRpImage},
    {3386, 3386, rp::kLeaveButton, kRpText},
    {rp::kRematchHolder, rp::kRematchHolder, rp::kBody, kRpXform},
    {3388, 3395, rp::kRematchHolder, kRpPlain},
    {rp::kRematchButton, rp::kRematchButton, rp::kRematchHolder, kRpTouch},
    {3389, 3395, rp::kRematchButton, kRpPlain},
    {3389, 3389, rp::kRematchButton, kRpImage},
    {3395, 3395, rp::kRematchButton, kRpText},
};
#undef RP_HALF
#undef RP_TROPHIES
#undef RP_PRIZE

// The hole-name pop-up (2206, 2207): root, sliding body, scaled parts, spinners, picture
// and texts.
constexpr RpRow kPopupRows[] = {
    {rp::kPopup, rp::kPopup, rp::kParentButton, kRpXform},
    {rp::kPopup + 1, rp::kPopupLast, rp::kPopup, kRpPlain},
    {3462, 3462, rp::kPopup, kRpXform},
    {3463, rp::kPopupLast, 3462, kRpPlain},
    {3468, 3468, 3462, kRpXform},
    {3469, 3475, 3468, kRpPlain},
    {3469, 3469, 3468, kRpImage},
    {3476, 3476, 3462, kRpXform},
    {3477, 3483, 3476, kRpPlain},
    {3477, 3477, 3476, kRpImage},
    {3484, 3484, 3462, kRpXform},
    {3485, 3485, 3484, kRpImage},
    {3486, 3486, 3462, kRpXform},
    {3487, 3488, 3486, kRpPlain},
    {3487, 3487, 3486, kRpImage},
    {3489, 3489, 3462, kRpXform},
    {3490, rp::kPopupLast, 3489, kRpPlain},
    {3491, 3491, 3489, kRpImage},
    {3502, 3502, 3489, kRpText},
    {3504, 3504, 3489, kRpText},
    {3540, 3540, 3489, kRpText},
};

// Closed at start: the root and pop-up until their states show them, and what the
// result state and the widgets show.
constexpr int32_t kRpHidden[] = {rp::kRoot,     rp::kForfeit,
                                 3191,          3195,
                                 3203,          3240,
                                 rp::kTrophies, 3287,
                                 3297,          3290,
                                 3291,          3300,
                                 3301,          3303,
                                 3309,          3315,
                                 3321,          3328,
                                 3339,          rp::kBanner,
                                 3350,          3357,
                                 3359,          3369,
                                 3378,          rp::kRematchHolder,
                                 3228,          3265,
                                 rp::kPopup};

bool RpFind(const RpRow* rows, size_t n, int32_t id, RpRow* out) {
  const RpRow* found = nullptr;
  for (size_t i = 0; i < n; ++i)
    if (id >= rows[i].first && id <= rows[i].last) found = &rows[i];
  if (found) *out = *found;
  return found != nullptr;
}

template <class List>
bool RpIn(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}

constexpr int32_t kRpSamples = 21;
std::vector<float> RpSampled(float (*f)(float)) {
  std::vector<float> v;
  for (int32_t i = 0; i < kRpSamples; ++i) v.push_back(f(static_cast<float>(i) / (kRpSamples - 1)));
  return v;
}
float RpEase(float t) { return t * t * (3 - 2 * t); }
float RpEaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }
float RpBump(float t) { return rp::kBumpHeight * std::sin(3.14159265f * t); }

}  // namespace

bool ResultPanelShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  RpRow r{};
  if (id == rp::kCurveBanner || id == rp::kCurveBump || id == rp::kCurveRowRise || id == rp::kCurveSlideB ||
      id == rp::kCurveScaleB) {
    if (*type != kRpPlain || *scriptClass != 0) return false;
    *type = kRpCurve;
    return true;
  }
  const bool panel = id >= rp::kRoot && id <= rp::kLast && RpFind(kRpRows, std::size(kRpRows), id, &r);
  const bool popup =
      !panel && id >= rp::kPopup && id <= rp::kPopupLast && RpFind(kPopupRows, std::size(kPopupRows), id, &r);
  if (!panel && !popup) return false;
  *parent = r.parent;
  *type = r.type;
  *scriptClass = (id == rp::kLeaveButton || id == rp::kRematchButton) ? kRpButton : kRpNoClass;
  *visible = !RpIn(kRpHidden, id);
  return true;
}

void AddResultPanelLooks(Definition& d, int32_t font) {
  auto is = [&d](int32_t id, uint8_t type) { return id < d.Count() && d.Type(id) == type; };
  // Curves the widgets evaluate and the sample had none of: the banner's slam (an ease
  // out), a bump out and back for pulses, the rows' rise (straight), and two eases.
  if (is(rp::kCurveBanner, kRpCurve)) d.SetSampledCurve(rp::kCurveBanner, RpSampled(RpEaseOut));
  if (is(rp::kCurveBump, kRpCurve)) d.SetSampledCurve(rp::kCurveBump, RpSampled(RpBump));
  if (is(rp::kCurveRowRise, kRpCurve)) d.SetSampledCurve(rp::kCurveRowRise, {0.0f, 1.0f});
  if (is(rp::kCurveSlideB, kRpCurve)) d.SetSampledCurve(rp::kCurveSlideB, RpSampled(RpEase));
  if (is(rp::kCurveScaleB, kRpCurve)) d.SetSampledCurve(rp::kCurveScaleB, RpSampled(RpEase));
  if (!is(rp::kRoot, kRpXform)) return;

  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
  };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
  };
  constexpr uint32_t kRpWhite = 0xFFFFFFFFu, kRpGold = 0xFFF2C230u, kRpDark = 0xFF1C3A56u, kRpMid = 0xFF2E5E86u;
  constexpr uint32_t kRpPictures[2] = {0xFF3A8FD8u, 0xFFD8503Au};

  at(rp::kRoot, rp::kDesignWidth / 2, rp::kDesignHeight / 2);
  // The tints take a colour layer (white: the panel as authored) that the states fade.
  for (int32_t tint : {rp::kTint, 3347}) {
    d.Put32(tint, 56, 1);  // layer 0 multiplies by its colour
    d.Put32(tint, 60, 1);  // and is on
  }
  at(rp::kFrame, 0, rp::kFrameY);
  rect(rp::kPlate, 0, rp::kPlateY, rp::kPlateW, rp::kPlateH, 0xE0142C44u);
  text(rp::kHoleLine, 0, -100, 900, 60, "Hole 1  Par 3", kRpWhite);
  rect(rp::kCoursePicture, -640, -80, 120, 120, kRpMid);
  rect(rp::kTourLogo, 640, -80, 120, 120, kRpMid);
  at(rp::kForfeit, 0, 20);
  at(3191, -rp::kHalfX, 0);
  at(3195, rp::kHalfX, 0);
  for (int32_t a : {3192, 3196}) {
    rect(a + 1, 0, 0, 300, 60, 0xFFE05040u);
    text(a + 2, 0, 0, 280, 56, "Forfeit", kRpWhite);
  }
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t b = rp::kLocalHalf + side * rp::kHalfStride;
    at(b, side == 0 ? -rp::kHalfX : rp::kHalfX, 0);
    at(b + 3, 0, rp::kPictureY - 140);  // the winner's star over the picture, with its sparkles
    at(b + 5, 0, rp::kPictureY);
    rect(b + 6, 0, 0, 380, 40, 0x60FFD020u);
    at(b + 8, 0, rp::kPictureY);
    rect(b + 9, 0, 0, 40, 380, 0x60FFD020u);
    text(b + 10, rp::kNameX, rp::kPictureY + 130, 400, 50, side == 0 ? "Player" : "Opponent", kRpWhite);
    at(b + 12, -120, rp::kPictureY + 190);
    text(b + 13, 0, rp::kPictureY + 190, 300, 44, "", kRpWhite);
    at(b + 14, 0, rp::kPictureY);
    d.Set(b + 14, "scaleX", rp::kFrameScale);
    d.Set(b + 14, "scaleY", rp::kFrameScale);
    at(b + 16, 0, 130);
    rect(b + 17, 0, 0, rp::kPictureSide, rp::kPictureSide, kRpPictures[side]);
    rect(b + 20, 0, 0, rp::kPictureSide + 20, rp::kPictureSide + 20, 0x40FFFFFFu);
    at(b + 21, 0, rp::kPictureY + 250);
    rect(b + 23, -120, 0, 60, 80, kRpGold);
    at(b + 24, 20, 0);
    text(b + 25, 0, 0, 160, 60, "0", kRpWhite);
    at(b + 26, -60, 0);
    rect(b + 27, 0, 0, 44, 44, kRpGold);
    at(b + 28, 0, rp::kPictureY - 180);
    rect(b + 29, 0, 0, 380, 70, kRpWhite);
    text(b + 33, 0, 0, 360, 60, "", kRpDark);
  }
  for (int32_t side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -rp::kHalfX : rp::kHalfX;
    at(3276 + 3 * side, sx, rp::kScoreY);
    text(3278 + 3 * side, 0, 0, 240, 80, "0", kRpWhite);
    const int32_t t = 3283 + 10 * side;
    at(t, sx, 0);
    rect(t + 2, 0, 0, 320, 80, kRpMid);
    at(t + 3, rp::kRowStartX, 0);
    rect(t + 5, 0, 0, 40, 40, kRpGold);
    text(t + 6, 60, 0, 120, 56, "+0", kRpWhite);
    at(t + 7, rp::kRowEndX, 0);
    at(t + 8, 140, 0);
    text(t + 9, 0, 0, 100, 50, "", kRpGold);
    for (int32_t h : {3303 + 6 * side, 3315 + 6 * side}) {
      at(h, sx, h < 3315 ? rp::kPrizeY : rp::kClanPrizeY);
      rect(h + 2, 0, 0, 320, 70, kRpDark);
      at(h + 3, -110, 0);
      rect(h + 4, -110, 0, 48, 48, h < 3315 ? kRpGold : 0xFF7A50C0u);
      text(h + 5, 40, 0, 220, 56, "0", kRpWhite);
    }
    const int32_t s = 3328 + 11 * side;
    at(s, sx, rp::kScoreY);
    rect(s + 2, 0, 0, 320, 120, kRpMid);
  }
  at(rp::kTrophies, 0, rp::kTrophyY);
  text(3331, 0, -30, 300, 44, "", kRpWhite);
  text(3334, 0, 20, 300, 44, "", kRpWhite);
  text(3335, -60, 80, 200, 44, "", kRpWhite);
  at(3336, 60, 80);
  text(3338, 0, 0, 160, 50, "0", kRpGold);
  text(3342, 0, -30, 300, 44, "", kRpWhite);
  text(3345, 0, 20, 300, 44, "", kRpWhite);
  at(rp::kBanner, 0, rp::kBannerY);
  text(3348, 0, 0, 520, 100, "Winner", kRpWhite);
  at(rp::kBoxRow, rp::kBoxRowX, rp::kBoxRowY);
  rect(3351, 0, 0, 320, 120, kRpMid);
  text(3353, 0, -30, 300, 44, "", kRpWhite);
  text(3354, 0, 20, 300, 44, "", kRpWhite);
  rect(3358, 0, 0, 140, 140, 0xFF8A5A2Cu);
  at(3359, 0, rp::kPotY);
  rect(3361, 0, 0, 160, 120, kRpGold);
  text(3364, 0, 80, 300, 50, "", kRpWhite);
  at(3369, 0, rp::kClanPotY);
  rect(3371, 0, 0, 140, 100, 0xFF7A50C0u);
  text(3374, 0, 70, 300, 50, "", kRpWhite);
  for (int32_t e : {rp::kLocalHalf + 4, rp::kOpponentHalf + 4, 3366, 3368, 3375, 3376})
    if (is(e, kRpEmitter)) d.SetInt(e, "particleDef", effectobjects::kSparkle);
  at(rp::kBottomBar, 0, rp::kBottomBarY);
  at(3378, rp::kButtonX, 0);
  rect(rp::kLeaveButton, 0, 0, rp::kButtonW, rp::kButtonH, 0);
  rect(3380, 0, 0, rp::kButtonW, rp::kButtonH, 0xFF2E9E44u);
  text(3386, 0, 0, rp::kButtonW - 20, rp::kButtonH - 8, "Continue", kRpWhite);
  at(rp::kRematchHolder, rp::kButtonX, rp::kRematchY);
  rect(rp::kRematchButton, 0, 0, rp::kButtonW, rp::kButtonH, 0);
  rect(3389, 0, 0, rp::kButtonW, rp::kButtonH, kRpGold);
  text(3395, 0, 0, rp::kButtonW - 20, rp::kButtonH - 8, "Rematch", kRpDark);

  // The hole-name pop-up.
  at(rp::kPopup, rp::kDesignWidth / 2, rp::kDesignHeight / 2);
  rect(3469, 0, -200, 700, 90, kRpDark);
  at(3468, 0, 0);
  rect(3477, 0, 0, 760, 520, 0xE0142C44u);
  at(3484, 0, 80);
  rect(3485, 0, 0, 200, 24, kRpGold);
  at(3486, 0, 80);
  rect(3487, 0, 0, 24, 200, kRpGold);
  rect(3491, 0, -60, 600, 300, kRpMid);
  text(3502, 0, 150, 600, 60, "", kRpWhite);
  text(3504, 0, 210, 600, 50, "", kRpWhite);
  text(3540, 0, 260, 600, 50, "", kRpWhite);
}

}  // namespace guiwriter
