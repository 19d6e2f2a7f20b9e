#include "scripts/templates/bagforms.h"
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"
#include "scripts/tournament/tourrecords.h"

#include <iterator>

// The details tab bar (16863-16950): the heading, the tab group and five tabs of 13 ids
// (at their listed bases, the frames between them), the four frames and the decorative
// frame with its two sheens. A tab grows 128 -> 160 while selected or pressed, as the bag's
// toggle tabs do, with the same looks.
namespace tourtabs {
using namespace tourform;

constexpr int32_t kTabBases[] = {16867, 16880, 16893, 16906, 16921};
constexpr TplMotion kHolderSpring{TplMotionKind::kSpringSlideY};

constexpr TplRow kTabRows[] = {
    {0, TplKind::kButton, &bagform::kToggleTab, tourrecord::kTabButtonWords},
    {1, TplKind::kElement, &bagform::kShownSelected, kElementWords},
    {2, TplKind::kElement, &bagform::kTabOnInner, kElementWords},
    {3, TplKind::kElement, &bagform::kTabOnOuter, kElementWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &bagform::kShownUnselected, kElementWords},
    {6, TplKind::kElement, &bagform::kTabOffInner, kElementWords},
    {7, TplKind::kElement, &bagform::kTabOffOuter, kElementWords},
    {8, TplKind::kMotion, &kHolderSpring, 4},
    {tourrecord::kTabName, TplKind::kElement, &bagform::kTabLabel, kElementWords},
};

constexpr TplRow kBarRows[] = {
    {16863, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16865, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {16918, TplKind::kElement, &bagform::kTabPlateInner, kElementWords},
    {16919, TplKind::kElement, &bagform::kTabPlateOuter, kElementWords},
    {16934, TplKind::kElement, &bagform::kContentInner, kElementWords},
    {16935, TplKind::kElement, &bagform::kContentOuter, kElementWords},
    {16938, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {16940, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {16942, TplKind::kMotion, &kSheenAt0, kSheenWords},
    {16944, TplKind::kElement, &kSheenImage, kElementWords},
    {16945, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {16947, TplKind::kMotion, &kSheenAt0, kSheenWords},
    {16949, TplKind::kElement, &kSheenImage, kElementWords},
};

constexpr TplTable kTables[] = {
    {"tournament details tab bar", {}, kBarRows, tvTpl_Count(kBarRows)},
    {"tournament details tabs", {0, 0, 0, kTabBases, static_cast<int32_t>(std::size(kTabBases))}, kTabRows,
     tvTpl_Count(kTabRows)},
};
}  // namespace tourtabs

std::span<const TplTable> TournamentDetailsTabTables() { return tourtabs::kTables; }
