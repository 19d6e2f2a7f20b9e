/*
 * Describes the bag screen's elements as constant data and hands them out as four spans of tables.
 * A row ties one element to its kind, its shared form and its word count; a table joins a set of
 * rows to the ids they apply to. Screen parts that occur once list full ids, while repeated parts
 * list offsets that are added to the start of each copy. Nothing here runs or holds changing
 * state, so altering the screen means editing rows, copy settings or the forms they point to.
 */
#include "scripts/social/social.h"
#include "scripts/templates/bagforms.h"

#include <iterator>

// The bag screen (9135-10121): the frame with its two toggle tabs and pan view, the eight
// club slot cards, the bag tab bar with the locked-bag notice, and the first ball set
// cards of the recycled grid. The bag screen and its views fill and move them by id.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- Frame and toggle tabs ------------------------------------------------------------
constexpr TplRow kBagFrameRows[] = {
    {9135, TplKind::kButton, &tplform::kGroup, kButtonWords},  // screen root
    {9136, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {9141, TplKind::kButton, &tplform::kPush, kButtonWords},  // the drag area
    {9142, TplKind::kScroll, &bagform::kBallsView, bagform::kBallsViewWords},
    {9147, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {9172, TplKind::kElement, &bagform::kTabPlateInner, kElementWords},
    {9173, TplKind::kElement, &bagform::kTabPlateOuter, kElementWords},
    {9174, TplKind::kButton, &tplform::kGroup, kButtonWords},  // scrolled content
    {9175, TplKind::kElement, &bagform::kContentInner, kElementWords},
    {9176, TplKind::kElement, &bagform::kContentOuter, kElementWords},
    {9179, TplKind::kButton, &tplform::kGroup, kButtonWords},  // club list rows
    {9181, TplKind::kButton, &tplform::kGroup, kButtonWords},  // club slot cards' group
};

// ---- Bag tab bar and notice ------------------------------------------------------------
constexpr TplRow kBagNoticeRows[] = {
    {9760, TplKind::kButton, &tplform::kGroup, kButtonWords},  // tab bar: words 55, 58
    {kBagBallSetParent, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// ---- Club slot cards (72 ids, 36 handlers) -----------------------------------------------
constexpr TplRow kClubSlotRows[] = {
    clubcard::RecordRow(0, bagform::kClubCardRecord),
    {2, TplKind::kButton, &bagform::kSlidingCard, bagform::kCardButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7, TplKind::kTween, &bagform::kTagFromRecord, bagform::kSlideWords, bagform::kTagRoot, 1},
    {9, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {11, TplKind::kElement, &bagform::kCardText, kElementWords},
    {13, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {14, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {17, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {19, TplKind::kElement, &tplform::kText208, kElementWords},
    {20, TplKind::kElement, &bagform::kShownUnselected, kElementWords},
    {23, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {24, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {29, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {30, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {31, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {40, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {47, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {49, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {54, TplKind::kTween, &bagform::kPopA, bagform::kPopWords},
    {55, TplKind::kButton, &tplform::kListPush, kButtonWords},  // action button A
    {56, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {57, TplKind::kPress, &tplform::kFace, kFaceWords},
    {59, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {60, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {61, TplKind::kElement, &tplform::kShine, kElementWords},
    {62, TplKind::kElement, &bagform::kBubbleCaption, kElementWords},
    {63, TplKind::kTween, &bagform::kPopB, bagform::kPopWords},
    {64, TplKind::kButton, &tplform::kListPush, kButtonWords},  // action button B
    {65, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {66, TplKind::kPress, &tplform::kFace, kFaceWords},
    {68, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {69, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {70, TplKind::kElement, &tplform::kShine, kElementWords},
    {71, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};
// Stops the build when a row is added or dropped without updating the count. It checks the number
// only, not the offsets: the last one, 71, is also the last that fits a card of 72 ids, so a row
// at 72 would land on the next card's record.
static_assert(std::size(kClubSlotRows) == 1 + 36, "the record and 36 handlers a card");

// Takes the array by reference so that N is deduced from its type; a pointer, which has lost its
// length, does not compile. For the club slot rows it gives 37, the record included.
template <size_t N>
constexpr int32_t BagCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

// The empty braces go with rows that already carry full ids, such as 9135. The toggle tabs instead
// give a first id, a stride and a count of 2, so one set of rows serves both tabs.
constexpr TplTable kBagFrameTables[] = {
    {"bag screen frame", {}, kBagFrameRows, BagCount(kBagFrameRows)},
    {"bag toggle tabs", {kBagClubsTab, bagform::kToggleTabStride, 2}, bagform::kToggleTabRows,
     BagCount(bagform::kToggleTabRows)},
};
// An element's id is the base plus copy times stride plus the row's offset. With 72 ids a card,
// action button A (offset 55) of copy 2 is at base + 144 + 55, that is base + 199. Changing an
// offset therefore moves that part in all the cards at once.
constexpr TplTable kBagClubSlotTables[] = {
    {"club slot cards", {kClubSlotCardBase, kClubSlotCardStride, kClubSlotCards}, kClubSlotRows,
     BagCount(kClubSlotRows)},
};
// The notice's rows are offsets from 9820; with a single copy the stride is not needed and stays
// 0. The tabs' count comes from std::size, which accepts a std::array as well as a plain array,
// while BagCount takes only the latter.
constexpr TplTable kBagTabBarTables[] = {
    {"bag tab bar and notice", {}, kBagNoticeRows, BagCount(kBagNoticeRows)},
    {"locked-bag notice", {9820, 0, 1}, bagform::kLockedBubbleRows, BagCount(bagform::kLockedBubbleRows)},
    {"bag tabs", {kBagTabBase, kBagTabStride, kBagTabs}, bagform::kBagTabRows,
     static_cast<int32_t>(std::size(bagform::kBagTabRows))},
};
// Copies 0-8 whole and copy 9 up to its tag; the bag list rows hold the rest.
constexpr TplTable kBagBallSetTables[] = {
    {"ball set cards", {bagform::kBallSetCardBase, bagform::kBallSetCardStride, bagform::kBallSetCardsWhole},
     bagform::kBallSetCardRows, bagform::kBallSetCardRowCount},
    {"ball set card 9 head",
     {bagform::kBallSetCardBase + bagform::kBallSetCardStride * bagform::kBallSetCardsWhole, 0, 1},
     bagform::kBallSetCardRows, bagform::kBallSetCardLeadRows},
};
}  // namespace

// The arrays have static storage, so the returned spans stay valid for the whole run and callers
// need not copy them.
std::span<const TplTable> SocialBagFrameTables() { return kBagFrameTables; }
std::span<const TplTable> SocialBagClubSlotTables() { return kBagClubSlotTables; }
std::span<const TplTable> SocialBagTabBarTables() { return kBagTabBarTables; }
// Both tables share one row array, and the second uses a smaller count to stop early. The rows up
// to the tag must therefore stay at the front of that array. Card 9 starts at base + 9 × stride
// because the number of whole cards, 9, is also the index of the next one; changing that number
// moves the partial card too.
std::span<const TplTable> SocialBagBallSetTables() { return kBagBallSetTables; }
