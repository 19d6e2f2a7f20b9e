#include "scripts/shop/shop.h"
#include "scripts/shop/clubforms.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"

#include <iterator>

// The club card screen (32535-32749): header, the club card, the upgrade panel and the six
// stat rows with their segment bars. The screen's state (1845) fills the card through its
// record, sets the texts and writes the bars' requested values; these rows lay out and
// style the objects. Named: the shop builds as one unit.
namespace clubcardscreen {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- Header, card and upgrade panel (32535-32653) ---------------------------------------
constexpr TplValue kColumn{TplValueKind::kCentreTwoRows};
constexpr TplValue kHalfGap{TplValueKind::kGapOffset};
constexpr TplElement kPlate183 = tplform::Framed(183, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
constexpr TplButton kActionButton{2433, 2452};
// The action caption refits under the full gate, unlike the cards' labels.
constexpr TplElement kActionCaption = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
constexpr TplElement kBoostCount = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0);

// The card's parts by offset from its root 32565; it has no action buttons (words 30, 31,
// 34, 52, 53 and 66 stay 0).
constexpr clubcard::Part kCardParts[] = {
    {clubcard::kButton, 3},         {32, 6},
    {clubcard::kCover, 43},         {clubcard::kFace, 52},
    {36, 54},                       {37, 55},
    {38, 57},                       {clubcard::kName, 20},
    {clubcard::kTypeName, 12},      {clubcard::kTourName, 50},
    {clubcard::kStatus, 42},        {clubcard::kRarityB, 14},
    {clubcard::kRarityC, 15},       {clubcard::kIcon, 17},
    {clubcard::kFill, 26},          {clubcard::kShade, 31},
    {50, 36},                       {51, 37},
    {clubcard::kProgress, 22},      {clubcard::kBackground, 23},
    {clubcard::kBoostOverlay, 27},  {clubcard::kBoostStripe, 28},
    {clubcard::kBoostBar, 29},      {clubcard::kProgressText, 32},
    {clubcard::kFrame, 34},         {61, 40},
    {clubcard::kArrow, 13},         {63, 41},
    {64, 39},                       {65, 35},
};
constexpr auto kCardRecord = clubcard::Record(kCardParts);

constexpr TplRow kHeaderRows[] = {
    {kClubScreenRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {32538, TplKind::kValue, &kColumn, kElementWords},
    {32541, TplKind::kElement, &kPlate183, kElementWords},
    {32542, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32543, TplKind::kValue, &kHalfGap, kElementWords},
    {32544, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {kClubScreenClose, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {32547, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32548, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32550, TplKind::kElement, &kOwnerFit2, kElementWords},
    {32551, TplKind::kElement, &kOwnerFit2, kElementWords},
    {32555, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {32556, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {32560, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {32562, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {32563, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    // The club card: its row item, then the card button and its parts.
    clubcard::RecordRow(kClubScreenCard, kCardRecord),
    {32568, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {32569, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32575, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {32576, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {32577, TplKind::kElement, &bagform::kCardText, kElementWords},
    {32579, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {32580, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {32583, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {32585, TplKind::kElement, &tplform::kText208, kElementWords},
    {32589, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {32590, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {32595, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {32596, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {32597, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32607, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32615, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32618, TplKind::kElement, &tplform::kEmpty, kElementWords},
    // The upgrade panel: case caption, its copy, info line, the action and the boost count.
    {32624, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32625, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32626, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kClubScreenAction, TplKind::kButton, &kActionButton, kButtonWords},
    {32629, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {32630, TplKind::kPress, &tplform::kFace, kFaceWords},
    {32632, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {32633, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {32634, TplKind::kElement, &tplform::kShine, kElementWords},
    {32635, TplKind::kElement, &kActionCaption, kElementWords},
    {32637, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32640, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {32641, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {32643, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {32644, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {32645, TplKind::kElement, &kBoostCount, kElementWords},
    {32648, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {32650, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {32651, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {32653, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kScreenTables[] = {
    {"club card screen", {}, kHeaderRows, tvTpl_Count(kHeaderRows)},
};

// ---- Stat rows (32654-32749) ----------------------------------------------------------
// Bars as the other club screens lay them out: rows 1-5 have no masked copies (16, 21 = 0);
// row 6's two masked copies follow the fourth-value and gain fills.
using clubform::kBar;
using clubform::kGainText;
constexpr TplRow kStatRowRows[] = {
    {0, TplKind::kValue, &kBar, kClubStatBarWords, statbar::kShort.data(), statbar::kPartCount},
    {1, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {12, TplKind::kElement, &tplform::kEmpty, kElementWords},  // value text
    {13, TplKind::kElement, &kGainText, kElementWords},
    {15, TplKind::kElement, &tplform::kEmpty, kElementWords},  // label
};
constexpr TplRow kLastStatRowRows[] = {
    {kClubStatLastBar, TplKind::kValue, &kBar, kClubStatBarWords, statbar::kLong.data(), statbar::kPartCount},
    {32735, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {32748, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32749, TplKind::kElement, &kGainText, kElementWords},
};

constexpr TplTable kStatRowTables[] = {
    {"club card stat rows", {kClubStatFirstBar, kClubStatRowStride, 5}, kStatRowRows, tvTpl_Count(kStatRowRows)},
    {"club card last stat row", {}, kLastStatRowRows, tvTpl_Count(kLastStatRowRows)},
};
}  // namespace clubcardscreen

std::span<const TplTable> ShopClubCardScreenTables() { return clubcardscreen::kScreenTables; }
std::span<const TplTable> ShopClubStatRowTables() { return clubcardscreen::kStatRowTables; }
