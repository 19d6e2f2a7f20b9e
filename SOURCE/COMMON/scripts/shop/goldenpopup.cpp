#include "scripts/shop/shop.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The golden shot pop-up (34423-34454): its state writes the texts and reads the close and
// play buttons; the rows here lay out, style and run them.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The picture is cut by its parent and covers its grandparent exactly; unlike the frames it
// refits in the input pass too.
constexpr TplElement kGoldenPictureForm =
    tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kEveryPass);
constexpr TplElement kGoldenPopupText = tplform::Styled(208, 220);
constexpr TplRow kGoldenPopupRows[] = {
    {kGoldenPopupRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {34427, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {kGoldenPopupPicture, TplKind::kElement, &kGoldenPictureForm, kElementWords},
    {34429, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {34430, TplKind::kElement, &kGoldenPopupText, kElementWords},
    {34435, TplKind::kElement, &kGoldenPopupText, kElementWords},
    {34436, TplKind::kElement, &kGoldenPopupText, kElementWords},
    {34438, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {34439, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34440, TplKind::kPress, &tplform::kFace, kFaceWords},
    {34442, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {34443, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {34444, TplKind::kElement, &tplform::kShine, kElementWords},
    {34447, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {34448, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {34449, TplKind::kPress, &tplform::kFace, kFaceWords},
    {34451, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {34452, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {34453, TplKind::kElement, &tplform::kShine, kElementWords},
    {34454, TplKind::kElement, &kGoldenPopupText, kElementWords},
};
constexpr TplTable kGoldenPopupTables[] = {
    {"golden shot pop-up", {}, kGoldenPopupRows, tvTpl_Count(kGoldenPopupRows)},
};
}  // namespace

std::span<const TplTable> ShopGoldenPopupTables() { return kGoldenPopupTables; }
