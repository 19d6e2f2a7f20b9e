#include "scripts/templates/tplforms.h"
#include "scripts/tournament/tourblocks.h"

// Elements the tournament screens share (18863-18897): the back button of the rules and lobby
// screens, the top bar's coin count and the result pop-up's continue button.
namespace screenparts {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplElement kBackInner = tplform::Framed(146, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kBackShadow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplRow kPartRows[] = {
    {18875, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {18876, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {18877, TplKind::kPress, &tplform::kFace, kFaceWords},
    {18879, TplKind::kElement, &kBackInner, kElementWords},
    {18880, TplKind::kElement, &kBackShadow, kElementWords},
    {18885, TplKind::kElement, &tplform::kEmpty, kElementWords},  // coin count
};
constexpr int32_t kContinue = 18890;

constexpr TplTable kTables[] = {
    {"tournament screen parts", {}, kPartRows, tvTpl_Count(kPartRows)},
    {"result continue button", {kContinue, 0, 1}, tplform::kContinueButton, tvTpl_Count(tplform::kContinueButton)},
};
}  // namespace screenparts

std::span<const TplTable> TournamentScreenPartTables() { return screenparts::kTables; }
