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

#define HUD_BUBBLE(o)                                                                   \
  {kBubbleRoot + (o), kBubbleRoot + (o) + 15, kChatSlide, kPlain, kNoClass},           \
      {kBubbleRoot + (o), kBubbleRoot + (o), kChatSlide, kXform, kNoClass},             \
      {kBubbleRoot + (o) + 1, kBubbleRoot + (o) + 15, kBubbleRoot + (o), kPlain, kNoClass}, \
      {kBubbleScaled + (o), kBubbleScaled + (o), kBubbleRoot + (o), kXform, kNoClass},   \
      {kTextBubble + (o), kBubbleIcon + (o), kBubbleScaled + (o), kPlain, kNoClass},     \
      {kTextBubble + (o), kTextBubble + (o), kBubbleScaled + (o), kImage, kNoClass},     \
      {kTextBubble + (o) + 1, kBubbleText + (o), kTextBubble + (o), kPlain, kNoClass},   \
      {kBubbleText + (o), kBubbleText + (o), kTextBubble + (o), kText, kNoClass},        \
      {kIconBubble + (o), kIconBubble + (o), kBubbleScaled + (o), kImage, kNoClass},     \
      {kIconBubble + (o) + 1, kBubbleIcon + (o), kIconBubble + (o), kPlain, kNoClass},   \
      {kBubbleIcon + (o), kBubbleIcon + (o), kIconBubble + (o), kImage, kNoClass}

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
    // The spin panel's preview caption.
    {4615, 4615, kRootButton, kText, kNoClass},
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
    // The dot's node, which shrinks with the pad's ball while the basket's ball flies in.
    {5556, 5556, kSpinPadButton, kXform, kNoClass},
    // The spin dot moves on the ball (its picture shows outside the preview); 5562 is the
    // small ball's node, which the spin container scales back up.
    {5557, 5557, kSpinPadButton, kXform, kNoClass},
    {5558, 5558, 5557, kImage, kNoClass},
    {5562, 5562, kSpinPadButton, kXform, kNoClass},
    {kSpinBallName, kSpinBallName, kSpinPadButton, kText, kElement},
    // The left chat bubble's holder and slide, which the top bar places and slides with it.
    {kChatRoot, kChatRoot, kRootButton, kXform, kNoClass},
    {5582, 5583, kChatRoot, kPlain, kNoClass},
    {kChatSlide, kChatSlide, kChatRoot, kXform, kNoClass},
    // The chat bubbles at the bar's two ends: root, scaled part, the text bubble with its
    // text and the icon bubble with its icon (the right one's ids are the left's + 16).
    HUD_BUBBLE(0),
    HUD_BUBBLE(kBubbleStride),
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
    // Announcements: the caption panel (drawn into the caption texture, never on the HUD),
    // and the pop-ups' root at the canvas centre with the badge and its image.
    {kCaptionPanel, kCaptionPanel, 0, kText, kNoClass},
    {kPopupRoot, kPopupRoot, 0, kXform, kNoClass},
    {kBadge, kBadge, kPopupRoot, kXform, kNoClass},
    {kBadge + 1, kBadge + 1, kBadge, kPlain, kNoClass},
    {kBadgeImage, kBadgeImage, kBadge, kImage, kNoClass},
    // The spin panel's read-outs on the club and ball panel, after its list: the club's
    // icon and name, the three axes' tracks (a layered face each, which greys for an axis
    // the club cannot spin) and their captions; the ball's rim, whose scale is a drag's full
    // reach.
    {4548, 4615, kSpinPanel, kPlain, kNoClass},
    {kClubIcon, kClubIcon, kSpinPanel, kImage, kNoClass},
    {kClubName, kClubName, kSpinPanel, kText, kNoClass},
    {kUpperTrack, kUpperTrack, kSpinPanel, kXform, kNoClass}, {kUpperTrack + 1, kUpperTrack + 1, kUpperTrack, kMaterial, kNoClass},
    {kLowerTrack, kLowerTrack, kSpinPanel, kXform, kNoClass}, {kLowerTrack + 1, kLowerTrack + 1, kLowerTrack, kMaterial, kNoClass},
    {kSideTrack, kSideTrack, kSpinPanel, kXform, kNoClass}, {kSideTrack + 1, kSideTrack + 1, kSideTrack, kMaterial, kNoClass},
    {kAxisTexts[0], kAxisTexts[0], kSpinPanel, kText, kNoClass},
    {kAxisTexts[1], kAxisTexts[1], kSpinPanel, kText, kNoClass},
    {kAxisTexts[2], kAxisTexts[2], kSpinPanel, kText, kNoClass},
    {kSpinAnchor, kSpinAnchor, kSpinPanel, kXform, kNoClass},
    {kSpinPreviewTitle, kSpinPreviewTitle, kSpinPanel, kText, kNoClass},
    // The ball's three attributes: their button group, then per attribute a group with its
    // icon and name; and the tooltip that names a tapped one.
    {kAttributeButtons, kAttributeButtons, kSpinPanel, kPlain, kButton},
    {kAttributeButtons + 1, kAttributeButtons + 18, kAttributeButtons, kPlain, kNoClass},
    {4597, 4597, kAttributeButtons, kXform, kNoClass}, {4598, 4602, 4597, kPlain, kNoClass},
    {4601, 4601, 4597, kImage, kNoClass}, {4602, 4602, 4597, kText, kNoClass},
    {4603, 4603, kAttributeButtons, kXform, kNoClass}, {4604, 4608, 4603, kPlain, kNoClass},
    {4607, 4607, 4603, kImage, kNoClass}, {4608, 4608, 4603, kText, kNoClass},
    {4609, 4609, kAttributeButtons, kXform, kNoClass}, {4610, 4614, 4609, kPlain, kNoClass},
    {4613, 4613, 4609, kImage, kNoClass}, {4614, 4614, 4609, kText, kNoClass},
    {kSpinTip, kSpinTip, kRootButton, kXform, kNoClass}, {kSpinTip + 1, kSpinTipText, kSpinTip, kPlain, kNoClass},
    {kSpinTip + 1, kSpinTip + 1, kSpinTip, kImage, kNoClass}, {kSpinTipText, kSpinTipText, kSpinTip, kText, kNoClass},
    // The bag panel: its root and the scaled body with the back, title, close button, the
    // step dots (kBagDotCount of kBagDotIds each) and the message bubble with its touch
    // area.
    {kBagRoot, kBagRoot, kRootButton, kXform, kNoClass},
    {kBagRoot + 1, kBagMessage, kBagRoot, kPlain, kNoClass},
    {kBagHolder, kBagHolder, kBagRoot, kTouch, kButton},
    {kBagScaled, kBagScaled, kBagRoot, kXform, kNoClass},
    {kBagScaled + 1, kBagMessage, kBagScaled, kPlain, kNoClass},
    {kBagBack, kBagBack, kBagScaled, kImage, kNoClass},
    {kBagTitle, kBagTitle, kBagScaled, kText, kNoClass},
    {kBagClose, kBagClose, kBagScaled, kTouch, kButton},
    {kBagCards, kBagCards, kBagScaled, kPlain, kButton},
    {kBagDots, kBagDots, kBagScaled, kPlain, kButton},
    {kBagBubble, kBagBubble, kBagScaled, kXform, kNoClass},
    {kBagBubble + 1, kBagMessage, kBagBubble, kPlain, kNoClass},
    {kBagBubble + 1, kBagBubble + 1, kBagBubble, kImage, kNoClass},
    {kBagFrame, kBagFrame + 1, kBagBubble, kImage, kElement},
    {kBagArea, kBagArea, kBagBubble, kTouch, kNoClass},
    {kBagMessage, kBagMessage, kBagBubble, kText, kElement},
};

// Bag card k (a card per bag slot): its root and a face; the club screens' filler fills
// the record the catalogue keeps on the root.
bool BagCardShape(int32_t id, HudRow* out) {
  if (id < kBagCardFirst || id >= kBagCardFirst + kBagCardCount * kBagCardIds) return false;
  const int32_t root = kBagCardFirst + (id - kBagCardFirst) / kBagCardIds * kBagCardIds;
  if (id == root) *out = {id, id, kBagCards, kXform, kNoClass};
  else if (id == root + 1) *out = {id, id, root, kImage, kNoClass};
  else *out = {id, id, root, kPlain, kNoClass};
  return true;
}

// Step dot k's parts, from its root (the bag tab record's): node, button, ring, spring,
// face, tile, glow, number, lock.
bool BagDotShape(int32_t id, HudRow* out) {
  if (id < kBagDotFirst || id >= kBagDotFirst + kBagDotCount * kBagDotIds) return false;
  const int32_t root = kBagDotFirst + (id - kBagDotFirst) / kBagDotIds * kBagDotIds;
  constexpr HudRow kParts[kBagDotIds] = {
      {0, 0, -1, kPlain, kNoClass},   {1, 1, 0, kXform, kNoClass},    {2, 2, 1, kTouch, kButton},
      {3, 3, 2, kImage, kNoClass},    {4, 4, 2, kXform, kElement},    {5, 5, 4, kMaterial, kElement},
      {6, 6, 2, kImage, kElement},    {7, 7, 2, kImage, kElement},    {8, 8, 2, kText, kElement},
      {9, 9, 1, kImage, kNoClass}};
  const HudRow& r = kParts[id - root];
  *out = {id, id, r.parent < 0 ? kBagDots : root + r.parent, r.type, r.scriptClass};
  return true;
}
#undef HUD_BAR
#undef HUD_BUBBLE
#define LIVE_BUTTON(b)                                   \
  {(b), (b) + 4, (b), kPlain, kNoClass},                 \
      {(b), (b), kLiveSlide, kTouch, kButton},           \
      {(b) + 1, (b) + 1, (b), kXform, kElement},         \
      {(b) + 2, (b) + 2, (b), kMat, kElement},           \
      {(b) + 4, (b) + 4, (b), kText, kNoClass}
static_assert(kB2 == kB1 + kS);

// Closed panels at start: their states show them. The spin pad's touch area shows with the
// spin panel, not with the spin button's group.
constexpr int32_t kHudHidden[] = {kMessage,   kTopBar,     kBanner,     kSpinGroup,  kShareGroup,
                                  kSpinPadButton, kCaptionPanel, kBadge, kBadgeImage, kBubbleRoot,
                                  kBubbleRoot + kBubbleStride, kChatBar, kLivePanel, kLiveIndicator,
                                  kBagRoot, kBagBubble, kSpinTip, kClanButtonRoot, kUnreadBadge};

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
    {151, 0xFF2E5E86u}, {152, 0xFFFFFFFFu}, {153, 0xFFFFFFFFu},
    // The club cards' fill (115), rarity frames (172, 184, 185), count fills (178-180: no
    // further level, enough cards, not enough) and the stat bars' values (179-181).
    {115, 0xFF2E9E44u}, {172, 0x50000000u}, {178, 0xFFF2C230u}, {179, 0xFF2E9E44u}, {180, 0xFF3A8FD8u},
    {181, 0xFFF2C230u}, {184, 0xFF5A86AAu}, {185, 0xFF2E5E86u}};
// Style prototypes keep the image defaults' texture coordinates: the whole texture.
constexpr int32_t kStyleProtoFirst = 90, kStyleProtoLast = 112;
struct TextProto {
  int32_t id;
  uint32_t colour, outline;  // 0xAARRGGBB
};
constexpr int32_t kTextStyleProtos[] = {208, 209, 210};
constexpr TextProto kTextColourProtos[] = {
    {213, 0xFFFFFFFFu, 0xFF000000u}, {215, 0xFFFFFFFFu, 0xFF000000u}, {219, 0xFF6CE070u, 0xFF000000u},
    {220, 0xFFFFFFFFu, 0xFF000000u}, {221, 0xFF1C3A56u, 0xFFFFFFFFu},
    {230, 0xFFFFD020u, 0xFF000000u}, {237, 0xFFFFFFFFu, 0xFF1C3A56u}};
constexpr float kTextOutline = 2.0f;  // the text style prototypes' outline factor
constexpr float kHudTextScale = 2.0f;

constexpr uint32_t kBarColour = 0x90142C44u, kChipColour = 0xFFF2C230u, kMarkerColour = 0xFFFFD020u;
constexpr uint32_t kPictureColours[2] = {0xFF3A8FD8u, 0xFFD8503Au};

// The chat bar's subtree, top level: root, the holder whose height is the picker's margin,
// the slide with the chat button, inside it the close button, the fading icon, the grow
// cover and the two grids (frame with its coloured layer, window, pan, list, cells).
constexpr uint8_t kMat = kMaterial;
constexpr HudRow kChatRows[] = {
    {kChatBar, kChatLast, kChatBar, kPlain, kNoClass},
    {kChatBar, kChatBar, 0, kXform, kNoClass},
    {kChatHolder, kChatHolder, kChatBar, kImage, kNoClass},
    {kChatBarSlide, kChatBarSlide, kChatBar, kXform, kNoClass},
    {kChatButton, kChatLast, kChatButton, kPlain, kNoClass},
    {kChatButton, kChatButton, kChatBarSlide, kTouch, kButton},
    {kChatClose, kChatClose, kChatButton, kTouch, kButton},
    {6161, 6163, kChatClose, kPlain, kNoClass},
    {6161, 6161, kChatClose, kXform, kElement},
    {6162, 6162, kChatClose, kMat, kElement},
    {6164, 6165, kChatButton, kImage, kElement},
    {kChatIcon, kChatIcon, kChatButton, kMat, kNoClass},
    {kChatCover, kChatCover, kChatButton, kImage, kNoClass},
    {kIconFrame, kIconFrame, kChatButton, kXform, kNoClass},
    {6169, 6332, kIconFrame, kPlain, kNoClass},
    {6169, 6169, kIconFrame, kMat, kNoClass},
    {kIconView, kIconView, kIconFrame, kTouch, kButton},
    {kIconPan, 6332, kIconView, kPlain, kNoClass},
    {kIconPan, kIconPan, kIconView, kXform, kNoClass},
    {kIconList, 6332, kIconPan, kPlain, kButton},
    {kPhraseFrame, kPhraseFrame, kChatButton, kXform, kNoClass},
    {6334, 6457, kPhraseFrame, kPlain, kNoClass},
    {6334, 6334, kPhraseFrame, kMat, kNoClass},
    {kPhraseView, kPhraseView, kPhraseFrame, kTouch, kButton},
    {kPhrasePan, 6457, kPhraseView, kPlain, kNoClass},
    {kPhrasePan, kPhrasePan, kPhraseView, kXform, kNoClass},
    {kPhraseList, 6457, kPhrasePan, kPlain, kButton},
    {kChatLast, kChatLast, kChatButton, kImage, kElement},
};
// The clan-chat button's group, top level (adopted by the root button once every object is
// added): root, slide, the button with its spring, face, look, label and the clan's badge,
// and the unread badge with its count.
constexpr HudRow kClanButtonRows[] = {
    {kClanButtonRoot, kClanButtonLast, kClanButtonRoot, kPlain, kNoClass},
    {kClanButtonRoot, kClanButtonRoot, 0, kXform, kNoClass},
    {kClanButtonSlide, kClanButtonSlide, kClanButtonRoot, kXform, kNoClass},
    {kClanButton, kClanButtonLast, kClanButton, kPlain, kNoClass},
    {kClanButton, kClanButton, kClanButtonSlide, kTouch, kButton},
    {kClanButtonSpring, kClanBadge, kClanButtonSpring, kPlain, kNoClass},
    {kClanButtonSpring, kClanButtonSpring, kClanButton, kXform, kElement},
    {kClanButtonSpring + 1, kClanButtonSpring + 1, kClanButtonSpring, kMat, kElement},
    {kClanButtonLook, kClanButtonLook, kClanButtonSpring, kImage, kNoClass},
    {kClanButtonLabel, kClanButtonLabel, kClanButtonSpring, kText, kNoClass},
    {kClanBadge, kClanBadge, kClanButtonSpring, kXform, kNoClass},
    {kUnreadBadge, kClanButtonLast, kUnreadBadge, kPlain, kNoClass},
    {kUnreadBadge, kUnreadBadge, kClanButton, kImage, kNoClass},
    {kUnreadCount, kUnreadCount, kUnreadBadge, kText, kNoClass},
};
// A picker cell by its offset from the cell's root: root (its record), place, button,
// spring, face, a plain part, two frames and the shine, and the content (its parent by
// offset; the root's parent is the list).
struct CellRow {
  int32_t parentOffset;
  uint8_t type, scriptClass;
};
constexpr CellRow kCellRows[] = {
    {-1, kPlain, kNoClass}, {0, kXform, kNoClass},  {1, kTouch, kButton}, {2, kXform, kElement},
    {2, kMat, kElement},    {2, kPlain, kNoClass},  {2, kImage, kElement}, {2, kImage, kElement},
    {2, kImage, kElement},  {2, kImage, kNoClass},
};
// The live-stream prompt, top level: panel, slide and the sprung buttons (button, spring,
// face, a plain part, the label under the spring), the indicator beside "Check".
constexpr HudRow kLiveRows[] = {
    {kLivePanel, kLiveLast, kLivePanel, kPlain, kNoClass},
    {kLivePanel, kLivePanel, 0, kXform, kNoClass},
    {kLiveSlide, kLiveLast, kLiveSlide, kPlain, kNoClass},
    {kLiveSlide, kLiveSlide, kLivePanel, kXform, kNoClass},
    LIVE_BUTTON(37764), LIVE_BUTTON(kLiveCheck), LIVE_BUTTON(kLiveFaceTime), LIVE_BUTTON(kLiveBroadcast),
    {kLiveIndicator, kLiveIndicator, kLiveCheck, kImage, kNoClass},
};
#undef LIVE_BUTTON

bool ChatCornerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  bool found = false;
  const int32_t cellBase = id >= kIconCellsFirst && id < kIconCellsFirst + kIconCells * kPickerCellStride ? kIconCellsFirst
                           : id >= kPhraseCellsFirst && id < kPhraseCellsFirst + kPhraseCells * kPickerCellStride
                               ? kPhraseCellsFirst
                               : 0;
  if (cellBase) {
    const int32_t root = cellBase + (id - cellBase) / kPickerCellStride * kPickerCellStride;
    const CellRow& c = kCellRows[id - root];
    *parent = c.parentOffset < 0 ? (cellBase == kIconCellsFirst ? kIconList : kPhraseList) : root + c.parentOffset;
    *type = c.type, *scriptClass = c.scriptClass;
    return true;
  }
  for (const HudRow& r : kChatRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  for (const HudRow& r : kClanButtonRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  for (const HudRow& r : kLiveRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  return found;
}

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
  if (!found) found = ChatCornerShape(id, parent, type, scriptClass);
  if (HudRow dot{}; BagDotShape(id, &dot)) *parent = dot.parent, *type = dot.type, *scriptClass = dot.scriptClass, found = true;
  if (HudRow card{}; BagCardShape(id, &card)) *parent = card.parent, *type = card.type, *scriptClass = card.scriptClass, found = true;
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
  // Curves 37 (the chat bar's rise) and 43 (the picker's growth) ease the same way, where no
  // other part of the sample gave them a shape.
  for (int32_t curve : {37, 43})
    if (curve < d.Count() && d.Type(curve) == kPlain) {
      d.SetType(curve, 13);
      d.SetSampledCurve(curve, values);
    }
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
  rect(5558, 0, 0, 40, 40, 0xFFE05040u);
  text(kSpinBallName, 0, 220, 440, 60, "", 0xFFFFFFFFu);
  // The ball grows from its button to its anchor on the club and ball panel (whose origin
  // is the canvas's bottom centre): right of the drawer's back, a pad's reach inside the
  // canvas. The club's read-outs share the back's upper part with the header (placed from
  // the body's origin, the list's top-left corner); the attributes stand below the pad.
  // The rim (5545) is the ball's radius: its scale, set with the ball above.
  namespace bd = balldrawer;
  const float bodyX = bd::kBodyX, bodyY = bd::kBodyY;
  at(kSpinAnchor, 540, -480);
  text(kSpinPreviewTitle, 540, -790, 700, 60, "", 0xFFFFFFFFu);
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t group = 4597 + 6 * i;
    at(group, 430 + 110 * static_cast<float>(i), -150);
    rect(group + 4, 0, 0, 90, 90, 0xFFFFFFFFu);
    text(group + 5, 0, 70, 120, 40, "", 0xFFFFFFFFu);
  }
  rect(kSpinTip + 1, 0, -120, 420, 100, 0xF0FFFFFFu);
  text(kSpinTipText, 0, -120, 400, 90, "", 0xFF1C3A56u);
  rect(kClubIcon, bodyX + 620, bodyY - 300, 120, 120, 0xFFFFFFFFu);
  text(kClubName, bodyX + 850, bodyY - 300, 300, 60, "", 0xFFFFFFFFu);
  const float trackY[] = {-210, -140, -70};
  const int32_t tracks[] = {kUpperTrack, kLowerTrack, kSideTrack};
  for (int32_t i = 0; i < 3; ++i) {
    at(tracks[i], bodyX + 700, bodyY + trackY[i]);
    text(kAxisTexts[i], bodyX + 500, bodyY + trackY[i], 200, 50, "", 0xFFFFFFFFu);
  }
  // The bag panel at the canvas's bottom centre; the body's y is its state's.
  at(kBagRoot, half, 1080);
  at(kBagScaled, 0, -520);
  rect(kBagBack, 0, 0, 900, 420, kBarColour);
  text(kBagTitle, 0, -160, 600, 60, "Bags", 0xFFFFFFFFu);
  rect(kBagClose, 400, -160, 80, 80, 0);
  for (int32_t k = 0; k < kBagDotCount; ++k) {
    const int32_t root = kBagDotFirst + k * kBagDotIds;
    at(root + 1, 0, -90);  // the dots' row above the cards; their state sets x
    rect(root + 2, 0, 0, 110, 110, 0);
    rect(root + 3, 0, 0, 116, 116, 0x80FFD020u);
    rect(root + 6, 0, 0, 100, 100, 0xFF24506Cu);
    rect(root + 7, 0, 0, 100, 100, 0);
    text(root + 8, 0, 0, 90, 60, "", 0xFFFFFFFFu);
    rect(root + 9, 0, 0, 40, 40, 0xFFB0B0B0u);
  }
  for (int32_t k = 0; k < kBagCardCount; ++k) {
    const int32_t root = kBagCardFirst + k * kBagCardIds;
    at(root, -385 + 110 * static_cast<float>(k), 80);
    rect(root + 1, 0, 0, 100, 140, 0xFF2E5E86u);
  }
  at(kBagBubble, 0, -260);
  rect(kBagBubble + 1, 0, 0, 620, 120, 0xF0FFFFFFu);
  rect(kBagArea, 0, 0, 620, 120, 0);
  text(kBagMessage, 0, 0, 600, 110, "", 0xFF1C3A56u);
  at(kShareGroup, kDesignWidth, 1080);
  at(kShareScaled, -180, -140);
  rect(5622, 0, 0, 300, 200, kBarColour);
  rect(kShareButton, 0, 0, 280, 180, 0);
  rect(5626, 0, -30, 80, 80, 0xFFFFFFFFu);
  text(kShareText, 0, 50, 260, 60, "Share", 0xFFFFFFFFu);

  // The announcement badge rests above the centre until a pop-up scales it in; its image
  // takes the caption texture's framed size.
  at(kPopupRoot, half, 540);
  at(kBadge, 0, kBadgeRestY);
  d.Set(kBadge, "scaleX", 0.0f);
  d.Set(kBadge, "scaleY", 0.0f);
  rect(kBadgeImage, 0, 0, 564, 164, 0xFFFFFFFFu);
  text(kCaptionPanel, 0, 0, 500, 100, "", 0xFFFFD020u);
  // Chat bubbles below the bars' outer ends (their states put the roots at the edges).
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t o = side * kBubbleStride;
    const float sign = side == 0 ? 1.0f : -1.0f;
    at(kBubbleRoot + o, sign * -half, kBarHeight + 140);
    at(kBubbleScaled + o, sign * 300, 0);
    rect(kTextBubble + o, 0, 0, 480, 110, 0xF0FFFFFFu);
    text(kBubbleText + o, 0, 0, 450, 90, "", 0xFF1C3A56u);
    rect(kIconBubble + o, 0, 0, 170, 170, 0xF0FFFFFFu);
    rect(kBubbleIcon + o, 0, 0, 140, 140, 0xFFFFFFFFu);
  }
  // The chat bar and its picker, sized as the states expect before they run (a definition
  // of the HUD's own subtree alone leaves them and the live-stream prompt out).
  if (d.Count() <= kLiveLast) return;
  at(kChatBar, kDesignWidth - 140, 1080);
  rect(kChatHolder, 0, 0, 60, 60, 0);
  rect(kChatButton, 0, -120, 180, 190, 0);
  rect(kChatClose, 0, -300, 100, 100, 0);
  rect(kChatCover, 0, 0, 180, 190, kBarColour);
  rect(kIconView, 0, -180, 1000, 264, 0);
  rect(kPhraseView, 0, 160, 1000, 420, 0);
  // The clan-chat button left of the chat bar, its clan's badge drawn on it at the turn's
  // start; the unread badge at its top-right corner. The group hangs in the root button's
  // tree, which the HUD's view draws and whose touches the HUD takes.
  at(kClanButtonRoot, kDesignWidth, 1080);
  rect(kClanButton, -380, -120, 180, 190, 0);
  at(kClanButtonSpring, -380, -120);
  rect(kClanButtonLook, 0, 0, 170, 180, 0xFF2E5E86u);
  text(kClanButtonLabel, 0, 60, 160, 50, "Clan", 0xFFFFFFFFu);
  at(kClanBadge, 0, -20);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kClanBadge, axis, 0.4f);
  rect(kUnreadBadge, -310, -195, 64, 64, 0xFFE05040u);
  text(kUnreadCount, -310, -195, 60, 50, "", 0xFFFFFFFFu);
  d.Adopt(kClanButtonRoot, kRootButton);
  // The live-stream prompt's buttons in a column at the bottom right.
  at(kLivePanel, kDesignWidth, 1080);
  for (int32_t b : {kLiveCheck, kLiveFaceTime, kLiveBroadcast}) {
    const float y = -120.0f * static_cast<float>(1 + (b - kLiveCheck) / 7);
    rect(b, -160, y, 260, 100, 0);
    text(b + 4, 0, 0, 240, 80, "", 0xFFFFFFFFu);
  }
  rect(kLiveIndicator, -320, -120, 30, 30, 0xFFE05040u);
}

}  // namespace guiwriter
