#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

namespace {
using tplform::kElementWords;

// The flash over the banner button: opaque while it is pressed, then fading out.
constexpr TplTween kHudBarFlash{TplTweenKind::kFadePressed};

constexpr TplRow kHudBarRows[] = {
    {3547, TplKind::kElement, &tplform::kText208, kElementWords},  // centre message text
    {3558, TplKind::kElement, &tplform::kEmpty, kElementWords},    // set with the match's players
    {3570, TplKind::kElement, &tplform::kEmpty, kElementWords},    // first player's numbers and text
    {3574, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3578, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3598, TplKind::kElement, &tplform::kEmpty, kElementWords},    // second player's
    {3602, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3606, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3622, TplKind::kElement, &tplform::kEmpty, kElementWords},    // the live-stream prompt's text
    // The banner's button swells to 1.25 and has no face.
    {3629, TplKind::kButton, &tplform::kPush, tplform::kButtonWords},
    {3630, TplKind::kPress, &tplform::kSpringLarge, tplform::kSpringWords},
    {3633, TplKind::kTween, &kHudBarFlash, tplform::kFadeWords},
    {3635, TplKind::kElement, &tplform::kText208c230, kElementWords},  // the banner's number
};

// Each player's bar has two push buttons; the second bar lies 28 ids above the first.
constexpr int32_t kHudBarPushBases[] = {3561, 3583, 3589, 3611};

constexpr TplTable kHudBarTables[] = {
    {"HUD bars and banners", {}, kHudBarRows, static_cast<int32_t>(std::size(kHudBarRows))},
    {"HUD bar push buttons", {0, 0, 0, kHudBarPushBases, 4}, tplform::kPushButton,
     static_cast<int32_t>(std::size(tplform::kPushButton))},
};
}  // namespace

std::span<const TplTable> MatchHudBarTables() { return kHudBarTables; }
