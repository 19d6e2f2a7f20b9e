#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"

#include <iterator>

// The club set cards screen (31015-31299): root, title, back button, the card row's group
// with five club cards of 49 ids (one table, record in each root) and the ball set card.
// The screen's state fills the cards through their records and reads their buttons.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplRow kSetHeaderRows[] = {
    {kClubSetRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {31019, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {31020, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {31022, TplKind::kElement, &tplform::kEmpty, kElementWords},  // title
    {kClubSetBack, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {31025, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {31026, TplKind::kPress, &tplform::kFace, kFaceWords},
    {31028, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {31029, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {31030, TplKind::kElement, &tplform::kShine, kElementWords},
    {kClubSetCardRow, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// A club card by offset from its root r; the record's parts likewise.
constexpr clubcard::Part kSetCardParts[] = {
    {29, 3},  {32, 6},  {33, 41}, {34, 20}, {43, 13}, {44, 14}, {46, 16},
    {47, 25}, {49, 30}, {50, 34}, {51, 35}, {63, 39}, {64, 37}, {65, 33},
};
constexpr auto kSetCardRecord = clubcard::Record(kSetCardParts);

constexpr TplRow kSetCardRows[] = {
    clubcard::RecordRow(0, kSetCardRecord),
    {3, TplKind::kButton, &tplform::kListPush, kTplRowButtonWords},
    {4, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {5, TplKind::kPress, &tplform::kFace, kFaceWords},
    {10, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {11, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {12, TplKind::kElement, &bagform::kCardText, kElementWords},
    {13, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {14, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {17, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {19, TplKind::kElement, &tplform::kText208, kElementWords},
    {23, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {24, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {29, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {30, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {31, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {40, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {48, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
static_assert(std::size(kSetCardRows) == 1 + 17, "the record and 17 handlers a card");

// The ball set card: a club card's rows up to its owner frames, from its button; the masked
// image and the name one id later; a second name ends it. No record.
constexpr TplRow kSetBallRows[] = {
    {kClubSetBallButton, TplKind::kButton, &tplform::kListPush, kTplRowButtonWords},
    {31281, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {31282, TplKind::kPress, &tplform::kFace, kFaceWords},
    {31287, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {31288, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {31289, TplKind::kElement, &bagform::kCardText, kElementWords},
    {31290, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {31291, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {31295, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {31297, TplKind::kElement, &tplform::kText208, kElementWords},
    {31299, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

template <size_t N>
constexpr int32_t SetCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

constexpr TplTable kSetTables[] = {
    {"club set cards header", {}, kSetHeaderRows, SetCount(kSetHeaderRows)},
    {"club set cards", {kClubSetCardBase, kClubSetCardStride, kClubSetCards}, kSetCardRows, SetCount(kSetCardRows)},
    {"club set cards ball set card", {}, kSetBallRows, SetCount(kSetBallRows)},
};
}  // namespace

std::span<const TplTable> ShopClubSetTables() { return kSetTables; }
