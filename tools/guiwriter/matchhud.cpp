// The sample definition's match HUD: its tree (MatchHudShape, asked for each id in order
// while the definition is built) and its looks (AddMatchHudLooks, once the objects exist).
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
using namespace matchhud;

constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kModel = 16, kMaterial = 19;
constexpr uint8_t kNoClass = 0, kButton = 2, kElement = 3;

// Ids first..last hang under parent as that type and script class; later rows win, so a
// group's row gives its subtree's default and the rows after it single out its parts.
struct HudRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// One player's bar from its root b (the second bar's ids are the first's + kBarStride).
constexpr int32_t kB1 = kLeftBar, kB2 = kRightBar, kS = kBarStride;
#define HUD_BAR(o)                                                                                      \
  {kLeftBar + (o), kLeftBar + (o), kBarSlide, kXform, kNoClass},                                      \
      {kLeftBar + (o) + 1, kLeftBar + (o) + 27, kLeftBar + (o), kPlain, kNoClass},                    \
      {3561 + (o), 3561 + (o), kLeftBar + (o), kTouch, kButton},                                       \
      {3562 + (o), 3582 + (o), 3561 + (o), kPlain, kNoClass},                                          \
      {3562 + (o), 3562 + (o), 3561 + (o), kXform, kElement},                                          \
      {3563 + (o), 3582 + (o), 3562 + (o), kPlain, kNoClass},                                          \
      {3563 + (o), 3563 + (o), 3562 + (o), kMaterial, kElement},                                       \
      {3564 + (o), 3564 + (o), 3562 + (o), kXform, kNoClass},                                          \
      {3565 + (o), 3582 + (o), 3564 + (o), kPlain, kNoClass},                                          \
      {3565 + (o), 3565 + (o), 3564 + (o), kImage, kNoClass},                                          \
      {3570 + (o), 3570 + (o), 3564 + (o), kText, kElement},                                           \
      {3572 + (o), 3572 + (o), 3564 + (o), kXform, kNoClass},                                          \
      {3573 + (o), 3577 + (o), 3572 + (o), kPlain, kNoClass},                                          \
      {3573 + (o), 3573 + (o), 3572 + (o), kImage, kNoClass},                                          \
      {3574 + (o), 3574 + (o), 3572 + (o), kText, kElement},                                           \
      {3578 + (o), 3578 + (o), 3564 + (o), kText, kElement},                                           \
      {3583 + (o), 3583 + (o), kLeftBar + (o), kTouch, kButton},                                       \
      {3584 + (o), 3586 + (o), 3583 + (o), kPlain, kNoClass},                                          \
      {3584 + (o), 3584 + (o), 3583 + (o), kXform, kElement},                                          \
      {3585 + (o), 3586 + (o), 3584 + (o), kPlain, kNoClass},                                          \
      {3585 + (o), 3585 + (o), 3584 + (o), kMaterial, kElement},                                       \
      {3586 + (o), 3586 + (o), 3584 + (o), kImage, kNoClass}

constexpr HudRow kHudRows[] = {
    {kFirst, kLast, kRootButton, kPlain, kNoClass},
    // Centre message: a fading image and a text (the match states show it).
    {kMessage, kMessage, kRootButton, kXform, kNoClass},
    {3542, 3547, kMessage, kPlain, kNoClass},
    {3542, 3542, kMessage, kXform, kNoClass},
    {3543, 3543, 3542, kImage, kNoClass},
    {kMessageText, kMessageText, kMessage, kText, kElement},
    // Players' bars: the group, its slide, the bar across the top, the title between the
    // bars, the two bars at the canvas edges and the right edge's further holders.
    {kTopBar, kTopBar, kRootButton, kXform, kNoClass},
    {3549, 3622, kTopBar, kPlain, kNoClass},
    {kBarSlide, kBarSlide, kTopBar, kXform, kNoClass},
    {3551, 3622, kBarSlide, kPlain, kNoClass},
    {kBarBack, kBarBack, kBarSlide, kImage, kNoClass},
    {kBarTitle, kBarTitle, kBarSlide, kText, kElement},
    HUD_BAR(0),
    HUD_BAR(kS),
    {kBarExtraA, kBarExtraA, kBarSlide, kXform, kNoClass},
    {3616, 3617, kBarExtraA, kPlain, kNoClass},
    {kBarExtraB, kBarExtraB, kBarSlide, kXform, kNoClass},
    {3619, 3622, kBarExtraB, kPlain, kNoClass},
    {kLiveText, kLiveText, kBarExtraB, kText, kElement},
    // Hole banner: slide, panel, title, and the bag button with its spring, look, flash
    // and number.
    {kBanner, kBanner, kRootButton, kXform, kNoClass},
    {3624, 3635, kBanner, kPlain, kNoClass},
    {kBannerSlide, kBannerSlide, kBanner, kXform, kNoClass},
    {3627, 3635, kBannerSlide, kPlain, kNoClass},
    {kBannerBack, kBannerBack, kBannerSlide, kImage, kNoClass},
    {kBannerText, kBannerText, kBannerSlide, kText, kNoClass},
    {kBagButton, kBagButton, kBannerSlide, kTouch, kButton},
    {3630, 3635, kBagButton, kPlain, kNoClass},
    {kBagSpring, kBagSpring, kBagButton, kXform, kElement},
    {3631, 3635, kBagSpring, kPlain, kNoClass},
    {kBagLook, kBagLook, kBagSpring, kImage, kNoClass},
    {kBagFlash, kBagFlash, kBagSpring, kImage, kElement},
    {kBagNumber, kBagNumber, kBagSpring, kText, kElement},
    // Spin group: the button group that slides in at the top right, and the spin pad that
    // grows out of its button.
    {kSpinGroup, kSpinGroup, kRootButton, kXform, kNoClass},
    {5532, 5568, kSpinGroup, kPlain, kNoClass},
    {5532, 5532, kSpinGroup, kXform, kNoClass},
    {5533, 5568, 5532, kPlain, kNoClass},
    {5533, 5533, 5532, kXform, kNoClass},
    {5534, 5542, 5533, kPlain, kNoClass},
    {kSpinSlide, kSpinSlide, 5533, kXform, kNoClass},
    {5535, 5542, kSpinSlide, kPlain, kNoClass},
    {5535, 5535, kSpinSlide, kImage, kNoClass},
    {kSpinButton, kSpinButton, kSpinSlide, kTouch, kButton},
    {5537, 5542, kSpinButton, kPlain, kNoClass},
    {5537, 5537, kSpinButton, kXform, kNoClass},
    {kSpinLabel, kSpinLabel, 5537, kText, kNoClass},
    {kSpinSpringA, kSpinSpringA, kSpinButton, kXform, kElement},
    {5540, 5540, kSpinSpringA, kImage, kNoClass},
    {kSpinFlash, kSpinFlash, kSpinButton, kImage, kElement},
    {kSpinSpringB, kSpinSpringB, kSpinButton, kXform, kElement},
    {kSpinPad, kSpinPad, 5533, kXform, kNoClass},
    {5544, 5568, kSpinPad, kPlain, kNoClass},
    {5544, 5544, kSpinPad, kImage, kNoClass},
    // The pad's ball: its size (5545), the node that shrinks it while a new ball flies in,
    // the two tilts and the current ball's model (unit radius, so 5545's scale is its radius).
    {kSpinBall, kSpinBall, kSpinPad, kXform, kNoClass},
    {5546, 5551, kSpinBall, kPlain, kNoClass},
    {5546, 5546, kSpinBall, kXform, kNoClass},
    {5547, 5547, 5546, kXform, kNoClass},
    {5548, 5548, 5547, kXform, kNoClass},
    {5549, 5551, 5548, kPlain, kNoClass},
    {kSpinBallModel, kSpinBallModel, 5548, kModel, kNoClass},
    {kSpinPadButton, kSpinPadButton, kSpinPad, kTouch, kButton},
    {5554, 5568, kSpinPadButton, kPlain, kNoClass},
    {5557, 5557, kSpinPadButton, kImage, kNoClass},
    {kSpinBallName, kSpinBallName, kSpinPadButton, kText, kElement},
    // The left chat bubble's holder and slide, which the top bar places and slides with it.
    {kChatRoot, kChatRoot, kRootButton, kXform, kNoClass},
    {5582, 5583, kChatRoot, kPlain, kNoClass},
    {kChatSlide, kChatSlide, kChatRoot, kXform, kNoClass},
    // Share group: scaled body with the share button, its spring, face, icon and text, and
    // a group button without input.
    {kShareGroup, kShareGroup, kRootButton, kXform, kNoClass},
    {5620, 5629, kShareGroup, kPlain, kNoClass},
    {kShareScaled, kShareScaled, kShareGroup, kXform, kNoClass},
    {5622, 5629, kShareScaled, kPlain, kNoClass},
    {5622, 5622, kShareScaled, kImage, kNoClass},
    {kShareButton, kShareButton, kShareScaled, kTouch, kButton},
    {5624, 5628, kShareButton, kPlain, kNoClass},
    {kShareSpring, kShareSpring, kShareButton, kXform, kElement},
    {5625, 5628, kShareSpring, kPlain, kNoClass},
    {kShareFace, kShareFace, kShareSpring, kMaterial, kElement},
    {5626, 5626, kShareSpring, kImage, kNoClass},
    {kShareText, kShareText, kShareSpring, kText, kNoClass},
    {kShareHolder, kShareHolder, kShareScaled, kPlain, kButton},
};
#undef HUD_BAR
static_assert(kB2 == kB1 + kS);

// Closed panels at start: their states show them.
constexpr int32_t kHudHidden[] = {kMessage, kTopBar, kBanner, kSpinGroup, kShareGroup};

// The prototypes the HUD's element tables copy (image colours and styles, text styles and
// colours), as objects with a look.
struct ImageProto {
  int32_t id;
  uint32_t colour;  // 0xAARRGGBB
};
constexpr ImageProto kColourProtos[] = {
    {136, 0xFFFFFFFFu}, {137, 0x40FFFFFFu}, {138, 0xFF24506Cu}, {139, 0xFFF2C230u}, {140, 0x40F2C230u},
    {141, 0xFF5A6A7Au}, {144, 0xFFE05040u}, {145, 0x40E05040u}, {147, 0xFF1C3A56u}, {167, 0xFFFFFFFFu},
    {168, 0x50000000u}, {170, 0xFF1C3A56u}, {182, 0xFF2E5E86u}, {183, 0xFF3A8FD8u},
    // 151: the base the root state derives the ball cards' two frame colours 152 and 153 from.
    {151, 0xFF2E5E86u}, {152, 0xFFFFFFFFu}, {153, 0xFFFFFFFFu}};
// Style prototypes keep the image defaults' texture coordinates: the whole texture.
constexpr int32_t kStyleProtoFirst = 90, kStyleProtoLast = 112;
struct TextProto {
  int32_t id;
  uint32_t colour, outline;  // 0xAARRGGBB
};
constexpr int32_t kTextStyleProtos[] = {208, 209, 210};
constexpr TextProto kTextColourProtos[] = {
    {213, 0xFFFFFFFFu, 0xFF000000u}, {220, 0xFFFFFFFFu, 0xFF000000u}, {221, 0xFF1C3A56u, 0xFFFFFFFFu},
    {230, 0xFFFFD020u, 0xFF000000u}, {237, 0xFFFFFFFFu, 0xFF1C3A56u}};
constexpr float kTextOutline = 2.0f;  // the text style prototypes' outline factor
constexpr float kHudTextScale = 2.0f;

constexpr uint32_t kBarColour = 0x90142C44u, kChipColour = 0xFFF2C230u, kMarkerColour = 0xFFFFD020u;
constexpr uint32_t kPictureColours[2] = {0xFF3A8FD8u, 0xFFD8503Au};

template <class List>
bool HudIn(const List& list, int32_t id) {
  for (const auto& v : list)
    if (v == id) return true;
  return false;
}
}  // namespace

bool MatchHudShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  bool found = false;
  if (id == kViewRoot) {
    *parent = 0, *type = kXform, *scriptClass = kNoClass, found = true;
  } else if (id == kRootButton) {
    *parent = kViewRoot, *type = kPlain, *scriptClass = kButton, found = true;
  }
  for (const HudRow& r : kHudRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  if (!found) {
    if (id >= kStyleProtoFirst && id <= kStyleProtoLast) *parent = 0, *type = kImage, *scriptClass = kNoClass, found = true;
    for (const ImageProto& p : kColourProtos)
      if (p.id == id) *parent = 0, *type = kImage, *scriptClass = kNoClass, found = true;
    if (HudIn(kTextStyleProtos, id)) *parent = 0, *type = kText, *scriptClass = kNoClass, found = true;
    for (const TextProto& p : kTextColourProtos)
      if (p.id == id) *parent = 0, *type = kText, *scriptClass = kNoClass, found = true;
  }
  if (found) *visible = !HudIn(kHudHidden, id);
  return found;
}

void AddMatchHudLooks(Definition& d, int32_t font) {
  // Curve 36: eases out from 0 to 1 over t = 0..1, flat outside.
  d.SetType(kCurveSlide, 13);
  std::vector<float> values;
  for (int32_t i = 0; i <= 20; ++i) {
    const float rest = 1.0f - static_cast<float>(i) / 20;
    values.push_back(1.0f - rest * rest * rest);
  }
  d.SetSampledCurve(kCurveSlide, values);
  for (const ImageProto& p : kColourProtos)
    for (uint32_t off : {108u, 116u, 120u, 124u}) d.Put32(p.id, off, static_cast<int32_t>(p.colour));
  auto textLook = [&d, font](int32_t id, uint32_t colour, uint32_t outline) {
    d.SetInt(id, "font", font);
    d.PutFloat(id, 144, kTextOutline);
    d.Put32(id, 192, static_cast<int32_t>(colour));
    d.Put32(id, 196, static_cast<int32_t>(outline));
  };
  for (int32_t id : kTextStyleProtos) textLook(id, 0xFFFFFFFFu, 0xFF000000u);
  for (const TextProto& p : kTextColourProtos) textLook(p.id, p.colour, p.outline);

  // Authored where the states and fits put them on a 1920-wide canvas, so that the HUD
  // looks the same before and after they run.
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
    if (d.Type(id) == 3)
      for (uint32_t off : {108u, 116u, 120u, 124u}) d.Put32(id, off, static_cast<int32_t>(colour));
  };
  auto text = [&d, &textLook](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    textLook(id, colour, 0xFF000000u);
    d.SetText(id, s);
    d.PutFloat(id, 120, x);
    d.PutFloat(id, 124, y);
    d.PutFloat(id, 128, w);
    d.PutFloat(id, 132, h);
    d.PutFloat(id, 140, kHudTextScale);
  };
  const float half = kDesignWidth / 2;
  at(kTopBar, half, 0);
  rect(kBarBack, 0, 0, kDesignWidth, kBarHeight, kBarColour);
  d.Put8(kBarBack, 85, 0);  // hangs from the top edge
  text(kBarTitle, 0, kBarHeight / 2, 200, 80, "vs", 0xFFFFFFFFu);
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t o = side * kBarStride;
    const float sign = side == 0 ? 1.0f : -1.0f;  // the right bar mirrors the left one
    at(kLeftBar + o, side == 0 ? -half : half, 0);
    const float cx = sign * kPlayerX, cy = kBarHeight / 2;
    rect(kPlayerButton + o, cx, cy, kPlayerW, kPlayerH, 0);
    at(kPlayerSpring + o, cx, cy);
    rect(kPicture + o, sign * -210, 0, 100, 100, kPictureColours[side]);
    text(kName + o, sign * 60, -24, 400, 50, side == 0 ? "Player" : "Opponent", 0xFFFFFFFFu);
    at(kChipScaled + o, sign * 0, 28);
    rect(kChip + o, 0, 0, 160, 44, kChipColour);
    text(kChipNumber + o, 0, 0, 150, 44, "0", 0xFF1C3A56u);
    text(kStrokes + o, sign * 220, 28, 80, 44, "", 0xFFFFFFFFu);
    rect(kMarker + o, cx, kBarHeight + 30, 120, 40, 0);
    at(kMarkerSpring + o, cx, kBarHeight + 30);
    rect(kMarkerLook + o, 0, 0, 100, 24, kMarkerColour);
  }
  for (int32_t id : {kBarExtraA, kBarExtraB}) at(id, half, 0);
  text(kLiveText, -200, kBarHeight + 80, 360, 50, "", 0xFFFFFFFFu);

  at(kBanner, kDesignWidth, 0);
  const float bx = -kBannerW / 2 - 20, by = kBannerY + kBannerH / 2;
  rect(kBannerBack, bx, by, kBannerW, kBannerH, kBarColour);
  text(kBannerText, bx - 80, by, 360, 80, "Bag", 0xFFFFFFFFu);
  rect(kBagButton, bx + 190, by, 140, 90, 0);
  at(kBagSpring, bx + 190, by);
  rect(kBagLook, 0, 0, 130, 84, 0xFF2E5E86u);
  rect(kBagFlash, 0, 0, 130, 84, 0x00FFFFFFu);  // the flash's alpha follows the button's press
  text(kBagNumber, 0, 0, 120, 80, "1", 0xFFFFD020u);

  // Closed groups, placed where their states put them on open.
  at(kSpinGroup, kDesignWidth, 0);
  at(5532, -140, kBannerY + kBannerH + 150);
  rect(5535, 0, 0, 200, 200, kBarColour);
  rect(kSpinButton, 0, 0, 180, 180, 0);
  rect(5540, 0, 0, 160, 160, 0xFFFFFFFFu);
  rect(kSpinFlash, 0, 0, 160, 160, 0x00FFFFFFu);
  text(kSpinLabel, 0, 110, 240, 50, "Spin", 0xFFFFFFFFu);
  rect(5544, 0, 0, 520, 520, kBarColour);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kSpinBall, axis, kSpinBallRadius);
  rect(kSpinPadButton, 0, 0, 480, 480, 0);
  rect(5557, 0, 0, 40, 40, 0xFFE05040u);
  text(kSpinBallName, 0, 220, 440, 60, "", 0xFFFFFFFFu);
  at(kShareGroup, kDesignWidth, 1080);
  at(kShareScaled, -180, -140);
  rect(5622, 0, 0, 300, 200, kBarColour);
  rect(kShareButton, 0, 0, 280, 180, 0);
  rect(5626, 0, -30, 80, 80, 0xFFFFFFFFu);
  text(kShareText, 0, 50, 260, 60, "Share", 0xFFFFFFFFu);
}

}  // namespace guiwriter
