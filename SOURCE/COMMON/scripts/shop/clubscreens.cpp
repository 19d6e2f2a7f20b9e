#include "scripts/shop/shop.h"
#include "scripts/shop/clubforms.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"

#include "engine/handler.h"
#include "gui/appear.h"

#include <iterator>

// The club screen's header and card (33671-33735), the club set detail (33744-34083), the
// club upgrade pop-up (34084-34183) and the club upgrade screen (34184-34422). Their states
// (1872, 1874, 1823) fill the cards and texts, write the bars and read the buttons.
namespace {
namespace clubtables {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;
using namespace clubform;

constexpr TplValue kHalfScreenY{TplValueKind::kHalfScreenY};
// Button captions here refit when their parent appears as well (the full gate).
constexpr TplElement kPriceCaption = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
constexpr TplElement kCaption220 = tplform::FittedText(-1, 220, TplRef::kOwner, 20, 10, -40, -20);
constexpr TplElement kCountText = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0);
// The unlock rows' frames copy the prototype their own word 3 names at initialise.
constexpr TplElement UnlockFrame(int16_t style, int16_t d) {
  TplElement e = tplform::Framed(-1, style, TplRef::kOwner, static_cast<int16_t>(-d), static_cast<int16_t>(-d),
                                 static_cast<int16_t>(2 * d), static_cast<int16_t>(2 * d));
  e.look.coloursFromOwnWord3 = true;
  return e;
}
constexpr TplElement kUnlockInner = UnlockFrame(102, 4);
constexpr TplElement kUnlockOuter = UnlockFrame(103, 20);
constexpr TplDefault kUnlockInnerColours[] = {{3, false, 139}};
constexpr TplDefault kUnlockOuterColours[] = {{3, false, 140}};

// The club screen's card 33703; the detail's 33789 and the upgrade pop-up's 34108 are built
// as it is and take its record at the same offsets.
constexpr clubcard::Part kClubCardParts[] = {
    {29, 3},  {32, 6},  {33, 42}, {34, 21}, {35, 50}, {36, 52}, {37, 53}, {38, 55}, {39, 20}, {40, 12}, {41, 49},
    {42, 41}, {43, 14}, {44, 15}, {46, 17}, {47, 26}, {49, 31}, {50, 35}, {51, 36}, {54, 22}, {55, 23}, {56, 27},
    {57, 29}, {58, 28}, {59, 32}, {60, 33}, {61, 39}, {62, 13}, {63, 40}, {64, 38}, {65, 34},
};
constexpr auto kClubCard = clubcard::Record(kClubCardParts);
constexpr clubcard::Part kUpgradeCardParts[] = {
    {29, 3},  {32, 5},  {33, 56}, {34, 25}, {39, 19}, {40, 11}, {41, 62}, {42, 55}, {43, 13},
    {44, 14}, {46, 16}, {47, 30}, {49, 35}, {50, 49}, {51, 50}, {54, 26}, {55, 27}, {56, 31},
    {57, 32}, {58, 33}, {59, 36}, {60, 47}, {61, 53}, {62, 12}, {63, 54}, {64, 52}, {65, 48},
};
constexpr auto kUpgradeCard = clubcard::Record(kUpgradeCardParts);

// The card (33703, and 33789 and 34108 laid out as it is) by offset from its record: button,
// spring, frames round the parent, the text box, frames round the owner, the masked image,
// the name and the count bar's outline.
constexpr TplRow kIconCardRows[] = {
    clubcard::RecordRow(0, kClubCard),
    {3, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {4, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {10, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {11, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {12, TplKind::kElement, &bagform::kCardText, kElementWords},
    {14, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {15, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {18, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {20, TplKind::kElement, &tplform::kText208, kElementWords},
    {24, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {25, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {30, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {31, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
};
// The card icon unit: plate, the image masked by its grandparent, glow.
constexpr TplRow kCardIconRows[] = {
    {0, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {2, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {3, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
};

// ---- 33671-33735: the club screen's header and card ------------------------------------
constexpr TplRow kHeaderRows[] = {
    {33671, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33674, TplKind::kValue, &kColumn, kElementWords},
    {33677, TplKind::kElement, &kPanelInner, kElementWords},
    {33678, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33679, TplKind::kValue, &kGapOffset, kElementWords},
    {33680, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {33682, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {33683, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33684, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33686, TplKind::kElement, &kCloseEdge, kElementWords},
    {33687, TplKind::kElement, &kCloseEdge, kElementWords},
    {33691, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {33693, TplKind::kElement, &tplform::kFrameGrandparent4, kElementWords},
    {33694, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33698, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33700, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {33701, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {33735, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// ---- 33744-34083: the club set detail ----------------------------------------------------
constexpr TplRow kDetailRows[] = {
    {33744, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33752, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33754, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33760, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33761, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33762, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33773, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33821, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33830, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33838, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33840, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33846, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33847, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33848, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33859, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33876, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33878, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33880, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33882, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33884, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33886, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34083, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// The two upgrade buttons (33764 the bag's set, 33850 the viewed set) and the equip
// button 34074, by offset from the button.
constexpr TplRow kUpgradeButtonRows[] = {
    {0, TplKind::kButton, &kPushClick, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {5, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {6, TplKind::kElement, &tplform::kShine, kElementWords},
    {7, TplKind::kElement, &kPriceCaption, kElementWords},
};
constexpr TplRow kEquipButtonRows[] = {
    {34074, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {34075, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34076, TplKind::kPress, &tplform::kFace, kFaceWords},
    {34078, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {34079, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {34080, TplKind::kElement, &tplform::kShine, kElementWords},
    {34081, TplKind::kElement, &kCaption220, kElementWords},
};
// The card count bars' outlines (33776, 33862 with the count text; 33813 without).
constexpr TplRow kCountBarRows[] = {
    {0, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {1, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {3, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {4, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {5, TplKind::kElement, &kCountText, kElementWords},
};
// Stat rows by offset from the bar: its frame, the value and the gain. Rows 1-5 and 7-11;
// rows 6 and 12 carry the two masked parts more.
constexpr TplRow kDetailStatRows[] = {
    {0, TplKind::kValue, &kBar, statbar::kWords, statbar::kShort.data(), statbar::kPartCount},
    {1, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {12, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {13, TplKind::kElement, &kGainText, kElementWords},
};
constexpr TplRow kDetailLongStatRows[] = {
    {0, TplKind::kValue, &kBar, statbar::kWords, statbar::kLong.data(), statbar::kPartCount},
    {1, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {14, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {15, TplKind::kElement, &kGainText, kElementWords},
};
constexpr int32_t kUpgradeButtons[] = {33764, 33850};
constexpr int32_t kCountBars[] = {33776, 33862};
constexpr int32_t kCardIcons[] = {33784, 33870};
constexpr int32_t kLongDetailRows[] = {33964, 34057};
constexpr TplTable kClubScreenTables[] = {
    {"club screen header", {}, kHeaderRows, tvTpl_Count(kHeaderRows)},
    {"club screen card", {kShopClubCard, 0, 1}, kIconCardRows, tvTpl_Count(kIconCardRows)},
    {"club set detail", {}, kDetailRows, tvTpl_Count(kDetailRows)},
    {"club set detail upgrade buttons", {0, 0, 0, kUpgradeButtons, 2}, kUpgradeButtonRows, tvTpl_Count(kUpgradeButtonRows)},
    {"club set detail equip button", {}, kEquipButtonRows, tvTpl_Count(kEquipButtonRows)},
    {"club set detail count bars", {0, 0, 0, kCountBars, 2}, kCountBarRows, tvTpl_Count(kCountBarRows)},
    {"club set detail card icons", {0, 0, 0, kCardIcons, 2}, kCardIconRows, tvTpl_Count(kCardIconRows)},
    {"club set detail card", {kShopDetailCard, 0, 1}, kIconCardRows, tvTpl_Count(kIconCardRows)},
    {"club set detail stat rows 1-5", {33889, 15, 5}, kDetailStatRows, tvTpl_Count(kDetailStatRows)},
    {"club set detail stat rows 7-11", {33982, 15, 5}, kDetailStatRows, tvTpl_Count(kDetailStatRows)},
    {"club set detail stat rows 6 and 12", {0, 0, 0, kLongDetailRows, 2}, kDetailLongStatRows,
     tvTpl_Count(kDetailLongStatRows)},
};

// ---- 34084-34183: the club upgrade pop-up -------------------------------------------------
constexpr TplRow kUpgradePopupRows[] = {
    {34084, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {34086, TplKind::kValue, &kColumn, kElementWords},
    {34089, TplKind::kElement, &kPanelInner, kElementWords},
    {34090, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {34091, TplKind::kValue, &kHalfScreenY, kElementWords},
    {34092, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {34093, TplKind::kElement, &tplform::kText208, kElementWords},
    {34095, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {34096, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34097, TplKind::kPress, &tplform::kFace, kFaceWords},
    {34099, TplKind::kElement, &kCloseEdge, kElementWords},
    {34100, TplKind::kElement, &kCloseEdge, kElementWords},
    {34104, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {34105, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {34140, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34149, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34157, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34159, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34170, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34171, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34172, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34173, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34174, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34176, TplKind::kButton, &kPushClick, kButtonWords},
    {34177, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34178, TplKind::kPress, &tplform::kFace, kFaceWords},
    {34180, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {34181, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {34182, TplKind::kElement, &tplform::kShine, kElementWords},
    {34183, TplKind::kElement, &kCaption220, kElementWords},
};
// The card's icon unit: button, spring, plate, the image masked by its grandparent, glow.
constexpr TplRow kUpgradePopupIconRows[] = {
    {34165, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {34166, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {34168, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {34169, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
};
constexpr TplTable kUpgradePopupTables[] = {
    {"club upgrade pop-up", {}, kUpgradePopupRows, tvTpl_Count(kUpgradePopupRows)},
    {"club upgrade pop-up card", {kShopUpgradePopupCard, 0, 1}, kIconCardRows, tvTpl_Count(kIconCardRows)},
    {"club upgrade pop-up card icon", {}, kUpgradePopupIconRows, tvTpl_Count(kUpgradePopupIconRows)},
};

// ---- 34184-34422: the club upgrade screen -------------------------------------------------
// 34380 shows over the card while its count animates, masked by the card's rarity frame:
// the id in word 43 of the card record 34358 when it initialises. A record too small to hold
// the word, or a word naming no object, links nothing; a later change of the word moves
// nothing until the next build.
void UpgradeCardMask(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (tvHandler_State() && ElementEvent == -1) {
    const int32_t self = tvHandler_CurrentId();
    const int32_t* card = tvTpl_Words(kShopUpgradeCard, clubcard::kRarityB + 1);
    if (card && card[clubcard::kRarityB] > 0) tvObj_SetMaskObject(self, card[clubcard::kRarityB]);
    tvObj_SetMaskMode(self, 1);
  }
  tvHandler_Leave();
}

constexpr TplRow kUpgradeScreenRows[] = {
    {34184, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {34197, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34199, TplKind::kElement, &tplform::kText208, kElementWords},
    // The sixth stat row: its bar has the two masked parts more.
    {34287, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34288, TplKind::kValue, &kBar, statbar::kWords, statbar::kLong.data(), statbar::kPartCount},
    {34289, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {34302, TplKind::kElement, &kGainText, kElementWords},
    {34304, TplKind::kElement, &tplform::kEmpty, kElementWords},
    // The card.
    clubcard::RecordRow(kShopUpgradeCard, kUpgradeCard),
    {34361, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {34362, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34367, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {34368, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {34369, TplKind::kElement, &bagform::kCardText, kElementWords},
    {34371, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {34372, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {34375, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {34377, TplKind::kElement, &tplform::kText208, kElementWords},
    {34380, TplKind::kPlain, nullptr, kElementWords, nullptr, 0, UpgradeCardMask, kElementWords},
    {34386, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {34387, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {34392, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {34393, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {34394, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34413, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34420, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34422, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// Stat rows 1-5 by offset from the label: bar, its area, the gain and the value.
constexpr TplRow kUpgradeStatRows[] = {
    {0, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1, TplKind::kValue, &kBar, statbar::kWords, statbar::kShort.data(), statbar::kPartCount},
    {2, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {13, TplKind::kElement, &kGainText, kElementWords},
    {15, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// Unlock rows by offset from the group: button, spring, face, the frames in the colours
// their word 3 names, the shine and the item's name.
constexpr TplRow kUnlockRows[] = {
    {1, TplKind::kButton, &tplform::kPush, kButtonWords},
    {2, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kUnlockInner, 4, kUnlockInnerColours, 1},
    {6, TplKind::kElement, &kUnlockOuter, 4, kUnlockOuterColours, 1},
    {7, TplKind::kElement, &tplform::kShine, kElementWords},
    {15, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
constexpr TplTable kUpgradeScreenTables[] = {
    {"club upgrade screen", {}, kUpgradeScreenRows, tvTpl_Count(kUpgradeScreenRows)},
    {"club upgrade stat rows", {34202, 17, 5}, kUpgradeStatRows, tvTpl_Count(kUpgradeStatRows)},
    {"club upgrade unlock rows", {34306, 16, 3}, kUnlockRows, tvTpl_Count(kUnlockRows)},
};

}  // namespace clubtables
}  // namespace

std::span<const TplTable> ShopClubScreenTables() { return clubtables::kClubScreenTables; }
std::span<const TplTable> ShopUpgradePopupTables() { return clubtables::kUpgradePopupTables; }
std::span<const TplTable> ShopUpgradeScreenTables() { return clubtables::kUpgradeScreenTables; }
