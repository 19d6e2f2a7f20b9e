#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

namespace {
using tplform::kElementWords;

constexpr TplElement kChestNumber = tplform::Styled(209, 237);
// The chest picture: masked by its parent, refitted to the grandparent on the input pass
// as well as the update pass.
constexpr TplElement kChestPicture = tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kEveryPass);

constexpr TplRow kChestRows[] = {
    {3461, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},  // the panel's buttons
    {3464, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3465, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {3470, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3471, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {3474, TplKind::kElement, &kChestNumber, kElementWords},
    {3475, TplKind::kElement, &tplform::kText208, kElementWords},
    {3478, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3479, TplKind::kElement, &kChestPicture, kElementWords},
    {3480, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {3492, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {3493, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {3494, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {3497, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3499, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {3500, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {3502, TplKind::kElement, &tplform::kEmpty, kElementWords},  // text filled by its state
    {3504, TplKind::kElement, &tplform::kText208c230, kElementWords},
};

// Three light card buttons, each in a container b-1 that the result state shows or hides.
constexpr int32_t kChestLightBases[] = {3506, 3515, 3524};

constexpr TplTable kChestTables[] = {
    {"chest reward panel", {}, kChestRows, static_cast<int32_t>(std::size(kChestRows))},
    {"chest light card buttons", {0, 0, 0, kChestLightBases, 3}, tplform::kLightCardButton,
     static_cast<int32_t>(std::size(tplform::kLightCardButton))},
    {"chest large card button", {3533, 0, 1}, tplform::kLargeCardButton,
     static_cast<int32_t>(std::size(tplform::kLargeCardButton))},
};
}  // namespace

std::span<const TplTable> MatchChestTables() { return kChestTables; }
