/*
 * Describes the home screen's widgets as three independent groups of constant tables, each with
 * its own accessor. In a group, one table lists single objects by absolute id, and another holds a
 * repeated widget whose row ids are offsets from several bases. Forms used by more than one row
 * are defined once at the top, so editing one restyles every row that points to it. Nothing here
 * runs per frame; the accessors only return views of static data.
 */
#include "scripts/menus/menus.h"
#include "scripts/templates/tplforms.h"

#include "gui/scroll.h"

#include <iterator>

// The home screen's menus: the mode card carousel with its four cards and the home pop-up
// button, the four offer and reminder pop-ups, and the top bar with its coin and gem
// buttons, side buttons and player card. Their states show, fill and size them by id;
// these rows style, fit, press and scroll.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Takes the array by reference so that N is deduced from its type. A plain pointer would not
// compile, and the count in a table cannot drift from the rows it describes.
template <size_t N>
constexpr int32_t MenuCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

// ---- Forms these blocks share ------------------------------------------------------------
constexpr TplButton kMenuCard{2436, 2449};
// Sits 2 units outside the owner on each side. Both the pop-up button and the coin and gem buttons
// use it, so a change here reaches all of them.
constexpr TplElement kMenuThinFrame = tplform::Framed(138, 110, TplRef::kOwner, -2, -2, 4, 4);
// Goes with the thin frame but spreads 10 units past the owner: an owner 40 wide gives a glow 60
// wide.
constexpr TplElement kMenuThinGlow = tplform::Framed(168, 92, TplRef::kOwner, -10, -10, 20, 20);
constexpr TplElement kMenuIcon136 = [] {
  // The empty initialiser leaves the other fields at their defaults, so this form sets the image
  // colours and no fit of its own.
  TplElement e{};
  e.look.imageColours = 136;
  return e;
}();
constexpr TplScroll kMenuCarouselScroll{TplScrollKind::kKineticX};
// The block needs three words besides the scroll state, so its size follows kScrollStateWords when
// that state grows.
constexpr uint16_t kMenuScrollWords = 3 + kScrollStateWords;
// Measured from the owner, unlike the kMenuValueFrame and kMenuPlainFrame forms below, which
// follow the parent. It extends 4 units on each side, and the glow after it 20.
constexpr TplElement kMenuCardFrame = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kMenuCardGlow = tplform::Framed(-1, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kMenuCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();
// Value boxes are built from three layers around one parent: this frame 2 units outside, the glow
// 10 units outside and the text 4 units inside. Two boxes in the pop-ups share the set.
constexpr TplElement kMenuValueFrame = tplform::Framed(136, 110, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kMenuValueGlow = tplform::Framed(137, 111, TplRef::kParent, -10, -10, 20, 20);
// Same geometry as the value frame, with -1 in place of its first style number; the plain glow
// differs from the value glow in the same way.
constexpr TplElement kMenuPlainFrame = tplform::Framed(-1, 110, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kMenuPlainGlow = tplform::Framed(-1, 111, TplRef::kParent, -10, -10, 20, 20);
// For a parent 100 wide the text gets 100 - 8 = 92, starting 4 units in.
constexpr TplElement kMenuValueText = tplform::FittedText(208, 220, TplRef::kParent, 4, 4, -8, -8);
constexpr TplElement kMenuText231 = tplform::Styled(208, 231);

// ---- Mode card carousel and the home pop-up button (60 handlers) -------------------------
constexpr TplRow kCarouselRows[] = {
    {27609, TplKind::kButton, &tplform::kPush, kButtonWords},
    {27610, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {27611, TplKind::kPress, &tplform::kFace, kFaceWords},
    {27612, TplKind::kElement, &kMenuThinFrame, kElementWords},
    {27613, TplKind::kElement, &kMenuThinGlow, kElementWords},
    {27614, TplKind::kElement, &kMenuIcon136, kElementWords},
    {27619, TplKind::kButton, &tplform::kGroup, kButtonWords},  // carousel root
    {27620, TplKind::kButton, &tplform::kPushBack, kButtonWords},  // back
    {27623, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {kCarouselSurface, TplKind::kButton, &tplform::kPush, kButtonWords},  // touch surface
    {kCarouselScroller, TplKind::kScroll, &kMenuCarouselScroll, kMenuScrollWords},
    {27627, TplKind::kButton, &tplform::kGroup, kButtonWords},  // card row
    // The home pop-up button.
    {27697, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {27698, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {27699, TplKind::kPress, &tplform::kFace, kFaceWords},
    {27701, TplKind::kElement, &tplform::kLargeInner, kElementWords},
    {27702, TplKind::kElement, &tplform::kLargeOuter, kElementWords},
    {27703, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {27704, TplKind::kElement, &tplform::kLargeShine, kElementWords},
    {27705, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};
// Stops the build when a row is added or dropped without updating the count. With four cards of 10
// rows each, the section's total is 20 + 4 * 10 = 60.
static_assert(std::size(kCarouselRows) == 20, "20 single handlers");
// A card, by offset from its button: 10 handlers.
constexpr TplRow kCarouselCardRows[] = {
    {0, TplKind::kButton, &kMenuCard, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {3, TplKind::kElement, &kMenuCardFrame, kElementWords},
    {5, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {6, TplKind::kElement, &kMenuCardGlow, kElementWords},
    {8, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {10, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {11, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {12, TplKind::kElement, &tplform::kText208, kElementWords},  // title
};
// Card rows reach offset 12, so the stride has to be larger than that: with a stride of 12 a
// card's title would get the same id as the next card's button. Offsets 4, 7 and 9 have no row.
constexpr TplTable kCarouselTables[] = {
    {"carousel and home pop-up button", {}, kCarouselRows, MenuCount(kCarouselRows)},
    {"carousel cards", {kCarouselCardBase, kCarouselCardStride, kCarouselCards}, kCarouselCardRows,
     MenuCount(kCarouselCardRows)},
};

// ---- Home offer and reminder pop-ups (29 handlers) ---------------------------------------
constexpr TplRow kHomePopupRows[] = {
    {27706, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {27716, TplKind::kElement, &kMenuText231, kElementWords},
    {27717, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {27720, TplKind::kElement, &kMenuValueFrame, kElementWords},
    {27721, TplKind::kElement, &kMenuValueGlow, kElementWords},
    {27722, TplKind::kElement, &kMenuValueText, kElementWords},
    {27732, TplKind::kElement, &tplform::kText208, kElementWords},
    {27735, TplKind::kElement, &kMenuValueFrame, kElementWords},
    {27736, TplKind::kElement, &kMenuValueGlow, kElementWords},
    {27737, TplKind::kElement, &kMenuValueText, kElementWords},
    {27741, TplKind::kElement, &kMenuPlainFrame, kElementWords},
    {27742, TplKind::kElement, &kMenuPlainGlow, kElementWords},
    {27748, TplKind::kElement, &kMenuCounted, kElementWords},  // the offer's time left
    {27763, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {27765, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {27778, TplKind::kElement, &tplform::kText208, kElementWords},
    {27780, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// The four action buttons share one look: button, spring, face.
constexpr int32_t kHomePopupActions[] = {27710, 27726, 27756, 27769};
// The action buttons are 16, 30 and 13 ids apart, so no single stride fits and their bases are
// listed one by one. The literal 4 must match that list. The section's total is 17 single rows + 4
// * 3 = 29.
constexpr TplTable kHomePopupTables[] = {
    {"home pop-ups", {}, kHomePopupRows, MenuCount(kHomePopupRows)},
    {"home pop-up action buttons", {0, 0, 0, kHomePopupActions, 4}, tplform::kPushButton,
     MenuCount(tplform::kPushButton)},
};

// ---- Home top bar (27 handlers) ----------------------------------------------------------
constexpr TplRow kTopBarRows[] = {
    {27781, TplKind::kButton, &tplform::kGroup, kButtonWords},  // takes input while uncovered
    {27789, TplKind::kElement, &tplform::kEmpty, kElementWords},  // coins
    {27804, TplKind::kElement, &tplform::kEmpty, kElementWords},  // gems
    {27819, TplKind::kButton, &tplform::kPush, kButtonWords},  // customer feedback
    {27820, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {27821, TplKind::kPress, &tplform::kFace, kFaceWords},
    {27826, TplKind::kButton, &tplform::kPush, kButtonWords},  // settings
    {27827, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {27828, TplKind::kPress, &tplform::kFace, kFaceWords},
    {27830, TplKind::kSizer, &tplform::kSizer, 4},
    {27837, TplKind::kButton, &tplform::kPush, kButtonWords},  // player
    {27838, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {27839, TplKind::kPress, &tplform::kFace, kFaceWords},
    {27845, TplKind::kElement, &tplform::kEmpty, kElementWords},  // level
    {27849, TplKind::kElement, &tplform::kEmpty, kElementWords},  // hint
};
// The coin and gem buttons: one subtree 15 ids apart.
constexpr TplRow kTopBarCurrencyRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {3, TplKind::kElement, &kMenuThinFrame, kElementWords},
    {4, TplKind::kElement, &kMenuThinGlow, kElementWords},
    {5, TplKind::kElement, &kMenuIcon136, kElementWords},
};
// The stride is the distance between the two button ids, so the second copy starts exactly at the
// gem button. With 15 between them, offsets 0 to 5 cannot overlap. The total is 15 single rows + 2
// * 6 = 27.
constexpr TplTable kTopBarTables[] = {
    {"top bar", {}, kTopBarRows, MenuCount(kTopBarRows)},
    {"coin and gem buttons", {kTopBarCoinButton, kTopBarGemButton - kTopBarCoinButton, 2}, kTopBarCurrencyRows,
     MenuCount(kTopBarCurrencyRows)},
};
}  // namespace

// The span takes its length from the array type, so a table added to the array is included without
// a change here. It stays valid for the whole run because the array is static.
std::span<const TplTable> MenuCarouselTables() { return kCarouselTables; }
std::span<const TplTable> MenuHomePopupTables() { return kHomePopupTables; }
std::span<const TplTable> MenuTopBarTables() { return kTopBarTables; }
