/*
 * Describes the store page's elements as constant tables, checked while compiling and handed out
 * through four span accessors. A row ties an offset to a kind, a form and the number of words in
 * its state block; a table adds where the copies stand, as full ids, as a base with stride and
 * count, or as a list of roots. The root row of a card, content row or carousel page also carries
 * a record of part offsets, which the reset turns into ids. Rows and records therefore describe
 * the same layout twice, and an element that moves must move in both.
 */
#include "scripts/store/store.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"
#include "scripts/templates/itemrecord.h"
#include "scripts/templates/offerrecord.h"
#include "scripts/templates/tplforms.h"

// The store page's frame and club offers (10703-11076), the three unused store panels
// (11077-11397), the bundle carousel (11398-11776) and the chest list's heading
// (11777-11782). The store's scripts fill the cards and pages through their records and
// drive both scrolled layers; these rows place, style and animate. Named: the store
// library builds as one unit.
namespace storepagetables {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Written as a number, where the bag screens' kBallsViewWords is computed from sizeof: if
// ScrollState changes size, this has to be changed by hand.
constexpr uint16_t kScrollWords = 39;  // a ScrollState from word 3

// ---- Frame ---------------------------------------------------------------------------------
// The page's layer: set up once from the drag area, then driven by the store screen.
constexpr TplScroll kPageLayer{TplScrollKind::kKineticYInitOnly, false, 1000.0f};
// The carousel's layer: content 2000, pages 100 until the bundle panel sizes it.
constexpr TplScroll kCarouselLayer{TplScrollKind::kKineticXInitOnly};

// Offsets here are full ids, because the table that holds these rows leaves its placement empty;
// giving it a base would shift every one of them.
constexpr TplRow kFrameRows[] = {
    {10703, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {10704, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {10708, TplKind::kButton, &tplform::kPush, kButtonWords},
    {10709, TplKind::kScroll, &kPageLayer, kScrollWords},
    {10713, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {10715, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {10716, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// ---- Club offer cards: 10717 + 60k, six ------------------------------------------------------
constexpr TplButton kCardButton{2436, 2449};
// The last four numbers are changes to the parent's x, y, width and height. A 200 x 100 parent
// gives a text box at 8, 12 of 184 x 76, so the margins stay equal on opposite sides.
constexpr TplElement kCardLabel = tplform::FittedText(208, 221, TplRef::kParent, 8, 12, -16, -24);
constexpr TplElement kCardStatus = tplform::Styled(208, 221);
// Grows the parent by 4 on each side. bagform has a kCardInner and a kCardOuter too, which frame
// the owner instead and pass -1 as their first id; the card rows use both pairs, so the bagform::
// prefix matters there.
constexpr TplElement kCardInner = tplform::Framed(139, 102, TplRef::kParent, -4, -4, 8, 8);
// Grows the parent by 20 on each side: 100 x 60 becomes 140 x 100, starting 20 up and 20 left.
constexpr TplElement kCardOuter = tplform::Framed(140, 103, TplRef::kParent, -20, -20, 40, 40);
// Its upper half and 20 more: dh = 20 - parent height / 2.
constexpr TplElement kCardShine = tplform::Framed(147, 105, TplRef::kParent, -4, -4, 8, 20, TplHeight::kHalfReference);
// The price refits when the card changes, not when it is shown again.
constexpr TplElement kCardPrice = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);

// Pairs of record word and offset from the card's root; the bare numbers are words that
// clubcard::Word does not name. On the second card, root 10777, the price's word 67 receives 10777
// + 52 = 10829. The two action words and two label words (30, 31, 52, 53) have no part on this
// card and get no default.
constexpr clubcard::Part kOfferCardParts[] = {
    {clubcard::kButton, 2},         {32, 5},
    {clubcard::kCover, 53},         {34, 20},
    {clubcard::kFace, 41},          {36, 43},
    {37, 44},                       {38, 46},
    {clubcard::kName, 19},          {clubcard::kTypeName, 11},
    {clubcard::kTourName, 58},      {clubcard::kStatus, 40},
    {clubcard::kRarityB, 13},       {clubcard::kRarityC, 14},
    {clubcard::kIcon, 16},          {clubcard::kFill, 25},
    {clubcard::kShade, 30},         {50, 34},
    {51, 35},                       {clubcard::kProgress, 21},
    {clubcard::kBackground, 22},    {clubcard::kBoostOverlay, 26},
    {clubcard::kBoostStripe, 27},   {clubcard::kBoostBar, 28},
    {clubcard::kProgressText, 31},  {clubcard::kFrame, 32},
    {61, 38},                       {clubcard::kArrow, 12},
    {63, 39},                       {64, 37},
    {65, 33},                       {clubcard::kRarityName, 59},
    {clubcard::kPrice, 52},
};
// Holds 35 defaults: word 0 = -1, the 33 parts and the refresh flag at 1, so a card asks to be
// filled straight after the reset.
constexpr auto kOfferCardRecord = clubcard::Record(kOfferCardParts);

// Offsets count from the card's root and have to stay below the stride of 60: 59 is the last that
// fits, and 60 would be the next card's root. The price's row at 52 and the name's at 19 match the
// offsets in kOfferCardParts.
constexpr TplRow kOfferCardRows[] = {
    clubcard::RecordRow(0, kOfferCardRecord),
    {2, TplKind::kButton, &kCardButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {9, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {11, TplKind::kElement, &kCardLabel, kElementWords},
    {13, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {14, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {17, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {19, TplKind::kElement, &tplform::kText208, kElementWords},
    {23, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {24, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {29, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {30, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {31, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {40, TplKind::kElement, &kCardStatus, kElementWords},
    {42, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {49, TplKind::kElement, &kCardInner, kElementWords},
    {50, TplKind::kElement, &kCardOuter, kElementWords},
    {51, TplKind::kElement, &kCardShine, kElementWords},
    {52, TplKind::kElement, &kCardPrice, kElementWords},
    {58, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {59, TplKind::kElement, &tplform::kText208, kElementWords},
};

// ---- Content rows: six per store panel and per carousel page ---------------------------------
constexpr itemcard::Part kContentParts[] = {
    {itemcard::kButton, 2}, {itemcard::kTextA, 9}, {itemcard::kTextB, 10},
    {itemcard::kPicture, 8}, {itemcard::kFrame, 5},
};
// Leaves out the third text and the badge words, which a row without a badge keeps at 0. Unlike
// the club card's refresh flag, the refill request starts clear, so the reset alone does not ask
// for a fill.
constexpr auto kContentRecord = itemcard::Record(kContentParts);
// Measured from the owner, where the club card's frames above use the parent. Offset 5, where this
// form is placed, is also the record's kFrame part.
constexpr TplElement kContentFrame = tplform::Framed(169, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kContentGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kText221 = tplform::Styled(208, 221);

// One set of rows serves both the store panels and the carousel's pages, so a change here shows in
// all 36 copies.
constexpr TplRow kContentRows[] = {
    itemcard::RecordRow(0, kContentRecord),
    {2, TplKind::kButton, &kCardButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kContentFrame, kElementWords},
    {6, TplKind::kElement, &kContentGlow, kElementWords},
    {9, TplKind::kElement, &kText221, kElementWords},
    {10, TplKind::kElement, &kText221, kElementWords},
};
// The stride just covers row offsets 0 to 10, and six rows take 66 ids. From content offset 23 a
// store panel's rows end at 88, before its next element at 92; from 17 a carousel page's end at
// 82, before 86. The count has to agree with offerpanel::kMaxItems, which has one word per content
// row.
constexpr int32_t kContentStride = 11, kContentCount = 6;

// ---- Shared by the store panels and the carousel's pages --------------------------------------
// The picture fills its grandparent, masked by its parent.
constexpr TplElement kPicture = tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kUpdate);
// On a carousel page this styles offset 101, the record's kInfo part.
constexpr TplElement kText231 = tplform::Styled(208, 231);
// On a carousel page this styles offset 100, the record's kTitle part.
constexpr TplElement kText226 = tplform::Styled(208, 226);
// The large button's label refits under the full gate.

// ---- Store panels: 11077 + 107k, three; nothing fills or shows them ----------------------------
constexpr TplRow kStorePanelRows[] = {
    {0, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {3, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {4, TplKind::kElement, &kPicture, kElementWords},
    {5, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {7, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {12, TplKind::kElement, &kText231, kElementWords},
    {13, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {16, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {18, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {19, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {21, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {92, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {97, TplKind::kElement, &kText226, kElementWords},
    {99, TplKind::kButton, &tplform::kPush, kButtonWords},
    {100, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {101, TplKind::kPress, &tplform::kFace, kFaceWords},
    {103, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {104, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {105, TplKind::kElement, &tplform::kShine, kElementWords},
    {106, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};
// Three panels of 107 ids end at 11397, right before the carousel's first id. The first content
// row stands at 11077 + 23 = 11100.
constexpr int32_t kStorePanelBase = 11077, kStorePanelStride = 107, kStorePanelContent = 23;
// Six roots per panel, panel after panel. Steps are 11 within a panel but 52 from 11155 to 11207,
// so a single base and stride could not express them.
constexpr int32_t kStorePanelRowBases[] = {
    11100, 11111, 11122, 11133, 11144, 11155, 11207, 11218, 11229,
    11240, 11251, 11262, 11314, 11325, 11336, 11347, 11358, 11369,
};

// ---- The carousel: its two arrows, band and three pages of 118 ids ------------------------------
constexpr TplRow kArrowRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kFace, kFaceWords},
    {3, TplKind::kElement, &bagform::kTabTileFrame, kElementWords},
    {4, TplKind::kElement, &bagform::kTabGlow, kElementWords},
    {5, TplKind::kElement, &tplform::kShine, kElementWords},
};
// Full ids again. 11418 lies inside the second arrow's span of nine (11410 to 11418), but arrow
// rows stop at +5, so the two tables never place the same id.
constexpr TplRow kBandRows[] = {
    {11418, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {11420, TplKind::kButton, &tplform::kPush, kButtonWords},
    {11421, TplKind::kScroll, &kCarouselLayer, kScrollWords},
    {11422, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
// Offsets 17 to 82 are left to the content rows, which have their own table. The other offsets go
// with offerpanel::kPartOffsets: the buy button at 110 and the price at 117 are named in both, so
// moving one here alone would leave the record pointing at the old element. On the second page the
// price is 11423 + 118 + 117 = 11658.
constexpr TplRow kPageRows[] = {
    offerpanel::RecordRow(0),
    {2, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {5, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {6, TplKind::kElement, &kPicture, kElementWords},
    {7, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {10, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {12, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {13, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {15, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {86, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {88, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {93, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {100, TplKind::kElement, &kText226, kElementWords},
    {101, TplKind::kElement, &kText231, kElementWords},
    {110, TplKind::kButton, &tplform::kPush, kButtonWords},
    {111, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {112, TplKind::kPress, &tplform::kFace, kFaceWords},
    {114, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {115, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {116, TplKind::kElement, &tplform::kShine, kElementWords},
    {117, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};
// Content starts right after the rows' container at offset 16. Three pages of 118 end at 11776,
// just before the chest list's heading.
constexpr int32_t kPageBase = 11423, kPageStride = 118, kPageContent = 17;
constexpr int32_t kPageRowBases[] = {
    11440, 11451, 11462, 11473, 11484, 11495, 11558, 11569, 11580,
    11591, 11602, 11613, 11676, 11687, 11698, 11709, 11720, 11731,
};

// ---- The chest list's heading ---------------------------------------------------------------
constexpr TplRow kChestHeadRows[] = {
    {11779, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {11781, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {11782, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// The content row bases follow from each panel's: six rows 11 apart from its content offset.
constexpr bool RowBasesFollow(const int32_t (&bases)[18], int32_t first, int32_t stride, int32_t content) {
  // For the store panels, p = 1 and k = 2 check entry 8: 11077 + 107 + 23 + 22 = 11229. The
  // parameter's type accepts exactly 18 entries, so a list of another length does not compile.
  for (int32_t p = 0; p < 3; ++p)
    for (int32_t k = 0; k < kContentCount; ++k)
      if (bases[p * kContentCount + k] != first + p * stride + content + kContentStride * k) return false;
  return true;
}
// Changing a base, stride or content offset without rewriting its list stops the build here,
// rather than placing content rows on other elements' ids.
static_assert(RowBasesFollow(kStorePanelRowBases, kStorePanelBase, kStorePanelStride, kStorePanelContent));
static_assert(RowBasesFollow(kPageRowBases, kPageBase, kPageStride, kPageContent));

// Placement reads base, stride, copies: six cards from 10717, 60 apart, the last rooted at 11017.
constexpr TplTable kHeaderTables[] = {
    {"store frame", {}, kFrameRows, tvTpl_Count(kFrameRows)},
    {"club offer cards", {10717, 60, 6}, kOfferCardRows, tvTpl_Count(kOfferCardRows)},
};
// The content rows give a list of 18 roots in place of a base and stride, and each root is the
// offset 0 of one copy of kContentRows.
constexpr TplTable kStorePanelTables[] = {
    {"store panels", {kStorePanelBase, kStorePanelStride, 3}, kStorePanelRows, tvTpl_Count(kStorePanelRows)},
    {"store panel content rows", {0, 0, 1, kStorePanelRowBases, 18}, kContentRows, tvTpl_Count(kContentRows)},
};
// The arrows are two copies nine ids apart, rooted at 11401 and 11410.
constexpr TplTable kCarouselTables[] = {
    {"carousel arrows", {11401, 9, 2}, kArrowRows, tvTpl_Count(kArrowRows)},
    {"carousel band", {}, kBandRows, tvTpl_Count(kBandRows)},
    {"carousel pages", {kPageBase, kPageStride, 3}, kPageRows, tvTpl_Count(kPageRows)},
    {"carousel content rows", {0, 0, 1, kPageRowBases, 18}, kContentRows, tvTpl_Count(kContentRows)},
};
constexpr TplTable kChestHeadTables[] = {
    {"chest list heading", {}, kChestHeadRows, tvTpl_Count(kChestHeadRows)},
};

}  // namespace storepagetables

// The spans view constexpr arrays at namespace scope, which last as long as the program, so a
// caller may keep one and has nothing to release. The length comes from the array, so a table
// added above is included without a change here.
std::span<const TplTable> StoreHeaderTables() { return storepagetables::kHeaderTables; }
std::span<const TplTable> StorePanelTables() { return storepagetables::kStorePanelTables; }
std::span<const TplTable> StoreCarouselTables() { return storepagetables::kCarouselTables; }
std::span<const TplTable> StoreChestHeadTables() { return storepagetables::kChestHeadTables; }
