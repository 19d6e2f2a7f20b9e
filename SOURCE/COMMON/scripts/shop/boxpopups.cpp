/*
 * Holds the layout and style data of two shop pop-ups as constant tables, with no code that runs
 * beyond two functions returning spans. Forms for text and rarity backgrounds are defined once and
 * referred to by the rows of both pop-ups, so a change to one form reaches both. Parts that
 * repeat, the close button and the "?" buttons, are written as offsets and placed by the table
 * lists, while the remaining rows carry absolute ids. The inner namespace keeps short names such
 * as kPurchaseRows apart from those of other shop sources built in the same unit.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/tplforms.h"

// The purchase pop-up (33099-33279) and the won box pop-up (33476-33575). Their states fill
// the texts, images and rows and read the buttons; the rows here lay out, style and animate
// the objects. Every fit runs under the full gate.
namespace {
namespace boxtables {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Used for the separate bonus line of the card rows in both pop-ups, next to the main texts in
// kText208. It shares the first style number 208 with the other text forms here and differs in the
// second.
constexpr TplElement kBonusText = tplform::Styled(208, 225);
// A content row's two backgrounds by rarity: epic 158 / 159, rare 155 / 156, common 152 / 153.
constexpr TplElement kEpicInner = tplform::Framed(158, 110, TplRef::kParent, -2, -2, 4, 4);
// The outer background reaches 10 past the parent on each side and the inner one 2, so a parent
// 100 wide gets 120 and 104. In each case the growth is twice the shift, which keeps the
// background centred.
constexpr TplElement kEpicOuter = tplform::Framed(159, 111, TplRef::kParent, -10, -10, 20, 20);
// Same geometry and second number as the epic inner form; only the first number changes with the
// rarity. A new margin therefore has to go into all three inner forms to keep the card rows alike.
constexpr TplElement kRareInner = tplform::Framed(155, 110, TplRef::kParent, -2, -2, 4, 4);
// Pairs with the rare inner form: the rows place the two on neighbouring ids, inner first, as in
// 33134 and 33135.
constexpr TplElement kRareOuter = tplform::Framed(156, 111, TplRef::kParent, -10, -10, 20, 20);
// Marks the common cards in mixed rows, where one pair of each rarity stands side by side, and
// both card backgrounds of the won box summary (33488 to 33493).
constexpr TplElement kCommonInner = tplform::Framed(152, 110, TplRef::kParent, -2, -2, 4, 4);
// Follows the other outer forms in everything but the first number, so the three rarities take up
// the same space.
constexpr TplElement kCommonOuter = tplform::Framed(153, 111, TplRef::kParent, -10, -10, 20, 20);
constexpr TplButton kInfoPush{2433, 2452};

// The close button by offset from its id: the same in both pop-ups.
constexpr TplRow kCloseButton[] = {
    {0, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {5, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {6, TplKind::kElement, &tplform::kShine, kElementWords},
};

// ---- 33099-33279: the purchase pop-up ----
// The "?" buttons of the second layout's five content rows, by offset from the button.
constexpr TplRow kInfoButton[] = {
    {0, TplKind::kButton, &kInfoPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {5, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};
// Listed one by one because the gaps are uneven: 20, 26, 12 and 12. Each id is the button itself
// and the offsets of kInfoButton are added to it, so 33123 also covers 33124, 33125, 33127 and
// 33128. The main table leaves those ids out; an id added here must not be styled there as well.
constexpr int32_t kInfoButtons[] = {33123, 33143, 33169, 33181, 33193};

// Both layouts are listed together and nothing here chooses between them. The second layout comes
// first because the rows follow ascending ids. A card row of a single rarity has two background
// pairs of that rarity, such as 33114-33115 and 33118-33119, while a mixed row has one pair each
// of epic, rare and common, such as 33155 to 33163. The "?" buttons and the close button are
// missing here because their own tables place them. The buy button uses kInfoPush too, so changing
// that form for the "?" buttons also changes buying.
constexpr TplRow kPurchaseRows[] = {
    {33099, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33103, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {33104, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // The second layout: heading, the epic, rare and random card rows, the two ball rows.
    {33107, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33108, TplKind::kElement, &tplform::kText208, kElementWords},
    {33110, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33114, TplKind::kElement, &kEpicInner, kElementWords},
    {33115, TplKind::kElement, &kEpicOuter, kElementWords},
    {33118, TplKind::kElement, &kEpicInner, kElementWords},
    {33119, TplKind::kElement, &kEpicOuter, kElementWords},
    {33120, TplKind::kElement, &tplform::kText208, kElementWords},
    {33121, TplKind::kElement, &kBonusText, kElementWords},
    {33130, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33134, TplKind::kElement, &kRareInner, kElementWords},
    {33135, TplKind::kElement, &kRareOuter, kElementWords},
    {33138, TplKind::kElement, &kRareInner, kElementWords},
    {33139, TplKind::kElement, &kRareOuter, kElementWords},
    {33140, TplKind::kElement, &tplform::kText208, kElementWords},
    {33141, TplKind::kElement, &kBonusText, kElementWords},
    {33150, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33155, TplKind::kElement, &kEpicInner, kElementWords},
    {33156, TplKind::kElement, &kEpicOuter, kElementWords},
    {33159, TplKind::kElement, &kRareInner, kElementWords},
    {33160, TplKind::kElement, &kRareOuter, kElementWords},
    {33162, TplKind::kElement, &kCommonInner, kElementWords},
    {33163, TplKind::kElement, &kCommonOuter, kElementWords},
    {33164, TplKind::kElement, &tplform::kText208, kElementWords},
    {33165, TplKind::kElement, &tplform::kText208, kElementWords},
    {33166, TplKind::kElement, &kBonusText, kElementWords},
    {33167, TplKind::kElement, &tplform::kText208, kElementWords},
    {33176, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33178, TplKind::kElement, &tplform::kText208, kElementWords},
    {33179, TplKind::kElement, &kBonusText, kElementWords},
    {33187, TplKind::kElement, &tplform::kText208, kElementWords},
    {33189, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33191, TplKind::kElement, &tplform::kText208, kElementWords},
    {33199, TplKind::kElement, &tplform::kText208, kElementWords},
    // The first layout: summary, epic and rare card rows, the two ball rows.
    {33202, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33207, TplKind::kElement, &kEpicInner, kElementWords},
    {33208, TplKind::kElement, &kEpicOuter, kElementWords},
    {33211, TplKind::kElement, &kRareInner, kElementWords},
    {33212, TplKind::kElement, &kRareOuter, kElementWords},
    {33214, TplKind::kElement, &kCommonInner, kElementWords},
    {33215, TplKind::kElement, &kCommonOuter, kElementWords},
    {33216, TplKind::kElement, &tplform::kText208, kElementWords},
    {33217, TplKind::kElement, &kBonusText, kElementWords},
    {33218, TplKind::kElement, &tplform::kText208, kElementWords},
    {33220, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33221, TplKind::kElement, &tplform::kText208, kElementWords},
    {33226, TplKind::kElement, &kEpicInner, kElementWords},
    {33227, TplKind::kElement, &kEpicOuter, kElementWords},
    {33230, TplKind::kElement, &kEpicInner, kElementWords},
    {33231, TplKind::kElement, &kEpicOuter, kElementWords},
    {33232, TplKind::kElement, &tplform::kText208, kElementWords},
    {33233, TplKind::kElement, &kBonusText, kElementWords},
    {33238, TplKind::kElement, &kRareInner, kElementWords},
    {33239, TplKind::kElement, &kRareOuter, kElementWords},
    {33242, TplKind::kElement, &kRareInner, kElementWords},
    {33243, TplKind::kElement, &kRareOuter, kElementWords},
    {33244, TplKind::kElement, &tplform::kText208, kElementWords},
    {33245, TplKind::kElement, &kBonusText, kElementWords},
    {33247, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33249, TplKind::kElement, &tplform::kText208, kElementWords},
    {33251, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33253, TplKind::kElement, &tplform::kText208, kElementWords},
    // Title, place line, subtitle; the buy button with the price as its caption.
    {33267, TplKind::kElement, &tplform::kText208, kElementWords},
    {33268, TplKind::kElement, &tplform::kText208, kElementWords},
    {33270, TplKind::kElement, &tplform::kText208, kElementWords},
    {kShopPurchaseBuy, TplKind::kButton, &kInfoPush, kButtonWords},
    {33273, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33274, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33276, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33277, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33278, TplKind::kElement, &tplform::kShine, kElementWords},
    {33279, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};

// Shows the three ways to place rows. The empty placement takes the ids as written. The info
// buttons leave base, stride and count at zero and give a list of ids with its length, so five
// buttons of five rows each style 25 objects. The close button has a base and a count of 1, which
// makes its stride of 0 harmless. The length 5 is a literal and has to follow kInfoButtons when an
// id is added or removed.
constexpr TplTable kPurchaseTables[] = {
    {"purchase pop-up", {}, kPurchaseRows, tvTpl_Count(kPurchaseRows)},
    {"purchase pop-up info buttons", {0, 0, 0, kInfoButtons, 5}, kInfoButton, tvTpl_Count(kInfoButton)},
    {"purchase pop-up close button", {kShopPurchaseClose, 0, 1}, kCloseButton, tvTpl_Count(kCloseButton)},
};

// ---- 33476-33575: the won box pop-up ----
constexpr TplElement kTimeText = tplform::Styled(208, 220);
// Serves both texts of the open-now button, 33574 and 33575, and differs from kTimeText only in
// the second style number, 221 against 220. The two forms are separate so that either button's
// texts can be restyled alone.
constexpr TplElement kOpenNowText = tplform::Styled(208, 221);

// Follows ascending ids like the purchase table and shares its rarity forms, but has a single
// layout. The two action buttons are built alike, with spring and face directly after the button
// and frames from offset 4, yet use different forms: unlock has kPushSound and the light frames,
// open-now has kPush and the small frames. Objects 33562, 33563 and 33565 take the empty form.
constexpr TplRow kWonBoxRows[] = {
    {33476, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33480, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33481, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // The card summary, the epic and rare card rows, the ball row.
    {33484, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33488, TplKind::kElement, &kCommonInner, kElementWords},
    {33489, TplKind::kElement, &kCommonOuter, kElementWords},
    {33492, TplKind::kElement, &kCommonInner, kElementWords},
    {33493, TplKind::kElement, &kCommonOuter, kElementWords},
    {33494, TplKind::kElement, &tplform::kText208, kElementWords},
    {33495, TplKind::kElement, &kBonusText, kElementWords},
    {33496, TplKind::kElement, &tplform::kText208, kElementWords},
    {33498, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33499, TplKind::kElement, &tplform::kText208, kElementWords},
    {33504, TplKind::kElement, &kEpicInner, kElementWords},
    {33505, TplKind::kElement, &kEpicOuter, kElementWords},
    {33508, TplKind::kElement, &kEpicInner, kElementWords},
    {33509, TplKind::kElement, &kEpicOuter, kElementWords},
    {33510, TplKind::kElement, &tplform::kText208, kElementWords},
    {33511, TplKind::kElement, &kBonusText, kElementWords},
    {33516, TplKind::kElement, &kRareInner, kElementWords},
    {33517, TplKind::kElement, &kRareOuter, kElementWords},
    {33520, TplKind::kElement, &kRareInner, kElementWords},
    {33521, TplKind::kElement, &kRareOuter, kElementWords},
    {33522, TplKind::kElement, &tplform::kText208, kElementWords},
    {33523, TplKind::kElement, &kBonusText, kElementWords},
    {33525, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {33529, TplKind::kElement, &tplform::kText208, kElementWords},
    // Arena and type names; the unlock button, its duration; the open-now button, its price.
    {33543, TplKind::kElement, &tplform::kText208, kElementWords},
    {33545, TplKind::kElement, &tplform::kText208, kElementWords},
    {kShopWonBoxUnlock, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {33548, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33549, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33551, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33552, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33553, TplKind::kElement, &tplform::kShine, kElementWords},
    {33554, TplKind::kElement, &kTimeText, kElementWords},
    {33555, TplKind::kElement, &kTimeText, kElementWords},
    {33562, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33563, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33565, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kShopWonBoxOpenNow, TplKind::kButton, &tplform::kPush, kButtonWords},
    {33568, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33569, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33571, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {33572, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {33573, TplKind::kElement, &tplform::kShine, kElementWords},
    {33574, TplKind::kElement, &kOpenNowText, kElementWords},
    {33575, TplKind::kElement, &kOpenNowText, kElementWords},
};

// Reuses kCloseButton with another base, so both pop-ups must keep the same object order behind
// their close button: spring at 1, face at 2, frames at 4 and 5, shine at 6. If one pop-up's order
// changes, it needs an offset table of its own.
constexpr TplTable kWonBoxTables[] = {
    {"won box pop-up", {}, kWonBoxRows, tvTpl_Count(kWonBoxRows)},
    {"won box pop-up close button", {kShopWonBoxClose, 0, 1}, kCloseButton, tvTpl_Count(kCloseButton)},
};

}  // namespace boxtables
}  // namespace

// Returns a view of constant data that lasts for the whole run, with the main rows first, then the
// "?" buttons and the close button.
std::span<const TplTable> ShopPurchasePopupTables() { return boxtables::kPurchaseTables; }
// Like the function above, returns a view and not a copy; a further table added to the array is
// included without a change here.
std::span<const TplTable> ShopWonBoxTables() { return boxtables::kWonBoxTables; }
