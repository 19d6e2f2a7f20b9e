#include "scripts/match/matchblocks.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The match HUD under the layer's root: club picker (head, eight club cards, bag tabs and
// the bag bubble), the ball picker's title, the ball spin control, the hint and quick-chat
// bubbles, the corner notice and the share group. The driving states reach these elements
// by id only; the tables give each id its template and parameters.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kFadeWords;
using tplform::kSlideWords;
using tplform::kSpringWords;

// ---- This block's own forms ----------------------------------------------------------
constexpr TplElement kHudFrame183 = tplform::Framed(183, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kHudOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
constexpr TplElement kHudParentFit4In = tplform::Fitted(TplFit::kRect, TplRef::kParent, 4, 4, -8, -8);
constexpr TplElement kHudParentFit2 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
// A bubble's or card's text, inset in its parent; the driving states set the text.
constexpr TplElement kHudParentText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
constexpr TplValue kHudCentredColumn{TplValueKind::kCentreTwoRows};
constexpr TplValue kHudHalfGap{TplValueKind::kGapOffset};
// White while the spin button is held, fading out after release.
constexpr TplTween kHudFade{TplTweenKind::kFadePressed};

// Club card: frames round the card button, the in-use tag that slides with the row word 11.
constexpr TplElement kHudCardInner = tplform::Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kHudCardOuter = tplform::Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplTween kHudCardTag{TplTweenKind::kSlide, TplTweenSource::kRow};

// ---- Row records -----------------------------------------------------------------------
// Club card record (69 words): 0 the club shown, 11 in use, 29-65 the card's part ids,
// 68 "fill again". The filler and the per-frame update reach the parts only through these.
constexpr uint16_t kHudCardWords = 69;
constexpr TplDefault kHudCardRecord[] = {
    {0, false, -1},  {29, true, 2},  {32, true, 5},  {34, true, 20}, {39, true, 19}, {40, true, 11},
    {43, true, 13},  {44, true, 14}, {46, true, 16}, {50, true, 23}, {51, true, 24}, {60, true, 21},
    {61, true, 27},  {62, true, 12}, {63, true, 28}, {64, true, 26}, {65, true, 22}, {68, false, 1},
};

// ---- Tables ----------------------------------------------------------------------------
constexpr TplRow kHudBallTitleRows[] = {
    {5204, TplKind::kElement, &tplform::kText208c230, kElementWords},
};

constexpr TplRow kHudPickerRows[] = {
    {5207, TplKind::kButton, &tplform::kOutsideTap, kButtonWords},  // touch catcher: word 33
    {5209, TplKind::kValue, &kHudCentredColumn, kElementWords},
    {5212, TplKind::kElement, &kHudFrame183, kElementWords},
    {5213, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5214, TplKind::kValue, &kHudHalfGap, kElementWords},
    {5215, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {5217, TplKind::kButton, &tplform::kPushBack, kButtonWords},  // close
    {5218, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {5219, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5221, TplKind::kElement, &kHudOwnerFit2, kElementWords},
    {5222, TplKind::kElement, &kHudOwnerFit2, kElementWords},
    {5225, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {5226, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {5227, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5229, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the cards' parent
    {5464, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5466, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {5467, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {5468, TplKind::kButton, &tplform::kGroup, kButtonWords},  // tab bar: words 55, 56
    {5528, TplKind::kElement, &tplform::kFrameParent4, kElementWords},  // bag bubble
    {5529, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5530, TplKind::kElement, &tplform::kEmpty, kElementWords},  // its text, set by the picker
};

constexpr TplRow kHudCardRows[] = {
    {0, TplKind::kPlain, nullptr, kHudCardWords, kHudCardRecord, static_cast<int32_t>(std::size(kHudCardRecord))},
    {2, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFaceGlow, kFaceWords},
    {7, TplKind::kTween, &kHudCardTag, kSlideWords},
    {9, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {11, TplKind::kElement, &kHudParentText, kElementWords},
    {13, TplKind::kElement, &kHudCardInner, kElementWords},
    {14, TplKind::kElement, &kHudCardOuter, kElementWords},
    {17, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {19, TplKind::kElement, &tplform::kText208, kElementWords},
};

constexpr TplRow kHudSpinRows[] = {
    {5536, TplKind::kButton, &tplform::kPush, kButtonWords},  // opens the spin pad
    {5539, TplKind::kPress, &tplform::kSpringLarge, kSpringWords},
    {5541, TplKind::kTween, &kHudFade, kFadeWords},
    {5542, TplKind::kPress, &tplform::kSpringLarge, kSpringWords},
    {5553, TplKind::kButton, &tplform::kPush, kButtonWords},  // the pad, dragged
    {5568, TplKind::kElement, &tplform::kPlainLabel, kElementWords},  // the ball's name
};

constexpr TplRow kHudBubbleRows[] = {
    {5578, TplKind::kElement, &tplform::kFrameParent4, kElementWords},  // spin hint
    {5579, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5580, TplKind::kElement, &kHudParentText, kElementWords},
    {5588, TplKind::kElement, &kHudParentFit4In, kElementWords},  // left quick-chat bubble
    {5589, TplKind::kElement, &kHudParentFit2, kElementWords},
    {5590, TplKind::kElement, &kHudParentText, kElementWords},
    {5593, TplKind::kElement, &kHudParentFit4In, kElementWords},
    {5594, TplKind::kElement, &kHudParentFit2, kElementWords},
    {5604, TplKind::kElement, &kHudParentFit4In, kElementWords},  // right quick-chat bubble
    {5605, TplKind::kElement, &kHudParentFit2, kElementWords},
    {5606, TplKind::kElement, &kHudParentText, kElementWords},
    {5609, TplKind::kElement, &kHudParentFit4In, kElementWords},
    {5610, TplKind::kElement, &kHudParentFit2, kElementWords},
    {5618, TplKind::kElement, &tplform::kText208, kElementWords},  // corner notice
};

constexpr TplRow kHudShareRows[] = {
    {5623, TplKind::kButton, &tplform::kPush, kButtonWords},
    {5624, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {5625, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5629, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

template <size_t N>
constexpr int32_t HudCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

constexpr TplTable kHudTables[] = {
    {"ball picker title", {}, kHudBallTitleRows, HudCount(kHudBallTitleRows)},
    {"club picker", {}, kHudPickerRows, HudCount(kHudPickerRows)},
    {"club cards", {5230, 29, 8}, kHudCardRows, HudCount(kHudCardRows)},
    // The bag screen's tab copy: the same record and rows.
    {"bag tabs", {5469, 10, 5}, bagform::kBagTabRows, HudCount(bagform::kBagTabRows)},
    {"ball spin control", {}, kHudSpinRows, HudCount(kHudSpinRows)},
    {"hint and quick-chat bubbles, corner notice", {}, kHudBubbleRows, HudCount(kHudBubbleRows)},
    {"share group", {}, kHudShareRows, HudCount(kHudShareRows)},
};
}  // namespace

std::span<const TplTable> MatchHudTables() { return kHudTables; }
