#include "scripts/templates/bagforms.h"
#include "scripts/tournament/hubtables.h"

// The hub's tab area (17377-17428): its root, two group buttons, three toggle tabs and the
// frames of the tab row and the page under it. The first tab carries the tournament's
// picture in a holder that springs with the tab's height, so its name sits three ids on.
namespace hubtabs {

using tplform::kButtonWords;
using tplform::kElementWords;

constexpr TplMotion kPictureHolder{TplMotionKind::kSpringSlideY};
constexpr uint16_t kHolderWords = 4;

constexpr TplRow kAreaRows[] = {
    {17377, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {17382, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {17384, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {17424, TplKind::kElement, &bagform::kTabPlateInner, kElementWords},
    {17425, TplKind::kElement, &bagform::kTabPlateOuter, kElementWords},
    {17427, TplKind::kElement, &bagform::kContentInner, kElementWords},
    {17428, TplKind::kElement, &bagform::kContentOuter, kElementWords},
};
// The first tab: the toggle tab's rows up to its frames, the holder at +10, the name at +13.
constexpr TplRow kFirstTabRows[] = {
    bagform::kToggleTabRows[0], bagform::kToggleTabRows[1], bagform::kToggleTabRows[2],
    bagform::kToggleTabRows[3], bagform::kToggleTabRows[4], bagform::kToggleTabRows[5],
    bagform::kToggleTabRows[6], bagform::kToggleTabRows[7],
    {10, TplKind::kMotion, &kPictureHolder, kHolderWords},
    {13, TplKind::kElement, &bagform::kTabLabel, kElementWords},
};
static_assert(bagform::kToggleTabRows[8].offset == 10, "the plain tabs' name is their last row");
constexpr int32_t kPlainTabs[] = {17401, 17413};

constexpr TplTable kTables[] = {
    {"hub tab area", {}, kAreaRows, tvTpl_Count(kAreaRows)},
    {"hub first tab", {17386, 0, 1}, kFirstTabRows, tvTpl_Count(kFirstTabRows)},
    {"hub prize and stage tabs", {0, 0, 1, kPlainTabs, 2}, bagform::kToggleTabRows,
     tvTpl_Count(bagform::kToggleTabRows)},
};
}  // namespace hubtabs

std::span<const TplTable> TournamentHubTabTables() { return hubtabs::kTables; }
