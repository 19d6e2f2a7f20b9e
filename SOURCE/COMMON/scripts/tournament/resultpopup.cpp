#include "scripts/templates/tplforms.h"
#include "scripts/tournament/tourblocks.h"

// The round result pop-up (18401-18415): root, inner container, the frame's two borders and the
// prize view's three texts; and the stage banner (18648-18680) over both the standings and the
// prize view: its frames, the tour picture drawn only inside the banner, the decorations, the
// caption and the stage name. The views' states fill the texts.
namespace resultpopup {

using tplform::kButtonWords;
using tplform::kElementWords;

constexpr TplElement kBorderInner = tplform::Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplRow kPopupRows[] = {
    {18401, TplKind::kButton, &tplform::kGroup, kButtonWords},  // root: the pop-ins count its word 2
    {18403, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {18406, TplKind::kElement, &kBorderInner, kElementWords},
    {18407, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {18413, TplKind::kElement, &tplform::kEmpty, kElementWords},  // figures
    {18414, TplKind::kElement, &tplform::kEmpty, kElementWords},  // headline
    {18415, TplKind::kElement, &tplform::kEmpty, kElementWords},  // detail
};

constexpr TplElement kBannerFrame = tplform::Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8);
constexpr TplRow kBannerRows[] = {
    {18651, TplKind::kElement, &kBannerFrame, kElementWords},
    {18653, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},  // tour picture
    {18654, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {18662, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {18667, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {18672, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {18676, TplKind::kElement, &tplform::kText208, kElementWords},  // caption; its box y is the state's
    {18680, TplKind::kElement, &tplform::kEmpty, kElementWords},    // stage name
};

constexpr TplTable kPopupTables[] = {
    {"round result pop-up", {}, kPopupRows, tvTpl_Count(kPopupRows)},
};
constexpr TplTable kBannerTables[] = {
    {"stage banner", {}, kBannerRows, tvTpl_Count(kBannerRows)},
};
}  // namespace resultpopup

std::span<const TplTable> TournamentResultPopupTables() { return resultpopup::kPopupTables; }
std::span<const TplTable> TournamentStageBannerTables() { return resultpopup::kBannerTables; }
