#pragma once
#include <cstdint>
#include <iterator>

#include "game/match/ballgrid.h"
#include "gui/panzoom.h"
#include "scripts/templates/clubrecord.h"
#include "scripts/templates/tplforms.h"

// The bag screens' records, block sizes and shared rows. Both bag screens (the social
// block's and the equipment block's) and the bag list rows reach them here, so every
// copy of a card carries the same records and the drivers read one layout of words.
namespace bagform {

// ---- Block sizes ----------------------------------------------------------------------
constexpr uint16_t kCardButtonWords = kTplRowButtonWords;  // 78: a card or row that grows
constexpr uint16_t kSlideWords = tplform::kSlideWords;     // 17: word 16 the copy's root
constexpr uint16_t kPopWords = 16;
constexpr uint16_t kToggleTabWords = 73;  // button words and the OpenCloseTween in 66-72

// ---- BagTabRecord (7 words) -------------------------------------------------------------
enum BagTabWord : int32_t {
  kTabNode = 1,    // position node: the tab bar sets its x
  kTabButton = 2,  // its word 3 (disabled) set for a locked bag
  kTabNumber = 3,
  kTabTile = 4,    // image colours show the tab's state
  kTabLock = 5,
  kTabMark = 6,    // current-bag mark
  kTabWords = 7,
};
inline constexpr TplDefault kBagTabRecord[] = {
    {0, false, -1},          {kTabNode, true, 1}, {kTabButton, true, 2}, {kTabNumber, true, 8},
    {kTabTile, true, 6},     {kTabLock, true, 9}, {kTabMark, true, 3},
};

// ---- ClubSlotCardRecord (69 words), also the club row item ------------------------------
// The club card record (clubcard::Word); word 11 of the stats copy is the in-bag flag, which
// the card's update keeps current every frame.
inline constexpr clubcard::Part kClubSlotParts[] = {
    {29, 2},  {30, 55}, {31, 64}, {32, 5},  {33, 41}, {34, 20}, {35, 48}, {36, 50}, {37, 51}, {38, 53}, {39, 19},
    {40, 11}, {41, 47}, {42, 40}, {43, 13}, {44, 14}, {46, 16}, {47, 25}, {49, 30}, {50, 34}, {51, 35}, {52, 62},
    {53, 71}, {54, 21}, {55, 22}, {56, 26}, {57, 27}, {58, 28}, {59, 31}, {60, 32}, {61, 38}, {62, 12}, {63, 39},
    {64, 37}, {65, 33},
};
inline constexpr auto kClubCardRecord = clubcard::Record(kClubSlotParts);
static_assert(std::size(kClubCardRecord) == 37, "word 0, the 35 part ids and the refresh flag");

// ---- BallSetCardRecord (26 words): the grid core's card record --------------------------
inline constexpr TplDefault kBallSetCardRecord[] = {
    {kCardItem, false, -1},     {kCardButton, true, 2},    {3, true, 5},               {5, true, 20},
    {kCardName, true, 19},      {kCardCaption, true, 11},  {kCardPackText, true, 30},  {kCardImageA, true, 12},
    {kCardImageB, true, 13},    {kCardIcon, true, 16},     {kCardStockGroup, true, 21}, {kCardBarFrame, true, 22},
    {kCardBarFill, true, 24},   {20, true, 26},            {kCardStockText, true, 29},
};

// ---- Shared forms -------------------------------------------------------------------
// Toggle tabs: the touch area grows 128 -> 160 while selected or pressed.
inline constexpr TplButton kToggleTab{2433, -1, TplGrow::kAnimate, false, 36, 128.0f, 160.0f};
// Their labels: style 208, fitted to the tab, colours 224 / 225 by selection.
inline constexpr TplElement kTabLabel = [] {
  TplElement e = tplform::FittedText(208, -1, TplRef::kOwner, 16, 8, -32, -48);
  e.textSelection = TplTextSelection::kColours;
  return e;
}();
inline constexpr TplElement kShownSelected = [] {
  TplElement e{};
  e.show = TplShow::kOwnerSelected;
  return e;
}();
inline constexpr TplElement kShownUnselected = [] {
  TplElement e{};
  e.show = TplShow::kOwnerUnselected;
  return e;
}();
// The club slot card: 300 -> 370 in 0.375 s on curve 36.
inline constexpr TplButton kSlidingCard{2436, -1, TplGrow::kRow, false, 36, 300.0f, 370.0f};
// Action button pops: scale windows of 0.25 s from 0.0625 s and 0.125 s.
inline constexpr TplTween kPopA{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.0625f};
inline constexpr TplTween kPopB{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.125f};
// Tags: the in-bag tag follows word 11 of the copy's root (own word 16); the in-use tag
// follows the card button's selection.
inline constexpr TplTween kTagFromRecord{TplTweenKind::kSlide, TplTweenSource::kReference, 36, -80, -130};
inline constexpr TplTween kTagFromOwner{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};
// Own word 16: the copy's root, seven ids before the tag.
inline constexpr TplDefault kTagRoot[] = {{16, true, -7}};

// Bag tab: button, spring, face, tile (colours set by the tab bar), glow and the number.
inline constexpr TplElement kTabTileFrame = tplform::Framed(138, 110, TplRef::kOwner, -2, -2, 4, 4);
inline constexpr TplElement kTabGlow = tplform::Framed(168, 92, TplRef::kOwner, -10, -10, 20, 20);
inline constexpr TplElement kTabNumberText = tplform::FittedText(208, 220, TplRef::kOwner, -2, -2, 4, 4, TplGate::kOwner);
inline constexpr TplRow kBagTabRows[] = {
    {0, TplKind::kPlain, nullptr, kTabWords, kBagTabRecord, static_cast<int32_t>(std::size(kBagTabRecord))},
    {2, TplKind::kButton, &tplform::kPush, tplform::kButtonWords},
    {4, TplKind::kPress, &tplform::kSpring, tplform::kSpringWords},
    {5, TplKind::kPress, &tplform::kFace, tplform::kFaceWords},
    {6, TplKind::kElement, &kTabTileFrame, tplform::kElementWords},
    {7, TplKind::kElement, &kTabGlow, tplform::kElementWords},
    {8, TplKind::kElement, &kTabNumberText, tplform::kElementWords},
};

// ---- Frame pieces both bag screens share ------------------------------------------------
// The balls page's pan view: vertical, 4000 units of content until the grid sets its own.
inline constexpr TplScroll kBallsView{TplScrollKind::kPanZoom, false, 4000.0f};
constexpr uint16_t kBallsViewWords = 3 + sizeof(PanZoomState) / 4;
// The tab row's plate and the content's frames, open at the top.
inline constexpr TplElement kTabPlateInner = tplform::Framed(184, 98, TplRef::kOwner, -4, -4, 8, 4);
inline constexpr TplElement kTabPlateOuter = tplform::Framed(168, 100, TplRef::kOwner, -20, -20, 40, 20);
inline constexpr TplElement kContentInner = tplform::Framed(182, 97, TplRef::kParent, -4, 0, 8, 4);
inline constexpr TplElement kContentOuter = tplform::Framed(168, 99, TplRef::kParent, -20, 0, 40, 20);

// The two toggle tabs (clubs, balls), one copy each, 12 ids apart: the tab, its selected
// mark (+1) with the selected frames, the face, the unselected mark (+7) with its frames,
// and the label.
inline constexpr TplElement kTabOnInner = tplform::Framed(184, 93, TplRef::kOwner, -4, -4, 8, 4);
inline constexpr TplElement kTabOnOuter = tplform::Framed(168, 94, TplRef::kOwner, -20, -20, 40, 20);
inline constexpr TplElement kTabOffInner = tplform::Framed(185, 95, TplRef::kOwner, -4, -4, 8, 4);
inline constexpr TplElement kTabOffOuter = tplform::Framed(172, 96, TplRef::kOwner, -20, -20, 40, 20);
inline constexpr TplRow kToggleTabRows[] = {
    {0, TplKind::kButton, &kToggleTab, kToggleTabWords},
    {1, TplKind::kElement, &kShownSelected, tplform::kElementWords},
    {4, TplKind::kElement, &kTabOnInner, tplform::kElementWords},
    {5, TplKind::kElement, &kTabOnOuter, tplform::kElementWords},
    {6, TplKind::kPress, &tplform::kFace, tplform::kFaceWords},
    {7, TplKind::kElement, &kShownUnselected, tplform::kElementWords},
    {8, TplKind::kElement, &kTabOffInner, tplform::kElementWords},
    {9, TplKind::kElement, &kTabOffOuter, tplform::kElementWords},
    {10, TplKind::kElement, &kTabLabel, tplform::kElementWords},
};
constexpr int32_t kToggleTabStride = 12;

// The locked-bag bubble, by offset from its first frame: frames round the parent, the
// message (+2), and its button (+4) with spring, face, light frames and caption.
inline constexpr TplElement kBubbleCaption = tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
inline constexpr TplRow kLockedBubbleRows[] = {
    {0, TplKind::kElement, &tplform::kFrameParent4, tplform::kElementWords},
    {1, TplKind::kElement, &tplform::kGlowParent20, tplform::kElementWords},
    {2, TplKind::kElement, &tplform::kEmpty, tplform::kElementWords},
    {4, TplKind::kButton, &tplform::kListPush, tplform::kButtonWords},
    {5, TplKind::kPress, &tplform::kSpring, tplform::kSpringWords},
    {6, TplKind::kPress, &tplform::kFace, tplform::kFaceWords},
    {8, TplKind::kElement, &tplform::kLightInner, tplform::kElementWords},
    {9, TplKind::kElement, &tplform::kLightOuter, tplform::kElementWords},
    {10, TplKind::kElement, &tplform::kShine, tplform::kElementWords},
    {11, TplKind::kElement, &kBubbleCaption, tplform::kElementWords},
};

// ---- The club row (72 ids, 35 handlers): the club slot card's record on a taller row ----
// It grows 300 -> 476; its in-bag slide finds its row item (the nearest ancestor of
// object 1383's class) at initialise and follows word 11 there only.
inline constexpr TplButton kExpandingRow{2436, -1, TplGrow::kRow, false, 36, 300.0f, 476.0f};
inline constexpr TplTween kTagFromRow{TplTweenKind::kSlide, TplTweenSource::kRow, 36, -80, -130, 0, 1383};
inline constexpr TplDefault kTagRowModel[] = {{16, false, 1383}};

// ---- The ball set card (31 ids), one table for all 28 copies ----------------------------
inline constexpr TplElement kCardText = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
inline constexpr TplElement kCardInner = tplform::Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kCardOuter = tplform::Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
inline constexpr TplElement kCardIconLink = tplform::Linked(TplRef::kSelfMinus2);
inline constexpr TplElement kCardParentFit1 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2);
inline constexpr TplElement kCardParentClip = tplform::Fitted(TplFit::kClip, TplRef::kParent, 0, 0, 0, 0);
inline constexpr TplElement kCardGreatFit1 = tplform::Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
// Upper half of its parent, 6 in: dh = -2 - parent height / 2.
inline constexpr TplElement kCardBarShine =
    tplform::Fitted(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
inline constexpr TplElement kCardParentFit3 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6);
// The count text refits only when its card is marked changed (or shown again).
// The card templates' action button shine: round the owner, its whole height.
inline constexpr TplElement kCardShine = tplform::Framed(147, 105, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kCardCountText =
    tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0, TplGate::kNewOwner);

// Rows by offset; the first five (record, button, spring, face, tag) lead so that a copy
// split between two blocks takes a prefix and the rest.
inline constexpr TplRow kBallSetCardRows[] = {
    {0, TplKind::kPlain, nullptr, kCardWords, kBallSetCardRecord, static_cast<int32_t>(std::size(kBallSetCardRecord))},
    {2, TplKind::kButton, &tplform::kListPush, tplform::kButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, tplform::kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, tplform::kFaceWords},
    {7, TplKind::kTween, &kTagFromOwner, kSlideWords, kTagRoot, 1},
    {9, TplKind::kElement, &tplform::kFrameParent4, tplform::kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, tplform::kElementWords},
    {11, TplKind::kElement, &kCardText, tplform::kElementWords},
    {12, TplKind::kElement, &kCardInner, tplform::kElementWords},
    {13, TplKind::kElement, &kCardOuter, tplform::kElementWords},
    {17, TplKind::kElement, &kCardIconLink, tplform::kElementWords},
    {19, TplKind::kElement, &tplform::kText208, tplform::kElementWords},
    {23, TplKind::kElement, &kCardParentFit1, tplform::kElementWords},
    {25, TplKind::kElement, &kCardParentClip, tplform::kElementWords},
    {26, TplKind::kElement, &kCardGreatFit1, tplform::kElementWords},
    {27, TplKind::kElement, &kCardBarShine, tplform::kElementWords},
    {28, TplKind::kElement, &kCardParentFit3, tplform::kElementWords},
    {29, TplKind::kElement, &kCardCountText, tplform::kElementWords},
    {30, TplKind::kElement, &tplform::kEmpty, tplform::kElementWords},
};
constexpr int32_t kBallSetCardRowCount = static_cast<int32_t>(std::size(kBallSetCardRows));
constexpr int32_t kBallSetCardLeadRows = 5;  // offsets 0-7
static_assert(kBallSetCardRows[kBallSetCardLeadRows - 1].offset == 7 && kBallSetCardRows[kBallSetCardLeadRows].offset == 9);

// The grid: 28 copies of 31 ids from 9835; the social block holds copies 0-8 and copy 9
// up to offset 7, the bag list rows block the rest.
constexpr int32_t kBallSetCardBase = 9835, kBallSetCardStride = 31, kBallSetCards = 28;
constexpr int32_t kBallSetCardsWhole = 9;  // copies 0-8 in the social block

}  // namespace bagform
