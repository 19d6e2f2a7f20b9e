#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

namespace {
using tplform::kElementWords;

constexpr TplRow kRootRows[] = {
    {3106, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},  // the match layer's root
    {3121, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},  // the prompt panels' buttons
    {3148, TplKind::kElement, &tplform::kEmpty, kElementWords},         // 3148-3150: shown or hidden by their state
    {3149, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3150, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3152, TplKind::kElement, &tplform::kPlainLabel, kElementWords},    // panel 3142's text, filled by its state
    {3153, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3168, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// The three sliding panels' push buttons.
constexpr int32_t kRootPushBases[] = {3126, 3136, 3145};

// Panel 3154's small card button: its label 3164 only fits its text box, the state styles it.
constexpr TplRow kRootCardRows[] = {
    tplform::kSmallCardButton[0], tplform::kSmallCardButton[1], tplform::kSmallCardButton[2],
    tplform::kSmallCardButton[3], tplform::kSmallCardButton[4], tplform::kSmallCardButton[5],
    {7, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};

constexpr TplTable kRootTables[] = {
    {"match root", {}, kRootRows, static_cast<int32_t>(std::size(kRootRows))},
    {"prompt push buttons", {0, 0, 0, kRootPushBases, 3}, tplform::kPushButton,
     static_cast<int32_t>(std::size(tplform::kPushButton))},
    {"prompt card button", {3157, 0, 1}, kRootCardRows, static_cast<int32_t>(std::size(kRootCardRows))},
};
}  // namespace

std::span<const TplTable> MatchRootTables() { return kRootTables; }
