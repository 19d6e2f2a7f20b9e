/*
 * Describes the shot share panel as constant tables: one with absolute object ids and three card
 * buttons whose row ids are offsets from a base. Most forms come from tplform and are used by
 * other panels too, so a change to one of those shows there as well. The accessor returns a view
 * of static data, so nothing is built or copied at run time.
 */
#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

namespace {
using tplform::kElementWords;

// The shot picture: masked by its parent, fitted to the grandparent on the update pass.
constexpr TplElement kShareShot = tplform::LinkedFitted(TplRef::kParent, TplRef::kGrandparent, TplPass::kUpdate);

constexpr TplRow kShareRows[] = {
    {3397, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},  // the panel's buttons
    {3400, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3401, TplKind::kElement, &kShareShot, kElementWords},
    {3402, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {3412, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the player's name
    {3419, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {3422, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {3424, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {3425, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {3427, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3429, TplKind::kElement, &tplform::kText208c230, kElementWords},
};

// The second light card button keeps its label three ids further, at b+10.
constexpr TplRow kShareFarLabelRows[] = {
    tplform::kLightCardButton[0], tplform::kLightCardButton[1], tplform::kLightCardButton[2],
    tplform::kLightCardButton[3], tplform::kLightCardButton[4], tplform::kLightCardButton[5],
    {10, TplKind::kElement, &tplform::kLightLabel, kElementWords},
};

// A base with stride 0 and count 1 places a single copy. The far label lands on 3440 + 10 = 3450,
// while the ordinary light button has its label at offset 7, so 3431 + 7 = 3438. The far-label
// rows pick the shared rows by index 0 to 5, so reordering kLightCardButton would change what they
// take.
constexpr TplTable kShareTables[] = {
    {"shot share panel", {}, kShareRows, static_cast<int32_t>(std::size(kShareRows))},
    {"shot share light card button", {3431, 0, 1}, tplform::kLightCardButton,
     static_cast<int32_t>(std::size(tplform::kLightCardButton))},
    {"shot share light card button, far label", {3440, 0, 1}, kShareFarLabelRows,
     static_cast<int32_t>(std::size(kShareFarLabelRows))},
    {"shot share large card button", {3452, 0, 1}, tplform::kLargeCardButton,
     static_cast<int32_t>(std::size(tplform::kLargeCardButton))},
};
}  // namespace

std::span<const TplTable> MatchShareTables() { return kShareTables; }
