#include "scripts/menus/menus.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The tournament scorecard pop-up (28013-28096): a player's name, clan and picture, three
// tabs for the tournament's parts over the chosen part's results, a close button and, for
// the viewer's own clan, the share button. Its state writes the texts and selects the tabs;
// the rows here run the buttons and lay out their frames.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The tabs grow 128 -> 160 in 0.25 s and colour by selection as the bag screen's toggle tabs,
// but a tab marked changed (new, shown again, or its part chosen on entering) stands at its end
// height at once instead of growing into it.
constexpr TplButton kScorecardTab{2433, -1, TplGrow::kSnapWhenNew, false, 36, 128.0f, 160.0f};
constexpr TplRow kTabRows[] = {
    {0, TplKind::kButton, &kScorecardTab, bagform::kToggleTabWords},
    bagform::kToggleTabRows[1], bagform::kToggleTabRows[2], bagform::kToggleTabRows[3],
    bagform::kToggleTabRows[4], bagform::kToggleTabRows[5], bagform::kToggleTabRows[6],
    bagform::kToggleTabRows[7], bagform::kToggleTabRows[8],
};
static_assert(std::size(bagform::kToggleTabRows) == 9 && bagform::kToggleTabRows[8].offset == kScorecardTabTitle,
              "the tab's title is the tab rows' last");

constexpr TplRow kScorecardRows[] = {
    {kScorecardRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {28018, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {28019, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {28020, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the player's name
    {kScorecardClanButton, TplKind::kButton, &tplform::kPush, kButtonWords},
    {28023, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {28024, TplKind::kPress, &tplform::kFace, kFaceWords},
    {28026, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the clan's name
    {kScorecardProfile, TplKind::kButton, &tplform::kPush, kButtonWords},
    {28038, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {kScorecardTabGroup, TplKind::kButton, &tplform::kGroup, kButtonWords},
    // The tab row's plate and the results page's frames, open at the top.
    {28079, TplKind::kElement, &bagform::kTabPlateInner, kElementWords},
    {28080, TplKind::kElement, &bagform::kTabPlateOuter, kElementWords},
    {28082, TplKind::kElement, &bagform::kContentInner, kElementWords},
    {28083, TplKind::kElement, &bagform::kContentOuter, kElementWords},
    {28085, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {28087, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the rounds label
};

constexpr TplTable kScorecardTables[] = {
    {"scorecard pop-up", {}, kScorecardRows, tvTpl_Count(kScorecardRows)},
    {"scorecard close button", {kScorecardClose, 0, 1}, tplform::kCloseButton, tvTpl_Count(tplform::kCloseButton)},
    {"scorecard tabs", {kScorecardTabBase, kScorecardTabStride, kScorecardTabCount}, kTabRows, tvTpl_Count(kTabRows)},
    {"scorecard share button", {kScorecardShare, 0, 1}, tplform::kLightCardButton,
     tvTpl_Count(tplform::kLightCardButton)},
};

}  // namespace

std::span<const TplTable> MenuScorecardTables() { return kScorecardTables; }
