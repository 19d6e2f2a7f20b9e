#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// Club details and the ball's attribute badges: the panel image, the club's name, the
// three range bars' labels, the three attribute slots under one group button (not a radio
// group: the panel state reads the clicked slot from the group's word 55 each pass) and
// the outside-tap catcher that dismisses the tooltip.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplRow kDetailsRows[] = {
    {4552, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {4558, TplKind::kElement, &tplform::kEmpty, kElementWords},  // club name, set by the panel state
    {4568, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {4577, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {4594, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {4596, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {4618, TplKind::kButton, &tplform::kOutsideTap, kButtonWords},
    {4619, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {4620, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
};

// An attribute slot: push button, spring, face and the attribute's name.
constexpr TplRow kDetailsSlotRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &tplform::kText208, kElementWords},
};

constexpr TplTable kDetailsTables[] = {
    {"club details", {}, kDetailsRows, static_cast<int32_t>(std::size(kDetailsRows))},
    {"attribute slots", {4598, 6, 3}, kDetailsSlotRows, static_cast<int32_t>(std::size(kDetailsSlotRows))},
};
}  // namespace

std::span<const TplTable> MatchDetailsTables() { return kDetailsTables; }
