#include "scripts/templates/tplforms.h"
#include "scripts/tournament/hubtables.h"

// The hub's footer (18373-18400): a first button with its second text, the play button and
// the rules button (one build at two places), and the prize page's text.
namespace hubfooter {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplButton kFirstButton{2433, 2451};
constexpr TplRow kFooterRows[] = {
    {18373, TplKind::kButton, &kFirstButton, kButtonWords},
    {18374, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {18375, TplKind::kPress, &tplform::kFace, kFaceWords},
    {18377, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {18378, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {18379, TplKind::kElement, &tplform::kShine, kElementWords},
    {18380, TplKind::kElement, &tplform::kCardLabel, kElementWords},
    {18381, TplKind::kElement, &tplform::kText208, kElementWords},
    {18400, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// The play and rules buttons: their labels refit under the full gate.
constexpr TplRow kPageButtonRows[] = {
    tplform::kPushButton[0], tplform::kPushButton[1], tplform::kPushButton[2],
    {4, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {5, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {6, TplKind::kElement, &tplform::kShine, kElementWords},
    {7, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};
constexpr int32_t kPlayButton = 18383, kRulesButton = 18392;

constexpr TplTable kTables[] = {
    {"hub footer", {}, kFooterRows, tvTpl_Count(kFooterRows)},
    {"hub play and rules buttons", {kPlayButton, kRulesButton - kPlayButton, 2}, kPageButtonRows,
     tvTpl_Count(kPageButtonRows)},
};
}  // namespace hubfooter

std::span<const TplTable> TournamentHubFooterTables() { return hubfooter::kTables; }
