/*
 * Supplies the bag screen as four independent groups of constant tables: header with tabs, club
 * rows, slots with the balls page's holder, and play panel. Objects that occur once are listed by
 * whole id; tabs, club rows and bag slots are patterns of offsets that a table repeats from a base
 * id. Many forms and whole patterns come from bagform and tplform, which other screens use too, so
 * a change there reaches beyond this screen. The ball cards are not in these tables; they have
 * their own, starting at 32014, right after the slot group's last id.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"

#include <iterator>

// The equipment block's bag screen (31300-32013, 32512-32534): header and the two toggle
// tabs, the eight club rows, the bag slots with the locked-bag bubble and the balls page's
// holder, and the play panel. The bag screen's state fills and reads them by id.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- Header and tabs (31300-31358) ---------------------------------------------------
constexpr TplElement kHeaderPlate = tplform::Framed(183, 90, TplRef::kParent, -4, -4, 8, 8);
// Starts 2 before the owner and adds 4 to its size, so it overlaps the owner by 2 on each side:
// 100 wide becomes 104. Both 31323 and 31324 in the back button use it.
constexpr TplElement kOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
// The same two style numbers as the buy-back offer's price text, but a separate constant, so
// either can change alone.
constexpr TplElement kBagNumber = tplform::Styled(208, 220);

// The two toggle tabs are left out although their group, 31326, is listed; the second header table
// places them. The panel button and the back button each bring their own spring and face rows, and
// they use different button forms, kPush and kPushBack.
constexpr TplRow kHeaderRows[] = {
    {kBagRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {31307, TplKind::kElement, &kHeaderPlate, kElementWords},
    {31308, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {kBagPanelButton, TplKind::kButton, &tplform::kPush, kButtonWords},
    {31311, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {31312, TplKind::kPress, &tplform::kFace, kFaceWords},
    {31313, TplKind::kElement, &bagform::kTabTileFrame, kElementWords},
    {31314, TplKind::kElement, &bagform::kTabGlow, kElementWords},
    {31316, TplKind::kElement, &kBagNumber, kElementWords},
    {31317, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kBagBackButton, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {31320, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {31321, TplKind::kPress, &tplform::kFace, kFaceWords},
    {31323, TplKind::kElement, &kOwnerFit2, kElementWords},
    {31324, TplKind::kElement, &kOwnerFit2, kElementWords},
    {31326, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the tabs' group
    {31351, TplKind::kElement, &bagform::kTabPlateInner, kElementWords},
    {31352, TplKind::kElement, &bagform::kTabPlateOuter, kElementWords},
    {31353, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {31354, TplKind::kElement, &bagform::kContentInner, kElementWords},
    {31355, TplKind::kElement, &bagform::kContentOuter, kElementWords},
    {kBagClubRowParent, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// The tab pattern has nine rows, so two tabs give 18 placed rows. The scorecard pop-up borrows
// rows 1 to 8 of the same pattern by index and asserts the count of nine, so adding or reordering
// rows in bagform affects that screen as well.
constexpr TplTable kHeaderTables[] = {
    {"bag header", {}, kHeaderRows, tvTpl_Count(kHeaderRows)},
    {"bag tabs", {kBagClubsTabButton, bagform::kToggleTabStride, 2}, bagform::kToggleTabRows,
     tvTpl_Count(bagform::kToggleTabRows)},
};

// ---- Club rows (31359 + 72k) ----------------------------------------------------------
constexpr TplRow kClubRowRows[] = {
    clubcard::RecordRow(0, bagform::kClubCardRecord),
    {2, TplKind::kButton, &bagform::kExpandingRow, bagform::kCardButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFaceGlow, kFaceWords},
    {7, TplKind::kTween, &bagform::kTagFromRow, bagform::kSlideWords, bagform::kTagRowModel, 1},
    {9, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {11, TplKind::kElement, &bagform::kCardText, kElementWords},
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
    {47, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {49, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {54, TplKind::kTween, &bagform::kPopA, bagform::kPopWords},
    {55, TplKind::kButton, &tplform::kListPush, kButtonWords},  // action button A
    {56, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {57, TplKind::kPress, &tplform::kFace, kFaceWords},
    {59, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {60, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {61, TplKind::kElement, &tplform::kShine, kElementWords},
    {62, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
    {63, TplKind::kTween, &bagform::kPopB, bagform::kPopWords},
    {64, TplKind::kButton, &tplform::kListPush, kButtonWords},  // action button B
    {65, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {66, TplKind::kPress, &tplform::kFace, kFaceWords},
    {68, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {69, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {70, TplKind::kElement, &tplform::kShine, kElementWords},
    {71, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};
// Stops the build when a row is added or lost by accident: 1 record plus 35 handlers makes 36. It
// checks the number only, so a wrong or repeated offset still passes. The two action buttons are
// laid out alike 9 ids apart, A from 54 to 62 and B from 63 to 71, so a change to one usually has
// its twin at the offset plus 9.
static_assert(std::size(kClubRowRows) == 1 + 35, "the row item and 35 handlers a row");

// Each row owns 72 ids and the highest offset used is 71, so neighbours do not overlap. For k = 3
// the base is 31359 + 216 = 31575 and action button A is 31575 + 55 = 31630. The eighth row starts
// at 31863 and ends at 31934, just before the slot ids begin at 31936.
constexpr TplTable kClubRowTables[] = {
    {"club rows", {kClubRowBase, kClubRowStride, kClubRows}, kClubRowRows, tvTpl_Count(kClubRowRows)},
};

// ---- Bag slots, locked-bag bubble, balls page holder (31936-32013) ----------------------
constexpr TplRow kSlotHolderRows[] = {
    {kBagSlotGroup, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {kBagBallsArea, TplKind::kButton, &tplform::kPush, kButtonWords},
    {kBagBallsView, TplKind::kScroll, &bagform::kBallsView, bagform::kBallsViewWords},
    {kBagBallCardParent, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// Three ways of placing rows meet here: whole ids for the holders, a stepped pattern for the
// slots, and a single copy for the bubble. The bubble's stride of 0 does no harm because its count
// is 1; a second copy would need a real stride or it would land on the same ids.
constexpr TplTable kSlotTables[] = {
    {"bag slots and balls page", {}, kSlotHolderRows, tvTpl_Count(kSlotHolderRows)},
    {"bag slot", {kBagSlotBase, kBagSlotStride, kBagSlots}, bagform::kBagTabRows,
     static_cast<int32_t>(std::size(bagform::kBagTabRows))},
    {"locked-bag bubble", {kBagBubbleFirst, 0, 1}, bagform::kLockedBubbleRows, tvTpl_Count(bagform::kLockedBubbleRows)},
};

// ---- Play panel (32512-32534) ----------------------------------------------------------

constexpr TplRow kPlayPanelRows[] = {
    {32512, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {32513, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32515, TplKind::kElement, &tplform::kEmpty, kElementWords},  // par text
    {32518, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {32520, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {32521, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {32522, TplKind::kElement, &tplform::kText208, kElementWords},
    {32523, TplKind::kElement, &tplform::kText208, kElementWords},
    {32524, TplKind::kElement, &tplform::kText208, kElementWords},
    {32525, TplKind::kElement, &tplform::kText208, kElementWords},
    {kBagPlayButton, TplKind::kButton, &tplform::kPush, kButtonWords},
    {32528, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32529, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32531, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {32532, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {32533, TplKind::kElement, &tplform::kShine, kElementWords},
    {32534, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};

// All the panel's objects are single, so one table with whole ids is enough. The play button's
// spring, face, frames, shine and caption have rows of their own, 32528 to 32534, and must move
// with the button if its id changes.
constexpr TplTable kPlayPanelTables[] = {
    {"bag play panel", {}, kPlayPanelRows, tvTpl_Count(kPlayPanelRows)},
};
}  // namespace

// The span looks into a constant array that lives as long as the program, so a caller may keep it
// without copying; the same holds for the three functions below.
std::span<const TplTable> ShopBagHeaderTables() { return kHeaderTables; }
std::span<const TplTable> ShopBagClubRowTables() { return kClubRowTables; }
// Covers the scrolling view and the parent for the ball cards but no cards, so a caller that wants
// the whole balls page also needs ShopBagBallSetTables.
std::span<const TplTable> ShopBagSlotTables() { return kSlotTables; }
// A separate function because these ids, from 32512, do not follow on from the slot group, which
// ends at 32013.
std::span<const TplTable> ShopBagPlayPanelTables() { return kPlayPanelTables; }
