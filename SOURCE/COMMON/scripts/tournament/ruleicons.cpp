#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"

// The rule icons (17013-17062): the container button, six icon rows of 6 ids and the
// bubble's frames and text. The icon buttons carry no radio value of their own, so the
// runtime numbers them 0-5 in row order and a tap reports its row through 17013's words 55
// and 56.
namespace touricons {
using namespace tourform;

constexpr TplElement kBubbleText = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
constexpr int32_t kFirstIcon = 17014, kIconStride = 6, kIcons = 6;

constexpr TplRow kIconRows[] = {
    {1, TplKind::kButton, &kRadioChild, kButtonWords},
    {2, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5, TplKind::kElement, &tplform::kText208, kElementWords},
};
constexpr TplRow kRows[] = {
    {17013, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {17060, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {17061, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {17062, TplKind::kElement, &kBubbleText, kElementWords},
};

constexpr TplTable kTables[] = {
    {"tournament rule icons", {kFirstIcon, kIconStride, kIcons}, kIconRows, tvTpl_Count(kIconRows)},
    {"tournament rule bubble", {}, kRows, tvTpl_Count(kRows)},
};
}  // namespace touricons

std::span<const TplTable> TournamentRuleIconTables() { return touricons::kTables; }
