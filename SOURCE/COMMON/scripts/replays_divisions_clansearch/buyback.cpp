/*
 * Describes the buy-back pop-up as constant data: small forms give the look and fit of single
 * objects, the row list ties object ids to those forms, and one table wraps the rows for the
 * accessor at the end. The root, buy and close ids come from rdcrecord, so the tables and the code
 * that addresses these objects share one spelling.
 */
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"
#include "scripts/templates/tplforms.h"

// The tour buy-back offer (22588-22632): the pop-up's frames, the tour emblem and picture
// masks, the texts, the buy button with its two prices and the close button.
namespace tourbuybackblock {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Works through the tree: it names the parent and the grandparent, so moving 22595 to another
// place in the tree changes what it refers to.
constexpr TplElement kEmblem = tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kUpdate);
constexpr TplElement kHeading = tplform::Styled(208, 231);
// Both price rows, 22623 and 22624, point here, so a change alters the two together; nothing in
// this form sets the full price apart.
constexpr TplElement kPriceText = tplform::Styled(208, 220);
constexpr TplElement kCloseInner = tplform::Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8);
// The same owner as the inner frame but 20 out on each side instead of 4: a 100 wide button gets
// an inner frame of 108 and an outer one of 140.
constexpr TplElement kCloseOuter = tplform::Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40);

// The kind, the form and the word count of a row go together: a press row takes kSpringWords with
// kSpring but kFaceWords with kFace, so change all three at once.
constexpr TplRow kRows[] = {
    {rdcrecord::kBuyBackRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22594, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {22595, TplKind::kElement, &kEmblem, kElementWords},
    {22596, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {22599, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {22601, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {22602, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {22605, TplKind::kElement, &kHeading, kElementWords},
    {22606, TplKind::kElement, &tplform::kText208c230, kElementWords},  // tour line
    {22608, TplKind::kElement, &tplform::kText208c230, kElementWords},  // amount
    {22609, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {22611, TplKind::kElement, &tplform::kText208c230, kElementWords},  // discount
    {22614, TplKind::kElement, &tplform::kEmpty, kElementWords},        // tour name
    {rdcrecord::kBuyButton, TplKind::kButton, &tplform::kPush, kButtonWords},
    {22617, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {22618, TplKind::kPress, &tplform::kFace, kFaceWords},
    {22620, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {22621, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {22622, TplKind::kElement, &tplform::kShine, kElementWords},
    {22623, TplKind::kElement, &kPriceText, kElementWords},  // price
    {22624, TplKind::kElement, &kPriceText, kElementWords},  // full price, struck through
    {rdcrecord::kBuyBackClose, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {22627, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {22628, TplKind::kPress, &tplform::kFace, kFaceWords},
    {22630, TplKind::kElement, &kCloseInner, kElementWords},
    {22631, TplKind::kElement, &kCloseOuter, kElementWords},
    {22632, TplKind::kElement, &tplform::kShine, kElementWords},
};

// The placement is empty because the rows already carry whole object ids.
constexpr TplTable kTables[] = {
    {"tour buy-back offer", {}, kRows, tvTpl_Count(kRows)},
};
}  // namespace tourbuybackblock

std::span<const TplTable> TourBuyBackTables() { return tourbuybackblock::kTables; }
