/*
 * Describes, as compile-time data, how the objects of two ball-set views are laid out and styled;
 * no game logic runs here. Small forms hold the geometry and style numbers, row tables pair an
 * object id or offset with a form, and table lists add where the rows start and how often they
 * repeat. The purchase-row and perk-row tables are written once as offsets and placed in both
 * views by a different base, so an edit to either changes both. Three functions at the end hand
 * the lists out as spans; the pop-up is split over two of them.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"

#include <iterator>

// The ball-set screen of the menus (32750-32921, its purchase rows 32776-32842) and its
// in-match twin, the ball-set pop-up (32922-33098). The two share their purchase rows and
// perk rows offset for offset; their states (1849, 1851) fill the rows through the row
// items and read the groups' clicked values. Named: the shop builds as one unit.
namespace ballsetscreens {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- Forms both share --------------------------------------------------------------------
constexpr TplElement kText221 = tplform::Styled(208, 221);
// Shared by the purchase rows (offset 10) and the pop-up's lower close button (32945), so a change
// shows in both. The shift of -20 with a growth of 40 keeps the glow centred: an owner 100 wide
// gets a glow 140 wide, 20 past each side.
constexpr TplElement kOwnerGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);

// A purchase row by offset from its row item: the button, its dimming spring, face and
// frames, the icon's clip, the price panel round the parent and the three texts.
constexpr TplButton kRowButton{2433, 2452};
// Measured from the owning button, not the parent, so the frame follows the button. The growth of
// 8 is twice the shift of 4, which keeps the margin equal on both sides; keep that ratio when
// changing either number.
constexpr TplElement kRowFrame = tplform::Framed(169, 90, TplRef::kOwner, -4, -4, 8, 8);
// All four adjustments are zero, so the clip takes the owner's own bounds with no margin.
constexpr TplElement kRowClip = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0);
// The price forms refer to the parent, unlike the row frame above, because they surround the price
// panel and not the whole row button.
constexpr TplElement kPriceInner = tplform::Framed(136, 102, TplRef::kParent, -4, -4, 8, 8);
// Reaches 20 past the parent on each side where the inner frame reaches 4, so a panel 100 wide has
// frames 108 and 140 wide.
constexpr TplElement kPriceOuter = tplform::Framed(137, 103, TplRef::kParent, -20, -20, 40, 40);
// Shares its shift and width growth with the inner frame, so the two line up at the left, right
// and top. The height differs: it is taken by the half-reference rule, with 20 added instead of 8.
constexpr TplElement kPriceShine = tplform::Framed(147, 105, TplRef::kParent, -4, -4, 8, 20, TplHeight::kHalfReference);
// The price refits with its row button only: its own just-shown word does not move it.
constexpr TplElement kPrice = tplform::FittedText(208, 220, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);
// The row item: the parts its state fills (9 words).
constexpr TplDefault kRowItem[] = {
    {0, false, -1}, {1, true, 2}, {2, true, 17}, {3, true, 18}, {4, true, 16},
    {5, true, 9},   {6, true, 5}, {7, true, 19}, {8, true, 21},
};
// Offsets count from the row item, so for a row at 32776 the button at offset 2 is object 32778.
// The item's defaults also name offsets 2, 5, 16, 17, 18 and 21, which are styled here; moving one
// of those parts means changing both tables. Offsets 9 and 19 appear in the defaults alone. The
// spring and the face share the kind kPress, so the form and word count have to be changed
// together. The plain row has no form and brings its own list of defaults.
constexpr TplRow kPurchaseRowRows[] = {
    {0, TplKind::kPlain, nullptr, kBallSetRowItemWords, kRowItem, static_cast<int32_t>(std::size(kRowItem))},
    {2, TplKind::kButton, &kRowButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kRowFrame, kElementWords},
    {6, TplKind::kElement, &kRowClip, kElementWords},
    {10, TplKind::kElement, &kOwnerGlow, kElementWords},
    {13, TplKind::kElement, &kPriceInner, kElementWords},
    {14, TplKind::kElement, &kPriceOuter, kElementWords},
    {15, TplKind::kElement, &kPriceShine, kElementWords},
    {16, TplKind::kElement, &kPrice, kElementWords},
    {17, TplKind::kElement, &kText221, kElementWords},
    {18, TplKind::kElement, &kText221, kElementWords},
    {21, TplKind::kElement, &kText221, kElementWords},
};

// A perk row by offset from its container: button, spring, face, name and description.
constexpr TplRow kPerkRowRows[] = {
    {1, TplKind::kButton, &tplform::kPush, kButtonWords},
    {2, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &tplform::kText208, kElementWords},
    {6, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// ---- The ball-set screen (32750-32921) ----------------------------------------------
constexpr TplRow kScreenRows[] = {
    {kBallSetScreenRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {32754, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {32755, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32757, TplKind::kElement, &kText221, kElementWords},
    {32759, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {32760, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32761, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32763, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {32764, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {32765, TplKind::kElement, &tplform::kShine, kElementWords},
    {32768, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {kBallSetScreenRowGroup, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {32844, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {32846, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the perk buttons' group
    {32883, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {32885, TplKind::kElement, &bagform::kCardParentClip, kElementWords},
    {32886, TplKind::kElement, &bagform::kCardGreatFit1, kElementWords},
    {32887, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {32888, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {32889, TplKind::kElement, &tplform::kText208, kElementWords},
    {32890, TplKind::kElement, &tplform::kText208, kElementWords},
    {32891, TplKind::kElement, &tplform::kText208, kElementWords},
    {32893, TplKind::kButton, &tplform::kPush, kButtonWords},  // select
    {32894, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32895, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32897, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {32898, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {32899, TplKind::kElement, &tplform::kShine, kElementWords},
    {32900, TplKind::kElement, &tplform::kLightCaption, kElementWords},
    {32901, TplKind::kElement, &kText221, kElementWords},
    {32913, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {32914, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32915, TplKind::kElement, &bagform::kCardText, kElementWords},
};

// An empty placement means the rows carry absolute ids, while the other entries give a base, a
// stride and a repeat count. The perk base 32847 is the container, not the button: in the first
// row the button is 32848, the name 32852 and the description 32853. The row totals are taken from
// the arrays and follow an added row, but the repeat count of 3 is written by hand.
constexpr TplTable kScreenTables[] = {
    {"ball-set screen", {}, kScreenRows, tvTpl_Count(kScreenRows)},
    {"ball-set screen purchase rows", {kBallSetScreenFirstRow, kBallSetRowStride, 3}, kPurchaseRowRows,
     tvTpl_Count(kPurchaseRowRows)},
    {"ball-set screen perk rows", {32847, kBallSetPerkStride, 3}, kPerkRowRows, tvTpl_Count(kPerkRowRows)},
};

// ---- The in-match pop-up: panel and title (32922-32935) -----------------------------
constexpr TplRow kPopupTopRows[] = {
    {kBallSetPopupRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {32926, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {32927, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32929, TplKind::kElement, &kText221, kElementWords},
    {32931, TplKind::kButton, &tplform::kPushBack, kButtonWords},  // the upper close button
    {32932, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32933, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32935, TplKind::kElement, &tplform::kDarkInner, kElementWords},
};
// Covers the upper close button only as far as its inner frame, 32935. Its outer frame and shine,
// 32936 and 32937, open the next table, so both pop-up lists are needed for the complete button.
constexpr TplTable kPopupTopTables[] = {
    {"ball-set pop-up panel", {}, kPopupTopRows, tvTpl_Count(kPopupTopRows)},
};

// ---- The in-match pop-up's elements (32936-33098) -----------------------------------
constexpr TplElement kLowerCloseInner = tplform::Framed(146, 90, TplRef::kOwner, -4, -4, 8, 8);
// Ids cannot be carried over from the screen with one fixed shift. The card and select block
// 32883-32901 returns here 170 higher, the perk group 173 higher (32846 to 33019), and the closing
// frame and text 177 higher (32913 to 33090). The lower close button and the gem balance have no
// counterpart in the screen's table.
constexpr TplRow kPopupRows[] = {
    {32936, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {32937, TplKind::kElement, &tplform::kShine, kElementWords},
    {32940, TplKind::kButton, &tplform::kPushBack, kButtonWords},  // the lower close button
    {32941, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32942, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32944, TplKind::kElement, &kLowerCloseInner, kElementWords},
    {32945, TplKind::kElement, &kOwnerGlow, kElementWords},
    {32948, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {kBallSetPopupRowGroup, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33017, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33019, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the perk buttons' group
    {33053, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {33055, TplKind::kElement, &bagform::kCardParentClip, kElementWords},
    {33056, TplKind::kElement, &bagform::kCardGreatFit1, kElementWords},
    {33057, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {33058, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {33059, TplKind::kElement, &tplform::kText208, kElementWords},
    {33060, TplKind::kElement, &tplform::kText208, kElementWords},
    {33061, TplKind::kElement, &tplform::kText208, kElementWords},
    {33063, TplKind::kButton, &tplform::kPush, kButtonWords},  // select
    {33064, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33065, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33067, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33068, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33069, TplKind::kElement, &tplform::kShine, kElementWords},
    {33070, TplKind::kElement, &tplform::kLightCaption, kElementWords},
    {33071, TplKind::kElement, &kText221, kElementWords},
    {33077, TplKind::kElement, &tplform::kEmpty, kElementWords},  // gem balance
    {33090, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33091, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33092, TplKind::kElement, &bagform::kCardText, kElementWords},
};

// Reuses the screen's row arrays with the pop-up's own bases; the strides are the same constants,
// so the spacing inside both views has to stay equal. From base 33020 the first perk button is
// 33021.
constexpr TplTable kPopupTables[] = {
    {"ball-set pop-up", {}, kPopupRows, tvTpl_Count(kPopupRows)},
    {"ball-set pop-up purchase rows", {kBallSetPopupFirstRow, kBallSetRowStride, 3}, kPurchaseRowRows,
     tvTpl_Count(kPurchaseRowRows)},
    {"ball-set pop-up perk rows", {33020, kBallSetPerkStride, 3}, kPerkRowRows, tvTpl_Count(kPerkRowRows)},
};
}  // namespace ballsetscreens

// The span points into a constexpr array at namespace scope, so it stays valid for the whole run
// and the caller frees nothing.
std::span<const TplTable> ShopBallSetScreenTables() { return ballsetscreens::kScreenTables; }
// Kept apart from the list below, so a caller can take the panel and title without the rest.
std::span<const TplTable> ShopBallSetPopupTopTables() { return ballsetscreens::kPopupTopTables; }
// Completes the pop-up together with the list above; neither holds all of its objects.
std::span<const TplTable> ShopBallSetPopupTables() { return ballsetscreens::kPopupTables; }
