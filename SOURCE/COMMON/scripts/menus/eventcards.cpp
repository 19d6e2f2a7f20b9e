#include "scripts/menus/menus.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The tournament card template of the event cards screen (1134) and its sub-templates: the
// card button with its spring and face, frames, texts, masked images, the download fill and
// the fitted ball and badge frames. The screen clones the template per card; each copy of an
// element runs these rows for its own object.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplButton kEventCardButton{2436, 2449};
constexpr TplElement kEventText209 = tplform::Styled(209, 237);
constexpr TplElement kEventText210 = tplform::Styled(210, 212);
constexpr TplElement kEventOwnerFrame = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kEventParentGlow104 = tplform::Framed(-1, 104, TplRef::kParent, -20, -20, 40, 40);
constexpr TplElement kEventOwnerGlow = tplform::Framed(-1, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kEventLinkedFitted = tplform::LinkedFitted(TplRef::kParent, TplRef::kOwner, TplPass::kUpdate);
constexpr TplElement kEventFit2 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kEventFit13 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -13, -13, 26, 26);
// Gated by word 7 of the nearest ancestor named like 2497: without one the gate is missing
// and the fit is skipped (gate 0).
constexpr TplElement kEventFitAncestor = [] {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4, TplGate::kAncestor);
  e.look.ancestorGateModel = 2497;
  return e;
}();
constexpr TplElement kEventFitHalf =
    tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4, TplGate::kStandard, TplHeight::kHalfReference);
constexpr TplValue kEventFill{TplValueKind::kProgressFill};
// The fill's frame and fill images, which the card builder maps into each copy.
constexpr TplDefault kEventFillParts[] = {{5, false, 1209}, {6, false, 1212}};

constexpr TplRow kEventCardRows[] = {
    {1136, TplKind::kButton, &kEventCardButton, kButtonWords},
    {1137, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {1138, TplKind::kPress, &tplform::kFace, kFaceWords},
    {1143, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {1144, TplKind::kElement, &kEventText209, kElementWords},
    {1145, TplKind::kElement, &kEventText209, kElementWords},
    {1146, TplKind::kElement, &kEventText209, kElementWords},
    {1147, TplKind::kElement, &kEventText210, kElementWords},
    {1154, TplKind::kElement, &kEventOwnerFrame, kElementWords},
    {1155, TplKind::kElement, &kEventLinkedFitted, kElementWords},
    {1157, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {1158, TplKind::kElement, &kEventOwnerGlow, kElementWords},
    {1160, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {1162, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {1163, TplKind::kElement, &kEventParentGlow104, kElementWords},
    {1165, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1169, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1170, TplKind::kElement, &tplform::kText208, kElementWords},
    {1178, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1183, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1188, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1197, TplKind::kElement, &tplform::kText208, kElementWords},
    {1206, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1207, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1208, TplKind::kValue, &kEventFill, 8, kEventFillParts, static_cast<int32_t>(std::size(kEventFillParts))},
    {1210, TplKind::kElement, &kEventFit2, kElementWords},
    {1211, TplKind::kElement, &kEventFit13, kElementWords},
    {1213, TplKind::kElement, &kEventFitAncestor, 4},
    {1214, TplKind::kElement, &kEventFitHalf, kElementWords},
    {1215, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kEventCardTables[] = {
    {"event card template", {}, kEventCardRows, static_cast<int32_t>(std::size(kEventCardRows))},
};

}  // namespace

std::span<const TplTable> MenuEventCardTables() { return kEventCardTables; }
