#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/tplforms.h"

// The sign-in prompt's close button, second part (35398-35406: its glow, shine and label,
// then a second face set in the unselected colours), and the box details pop-up
// (35408-35448). The pop-up's state fills the sections and sizes the panel 35418.
namespace {
namespace boxdetails {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The label follows the owner alone: its parent's showing does not refit it.
constexpr TplElement kCloseLabel = tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);

constexpr TplRow kSignInCloseRows[] = {
    {35398, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {35399, TplKind::kElement, &tplform::kShine, kElementWords},
    {35400, TplKind::kElement, &kCloseLabel, kElementWords},
    {35401, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {35402, TplKind::kPress, &tplform::kFace, kFaceWords},
    {35404, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {35405, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {35406, TplKind::kElement, &tplform::kShine, kElementWords},
};

constexpr TplButton kPanelPush{2433, 2452};
// The panel's inner frame rounds the panel button (the owner); the glow its parent.
constexpr TplElement kPanelInner = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);

constexpr TplRow kBoxDetailsRows[] = {
    {kBoxDetailsRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {kBoxDetailsPanel, TplKind::kButton, &kPanelPush, kButtonWords},
    {35419, TplKind::kElement, &kPanelInner, kElementWords},
    {35420, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // The three sections' texts, filled by the state.
    {35423, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35425, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35427, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35430, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35432, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35434, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35438, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35440, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35444, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35446, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {35448, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kSignInCloseTables[] = {
    {"sign-in prompt close button, second part", {}, kSignInCloseRows, tvTpl_Count(kSignInCloseRows)},
};
constexpr TplTable kBoxDetailsTables[] = {
    {"box details pop-up", {}, kBoxDetailsRows, tvTpl_Count(kBoxDetailsRows)},
};

}  // namespace boxdetails
}  // namespace

std::span<const TplTable> DialogSignInCloseTables() { return boxdetails::kSignInCloseTables; }
std::span<const TplTable> DialogBoxDetailsTables() { return boxdetails::kBoxDetailsTables; }
