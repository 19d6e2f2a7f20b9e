#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include "game/match/ballgrid.h"

#include "gui/panzoom.h"

#include <array>
#include <cstddef>
#include <iterator>

// The ball cards of lists A and B. Both lists use one card: the same 23 element
// behaviours with the same parameters and the same 26-word card record on the copy's
// root; they differ only in the order of two sub-trees inside the 36 ids, so each list
// has its offset map (which offset carries which behaviour) and its record defaults
// (which offsets the record words name). The list states reach a card's parts only
// through the record's words.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSlideWords;
using tplform::kSpringWords;

// ---- The card's own forms --------------------------------------------------------------
constexpr TplElement kBallCaption = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
constexpr TplElement kBallInner = tplform::Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kBallOuter = tplform::Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kBallIcon = tplform::Linked(TplRef::kSelfMinus2);
// Out-of-stock group: the card's lower part, 232 below the button's top, 8 wider.
constexpr TplElement kBallOutGroup = tplform::Fitted(TplFit::kRectB, TplRef::kOwner, -4, 232, 8, -232);
constexpr TplElement kBallOutInner = tplform::Framed(136, 102, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kBallOutOuter = tplform::Framed(137, 103, TplRef::kParent, -20, -20, 40, 40);
constexpr TplElement kBallOutShine =
    tplform::Framed(147, 105, TplRef::kParent, -4, -4, 8, 20, TplHeight::kHalfReference);
constexpr TplElement kBallOutText =
    tplform::FittedText(208, 220, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);
constexpr TplElement kBallBarFrame = tplform::Fitted(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2);
constexpr TplElement kBallBarClip = tplform::Fitted(TplFit::kClip, TplRef::kParent, 0, 0, 0, 0);
constexpr TplElement kBallCardFit = tplform::Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
constexpr TplElement kBallBarInset =
    tplform::Fitted(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
constexpr TplElement kBallBarGlow = tplform::Fitted(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6);
// The stock text refits only when the list marks the card changed.
constexpr TplElement kBallStockText = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0, TplGate::kNewOwner);
// The badge on the ball in play: slides in and out with the card's selection.
constexpr TplTween kBallBadge{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};

// ---- The 23 behaviours, in one order; the lists' offset maps follow it ----------------
struct BallPart {
  TplKind kind;
  const void* params;
  uint16_t words;
};
constexpr BallPart kBallParts[] = {
    {TplKind::kButton, &tplform::kListPush, kButtonWords},  // card button: owner of the rest
    {TplKind::kPress, &tplform::kSpring, kSpringWords},
    {TplKind::kPress, &tplform::kFace, kFaceWords},
    {TplKind::kTween, &kBallBadge, kSlideWords},
    {TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {TplKind::kElement, &kBallCaption, kElementWords},
    {TplKind::kElement, &kBallInner, kElementWords},
    {TplKind::kElement, &kBallOuter, kElementWords},
    {TplKind::kElement, &kBallIcon, kElementWords},
    {TplKind::kElement, &tplform::kText208, kElementWords},  // ball name
    {TplKind::kElement, &kBallOutGroup, kElementWords},
    {TplKind::kElement, &kBallOutInner, kElementWords},
    {TplKind::kElement, &kBallOutOuter, kElementWords},
    {TplKind::kElement, &kBallOutShine, kElementWords},
    {TplKind::kElement, &kBallOutText, kElementWords},
    {TplKind::kElement, &kBallBarFrame, kElementWords},
    {TplKind::kElement, &kBallBarClip, kElementWords},
    {TplKind::kElement, &kBallCardFit, kElementWords},
    {TplKind::kElement, &kBallBarInset, kElementWords},
    {TplKind::kElement, &kBallBarGlow, kElementWords},
    {TplKind::kElement, &kBallStockText, kElementWords},
    {TplKind::kElement, &tplform::kEmpty, kElementWords},  // pack count text
};
constexpr size_t kBallPartCount = std::size(kBallParts);
using BallOffsets = std::array<int32_t, kBallPartCount>;
// List A: out-of-stock group at 20-24, the stock parts and pack count at 26-35.
constexpr BallOffsets kBallOffsetsA = {2, 3, 4, 7, 9, 10, 11, 12, 13, 17, 19, 20,
                                       21, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35};
// List B: the stock parts and pack count first (21-30), the out-of-stock group last.
constexpr BallOffsets kBallOffsetsB = {2, 3, 4, 7, 9, 10, 11, 12, 13, 17, 19, 31,
                                       32, 33, 34, 35, 23, 25, 26, 27, 28, 29, 30};

// ---- Records ---------------------------------------------------------------------------
// BallCardRow, the grid's record of a card (game/match/ballgrid.h): none shown, the part ids
// at the list's own offsets (words 3, 5 and 20 are held for parts the grid never reads).
constexpr uint16_t kBallCardWords = kCardWords;
constexpr TplDefault kBallCardA[] = {
    {kCardItem, false, -1},      {kCardButton, true, 2},     {3, true, 5},                 {5, true, 25},
    {kCardName, true, 19},       {kCardCaption, true, 11},   {kCardPackText, true, 35},    {kCardImageA, true, 12},
    {kCardImageB, true, 13},     {kCardIcon, true, 16},      {kCardStockGroup, true, 26},  {kCardBarFrame, true, 27},
    {kCardBarFill, true, 29},    {20, true, 31},             {kCardStockText, true, 34},   {kCardOutGroup, true, 20},
    {kCardOutText, true, 24},
};
constexpr TplDefault kBallCardB[] = {
    {kCardItem, false, -1},      {kCardButton, true, 2},     {3, true, 5},                 {5, true, 20},
    {kCardName, true, 19},       {kCardCaption, true, 11},   {kCardPackText, true, 30},    {kCardImageA, true, 12},
    {kCardImageB, true, 13},     {kCardIcon, true, 16},      {kCardStockGroup, true, 21},  {kCardBarFrame, true, 22},
    {kCardBarFill, true, 24},    {20, true, 26},             {kCardStockText, true, 29},   {kCardOutGroup, true, 31},
    {kCardOutText, true, 35},
};
// The badge's word 16 holds the copy's root, seven ids before it (duration 0.25 is the
// tween's own default).
constexpr TplDefault kBallBadgeRoot[] = {{16, true, -7}};

using BallRows = std::array<TplRow, kBallPartCount + 1>;
template <size_t N>
constexpr BallRows BallCardRows(const BallOffsets& at, const TplDefault (&record)[N]) {
  BallRows rows{};
  rows[0] = {0, TplKind::kPlain, nullptr, kBallCardWords, record, static_cast<int32_t>(N)};
  for (size_t i = 0; i < kBallPartCount; ++i) {
    const BallPart& p = kBallParts[i];
    rows[i + 1] = {at[i], p.kind, p.params, p.words};
    if (p.params == &kBallBadge) rows[i + 1].defaults = kBallBadgeRoot, rows[i + 1].defaultCount = 1;
  }
  return rows;
}
constexpr BallRows kBallRowsA = BallCardRows(kBallOffsetsA, kBallCardA);
constexpr BallRows kBallRowsB = BallCardRows(kBallOffsetsB, kBallCardB);

// List B's frame: touch area (its height is the view height), pan view, rows' parent.
constexpr uint16_t kBallViewWords = 3 + sizeof(PanZoomState) / 4;
constexpr TplScroll kBallListView{TplScrollKind::kPanZoom, false, 2000.0f};
constexpr TplRow kBallFrameRowsB[] = {
    {4622, TplKind::kButton, &tplform::kPush, kButtonWords},
    {4624, TplKind::kScroll, &kBallListView, kBallViewWords},
    {4625, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

constexpr TplTable kBallTablesA[] = {
    {"ball list A cards", {3684, 36, 24}, kBallRowsA.data(), static_cast<int32_t>(kBallRowsA.size())},
};
constexpr TplTable kBallTablesB[] = {
    {"ball list B frame", {}, kBallFrameRowsB, static_cast<int32_t>(std::size(kBallFrameRowsB))},
    {"ball list B cards", {4626, 36, 16}, kBallRowsB.data(), static_cast<int32_t>(kBallRowsB.size())},
};
}  // namespace

std::span<const TplTable> MatchBallListATables() { return kBallTablesA; }
std::span<const TplTable> MatchBallListBTables() { return kBallTablesB; }
