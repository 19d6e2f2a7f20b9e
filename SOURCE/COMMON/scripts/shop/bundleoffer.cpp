#include "scripts/shop/shop.h"
#include "scripts/templates/itemrecord.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The bundle offer pop-up (30429-30554): the root, the panel's frames and masked picture,
// the offer's texts, six content rows (record at the row item, button +2) and the close and
// buy buttons. The offer state fills the rows through their records and reads the buttons.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplElement kBundleOfferTopFrame = tplform::Framed(-1, 90, TplRef::kParent, 0, 0, 0, -4);
// The picture covers its grandparent and is cut by its parent.
constexpr TplElement kBundleOfferPicture =
    tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kUpdate);
constexpr TplElement kBundleOfferTitle = tplform::Styled(208, 226);
constexpr TplElement kBundleOfferName = tplform::Styled(208, 231);

constexpr TplRow kBundleOfferRows[] = {
    {kBundleOfferRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {30432, TplKind::kElement, &kBundleOfferTopFrame, kElementWords},
    {30433, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {30434, TplKind::kElement, &kBundleOfferPicture, kElementWords},
    {30435, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {30438, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {30440, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {30441, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {30443, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {30514, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {30516, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {30521, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {30528, TplKind::kElement, &kBundleOfferTitle, kElementWords},
    {30529, TplKind::kElement, &kBundleOfferName, kElementWords},
};

// A content row by offset from its row item: the record, the button that owns the rest,
// its dimming spring and face, the frames and the label and amount texts.
constexpr itemcard::Part kBundleContentParts[] = {
    {itemcard::kButton, 2},  {itemcard::kTextA, 9}, {itemcard::kTextB, 10},
    {itemcard::kPicture, 8}, {itemcard::kFrame, 5},
};
constexpr auto kBundleContentRecord = itemcard::Record(kBundleContentParts);
constexpr TplButton kBundleContentButton{2436, 2449};
constexpr TplElement kBundleContentInner = tplform::Framed(169, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kBundleContentOuter = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kBundleContentText = tplform::Styled(208, 221);
constexpr TplRow kBundleContentRows[] = {
    itemcard::RecordRow(0, kBundleContentRecord),
    {2, TplKind::kButton, &kBundleContentButton, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &kBundleContentInner, kElementWords},
    {6, TplKind::kElement, &kBundleContentOuter, kElementWords},
    {9, TplKind::kElement, &kBundleContentText, kElementWords},
    {10, TplKind::kElement, &kBundleContentText, kElementWords},
};

// The close button (dark frames) and the buy button (light frames, the price label).
constexpr TplRow kBundleButtonRows[] = {
    {kBundleOfferClose, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {30539, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30540, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30542, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {30543, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {30544, TplKind::kElement, &tplform::kShine, kElementWords},
    {kBundleOfferBuy, TplKind::kButton, &tplform::kPush, kButtonWords},
    {30548, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30549, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30551, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {30552, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {30553, TplKind::kElement, &tplform::kShine, kElementWords},
    {30554, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};

constexpr TplTable kBundleOfferTables[] = {
    {"bundle offer pop-up", {}, kBundleOfferRows, tvTpl_Count(kBundleOfferRows)},
    {"bundle offer content rows", {kBundleRowBase, kBundleRowStride, kBundleRows}, kBundleContentRows,
     tvTpl_Count(kBundleContentRows)},
    {"bundle offer close and buy", {}, kBundleButtonRows, tvTpl_Count(kBundleButtonRows)},
};
}  // namespace

std::span<const TplTable> ShopBundleOfferTables() { return kBundleOfferTables; }
