#include "scripts/store/store.h"
#include "scripts/templates/itemrecord.h"
#include "scripts/templates/tplforms.h"

// The store's item lists: the chest cards (11783-11890), the ball and gem-pack cards
// (11895-12162, one card over two lists) and the coin-pack cards (12167-12298). The list
// scripts fill and place the cards through each row's item card record; these rows size,
// frame and style them and run the card buttons.
namespace storelists {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplButton kCardButton{2436, 2449};
constexpr TplElement kFrame = tplform::Framed(169, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kOuterFrame = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kClip = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0);
constexpr TplElement kPriceInner = tplform::Framed(139, 102, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kPriceOuter = tplform::Framed(140, 103, TplRef::kParent, -20, -20, 40, 40);
// About half the parent's height plus 20, worked out again on every pass.
constexpr TplElement kPriceShine = tplform::Framed(147, 105, TplRef::kParent, -4, -4, 8, 20, TplHeight::kHalfReference);
// The price refits with its card button only: its own just-shown word does not move it.
constexpr TplElement kPriceBox = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);
constexpr TplElement kCardText = tplform::Styled(208, 221);

// ---- Chest cards: 18 objects from the row object ----------------------------------------
constexpr itemcard::Part kChestParts[] = {
    {itemcard::kButton, 2},   {itemcard::kTextA, 16},  {itemcard::kTextB, 17},
    {itemcard::kTextC, 15},   {itemcard::kPicture, 9}, {itemcard::kFrame, 5},
};
constexpr auto kChestRecord = itemcard::Record(kChestParts);

constexpr TplRow kChestRows[] = {
    itemcard::RecordRow(0, kChestRecord),
    {2, TplKind::kButton, &kCardButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kFrame, kElementWords},
    {6, TplKind::kElement, &kOuterFrame, kElementWords},
    {12, TplKind::kElement, &kPriceInner, kElementWords},
    {13, TplKind::kElement, &kPriceOuter, kElementWords},
    {14, TplKind::kElement, &kPriceShine, kElementWords},
    {15, TplKind::kElement, &kPriceBox, kElementWords},
    {16, TplKind::kElement, &kCardText, kElementWords},
    {17, TplKind::kElement, &kCardText, kElementWords},
};

// ---- Ball and gem-pack cards: 22 objects, the badge at 19 and its text at 21 ------------
constexpr itemcard::Part kListParts[] = {
    {itemcard::kButton, 2},   {itemcard::kTextA, 17},  {itemcard::kTextB, 18},
    {itemcard::kTextC, 16},   {itemcard::kPicture, 9}, {itemcard::kFrame, 5},
    {itemcard::kBadge, 19},   {itemcard::kBadgeText, 21},
};
constexpr auto kListRecord = itemcard::Record(kListParts);

constexpr TplRow kListRows[] = {
    itemcard::RecordRow(0, kListRecord),
    {2, TplKind::kButton, &kCardButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kFrame, kElementWords},
    {6, TplKind::kElement, &kClip, kElementWords},
    {10, TplKind::kElement, &kOuterFrame, kElementWords},
    {13, TplKind::kElement, &kPriceInner, kElementWords},
    {14, TplKind::kElement, &kPriceOuter, kElementWords},
    {15, TplKind::kElement, &kPriceShine, kElementWords},
    {16, TplKind::kElement, &kPriceBox, kElementWords},
    {17, TplKind::kElement, &kCardText, kElementWords},
    {18, TplKind::kElement, &kCardText, kElementWords},
    {21, TplKind::kElement, &kCardText, kElementWords},
};

// ---- Coin-pack cards: the same parts, the outer frame at 6, the clip at 7, picture at 10 --
constexpr itemcard::Part kCoinParts[] = {
    {itemcard::kButton, 2},    {itemcard::kTextA, 17},  {itemcard::kTextB, 18},
    {itemcard::kTextC, 16},    {itemcard::kPicture, 10}, {itemcard::kFrame, 5},
    {itemcard::kBadge, 19},    {itemcard::kBadgeText, 21},
};
constexpr auto kCoinRecord = itemcard::Record(kCoinParts);

constexpr TplRow kCoinRows[] = {
    itemcard::RecordRow(0, kCoinRecord),
    {2, TplKind::kButton, &kCardButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kFrame, kElementWords},
    {6, TplKind::kElement, &kOuterFrame, kElementWords},
    {7, TplKind::kElement, &kClip, kElementWords},
    {13, TplKind::kElement, &kPriceInner, kElementWords},
    {14, TplKind::kElement, &kPriceOuter, kElementWords},
    {15, TplKind::kElement, &kPriceShine, kElementWords},
    {16, TplKind::kElement, &kPriceBox, kElementWords},
    {17, TplKind::kElement, &kCardText, kElementWords},
    {18, TplKind::kElement, &kCardText, kElementWords},
    {21, TplKind::kElement, &kCardText, kElementWords},
};

// ---- Section heads: heading text and the list container over the six rows ----------------
constexpr TplRow kBallHeadRows[] = {
    {11893, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kStoreBallList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
constexpr TplRow kGemHeadRows[] = {
    {12029, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kStoreGemList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
constexpr TplRow kCoinHeadRows[] = {
    {12165, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kStoreCoinList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

constexpr TplTable kChestTables[] = {
    {"chest cards", {kStoreChestCardBase, kStoreChestCardStride, kStoreListCards}, kChestRows,
     tvTpl_Count(kChestRows)},
};
constexpr TplTable kBallGemTables[] = {
    {"ball list head", {}, kBallHeadRows, tvTpl_Count(kBallHeadRows)},
    {"ball cards", {kStoreBallCardBase, kStoreListCardStride, kStoreListCards}, kListRows, tvTpl_Count(kListRows)},
    {"gem-pack list head", {}, kGemHeadRows, tvTpl_Count(kGemHeadRows)},
    {"gem-pack cards", {kStoreGemCardBase, kStoreListCardStride, kStoreListCards}, kListRows,
     tvTpl_Count(kListRows)},
};
constexpr TplTable kCoinTables[] = {
    {"coin-pack list head", {}, kCoinHeadRows, tvTpl_Count(kCoinHeadRows)},
    {"coin-pack cards", {kStoreCoinCardBase, kStoreListCardStride, kStoreListCards}, kCoinRows,
     tvTpl_Count(kCoinRows)},
};
}  // namespace storelists

std::span<const TplTable> StoreChestCardTables() { return storelists::kChestTables; }
std::span<const TplTable> StoreBallGemCardTables() { return storelists::kBallGemTables; }
std::span<const TplTable> StoreCoinCardTables() { return storelists::kCoinTables; }
