/*
 * Describes the carousel's screen objects as constant data, with no logic of its own at run time.
 * The forms built first are pointed to by two row lists, one keyed by absolute ids and the other
 * by offsets within a card. The table list pairs those offsets with a first id, a stride and a
 * copy count, so one list serves the whole set of cards. Callers get it as a span.
 */
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"
#include "scripts/tournament/tourrecords.h"

#include <iterator>

// The details screen's frame and its carousel (16659-16862): the root, the drag surface
// with its scroller, the card list and four recycled cards of 49 ids. The carousel state
// places, scales and fills the cards through their records.
namespace tourcarousel {
using namespace tourform;
namespace card = tourrecord::carousel;

// The origin moves back by 2 and the size grows by 4, so a 100 by 60 parent gives 104 by 64. The
// overhang is even on both sides only while the last two numbers are twice the margin.
constexpr TplElement kCardFit2 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kCardFit13 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -13, -13, 26, 26);
// Sized only while the bar above it (the nearest object of 2497's class) moved its fill.
constexpr TplElement kCardFitWithBar = [] {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4, TplGate::kAncestor);
  // Set after the call, which is why this constant is built in a lambda; it goes with the
  // kAncestor gate chosen above.
  e.look.ancestorGateModel = 2497;
  return e;
}();
constexpr TplElement kCardFitHalf =
    tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4, TplGate::kStandard, TplHeight::kHalfReference);
constexpr TplElement kPictureOnGrandparent =
    tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kUpdate);
constexpr TplElement kPictureOnOwner = tplform::LinkedFitted(TplRef::kParent, TplRef::kOwner, TplPass::kUpdate);
constexpr TplValue kBar{TplValueKind::kProgressFill};

// These ids are absolute, as their table gives no base. In the scroll row card::kScroller is the
// id, while the unqualified kScroller is the form.
constexpr TplRow kFrameRows[] = {
    {16659, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {16662, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {16664, TplKind::kButton, &tplform::kPush, kButtonWords},
    {card::kScroller, TplKind::kScroll, &kScroller, card::kScrollerWords},
    {card::kList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// An id is the card's first id plus the offset: with 49 ids a card, the third card's button is 2 *
// 49 + 2 = 100 past kFirstCard. Offsets must stay below the stride or a row would land in the next
// card; 46 is the highest literal here.
constexpr TplRow kCardRows[] = {
    tourrecord::RecordRow(0, card::kWords, card::kRecord),
    {2, TplKind::kButton, &kSoundCard, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFaceGlow, kFaceWords},
    {8, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {9, TplKind::kElement, &kPictureOnGrandparent, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {11, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {card::kBarOffset, TplKind::kValue, &kBar, 8, card::kBarParts, static_cast<int32_t>(std::size(card::kBarParts))},
    {14, TplKind::kElement, &kCardFit2, kElementWords},
    {15, TplKind::kElement, &kCardFit13, kElementWords},
    {17, TplKind::kElement, &kCardFitWithBar, 4},
    {18, TplKind::kElement, &kCardFitHalf, kElementWords},
    {19, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {20, TplKind::kElement, &kOwnerFrame4, kElementWords},
    {21, TplKind::kElement, &kPictureOnOwner, kElementWords},
    {22, TplKind::kElement, &kOwnerFrame20, kElementWords},
    {25, TplKind::kElement, &tplform::kText208, kElementWords},
    {28, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {31, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {34, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {37, TplKind::kElement, &tplform::kText208, kElementWords},
    {38, TplKind::kElement, &tplform::kText208, kElementWords},
    {39, TplKind::kElement, &tplform::kText208, kElementWords},
    {40, TplKind::kElement, &tplform::kText208, kElementWords},
    {43, TplKind::kElement, &tplform::kText208, kElementWords},
    {44, TplKind::kElement, &tplform::kText208, kElementWords},
    {45, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {46, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kTables[] = {
    {"tournament details frame", {}, kFrameRows, tvTpl_Count(kFrameRows)},
    {"tournament carousel cards", {card::kFirstCard, card::kCardStride, card::kCards}, kCardRows,
     tvTpl_Count(kCardRows)},
};
}  // namespace tourcarousel

std::span<const TplTable> TournamentCarouselTables() { return tourcarousel::kTables; }
