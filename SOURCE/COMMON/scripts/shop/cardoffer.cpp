/*
 * Describes the club card offer pop-up as constant tables and hands them out through one function;
 * nothing here runs per frame. Each row ties an object id to a kind, a shared form and a word
 * count, and some rows add default words that point a bar at its parts. One table uses full ids
 * for the objects that occur once, the other uses offsets that are repeated for five like stat
 * rows. The card's parts are first turned into a record, which then enters the first table as a
 * row of its own. Rows refer to their forms by address, so the forms must have static storage.
 */
#include "scripts/shop/shop.h"
#include "scripts/shop/clubforms.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"

#include <iterator>

// The club card offer pop-up (33280-33475): the club's card 33304, six stat rows with their
// bars, the price, the buy and club buttons and the close button. Its state (1863) fills the
// card and texts and writes the bars' values; the rows here lay out, style and animate.
namespace {
namespace offertables {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;
using namespace clubform;

// The last four numbers shift and resize the parent's rectangle: 8 in from the left and 12 from
// the top, with width less 16 and height less 24, so the margins are equal on opposite sides. A
// parent of 100 by 60 leaves a text box of 84 by 36. Keep each size change at minus twice its
// offset or the text goes off centre.
constexpr TplElement kCardTypeText = tplform::FittedText(208, 221, TplRef::kParent, 8, 12, -16, -24);
// Same style pair as the card type text but with no reference object or margins, so it sets only
// the look. Rows 33345 and 33456 share it.
constexpr TplElement kText208c221 = tplform::Styled(208, 221);
// The price and the club button's captions refit with their parents too (full gate).
constexpr TplElement kClubCaption = tplform::FittedText(208, 221, TplRef::kOwner, 20, 10, -40, -20);

// The card 33304: its record's parts by offset from the card.
constexpr clubcard::Part kOfferCardParts[] = {
    {29, 3},  {32, 6},  {34, 21}, {35, 42}, {36, 44}, {37, 45}, {38, 47}, {39, 20}, {40, 12}, {42, 41},
    {43, 14}, {44, 15}, {46, 17}, {47, 26}, {49, 31}, {50, 35}, {51, 36}, {54, 22}, {55, 23}, {56, 27},
    {57, 28}, {58, 29}, {59, 32}, {60, 33}, {61, 39}, {62, 13}, {63, 40}, {64, 38}, {65, 34}, {66, 48},
};
// Each pair is a record word and an offset from the card. With the card at 33304, {29, 3} names
// 33307, the card's button, and {40, 12} names 33316, the type text. Words 33 and 41, which the
// club screen's card does fill, have no part here, while word 66 has one.
constexpr auto kOfferCard = clubcard::Record(kOfferCardParts);

// Ids here are absolute and rise down the list. The sixth stat row is written out because its
// label follows its bar and it has the two masked copies: from bar 33436 the frame is 33436 + 3 =
// 33439, the thirteen parts run on to 33451, and the value and gain texts come next at 33452 and
// 33453. Inserting an object among them shifts the ids that the bar's defaults work out.
constexpr TplRow kOfferRows[] = {
    {33280, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33283, TplKind::kValue, &kColumn, kElementWords},
    {33286, TplKind::kElement, &kPanelInner, kElementWords},
    {33287, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33288, TplKind::kValue, &kGapOffset, kElementWords},
    {33289, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {33291, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {33292, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33293, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33295, TplKind::kElement, &kCloseEdge, kElementWords},
    {33296, TplKind::kElement, &kCloseEdge, kElementWords},
    {33300, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {33301, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // The card.
    clubcard::RecordRow(kShopOfferCard, kOfferCard),
    {33307, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {33308, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33314, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33315, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {33316, TplKind::kElement, &kCardTypeText, kElementWords},
    {33318, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {33319, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {33322, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {33324, TplKind::kElement, &tplform::kText208, kElementWords},
    {33328, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {33329, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {33334, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {33335, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {33336, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33345, TplKind::kElement, &kText208c221, kElementWords},
    {33347, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33352, TplKind::kElement, &tplform::kText208, kElementWords},
    {33355, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    // The sixth stat row: label first, its bar frame three on.
    {33436, TplKind::kValue, &kBar, statbar::kWords, statbar::kLongAfterLabel.data(), statbar::kPartCount},
    {33437, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33439, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33452, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33453, TplKind::kElement, &kGainText, kElementWords},
    // Buy button, texts and the club button.
    {33455, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33456, TplKind::kElement, &kText208c221, kElementWords},
    {33457, TplKind::kButton, &kPushClick, kButtonWords},
    {33458, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33459, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33461, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33462, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33463, TplKind::kElement, &tplform::kShine, kElementWords},
    {33464, TplKind::kElement, &tplform::kLightCaption, kElementWords},
    {33465, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {33467, TplKind::kButton, &kPushClick, kButtonWords},
    {33468, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33469, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33471, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {33472, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {33473, TplKind::kElement, &tplform::kShine, kElementWords},
    {33474, TplKind::kElement, &kClubCaption, kElementWords},
    {33475, TplKind::kElement, &tplform::kText208c230, kElementWords},
};

// Stat rows 1-5 by offset from the label: bar, its frame, the value and gain texts.
constexpr TplRow kOfferStatRows[] = {
    {0, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1, TplKind::kValue, &kBar, statbar::kWords, statbar::kShort.data(), statbar::kPartCount},
    {2, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {13, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {14, TplKind::kElement, &kGainText, kElementWords},
};

// The empty braces leave the first table unplaced, as its rows hold full ids; the second adds base
// and stride to its offsets for five rows. In those the bar is label + 1 and its frame label + 2,
// so its eleven parts end at label + 12, just before the texts at 13 and 14. The stride must
// therefore stay above 14, or neighbouring rows would claim the same ids.
constexpr TplTable kOfferTables[] = {
    {"club card offer pop-up", {}, kOfferRows, tvTpl_Count(kOfferRows)},
    {"club card offer stat rows", {kShopOfferStatRowBase, kShopOfferStatRowStride, 5}, kOfferStatRows,
     tvTpl_Count(kOfferStatRows)},
};

}  // namespace offertables
}  // namespace

// The span views the constant array without copying it, so it stays valid for the whole run.
std::span<const TplTable> ShopCardOfferTables() { return offertables::kOfferTables; }
