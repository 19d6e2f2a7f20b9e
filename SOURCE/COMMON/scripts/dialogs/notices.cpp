#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The match flow's slide-in notices, the friend challenge prompt and the live stream
// prompt. The texts are written by the match states; only the buttons and their looks
// have handlers here.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// StyledText: the live stream prompt's title.
constexpr TplElement kNoticesTitle = tplform::Styled(208, 231);

// EmptyElement: the notice texts, the challenge prompt's texts; ButtonElement 2429: the
// challenge prompt's passive button; StyledText: the live stream title.
constexpr TplRow kNoticesSingleRows[] = {
    {37616, TplKind::kElement, &tplform::kEmpty, kElementWords},  // chest reveal's reward name
    {37705, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37710, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37719, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37720, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37729, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37732, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37733, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {37770, TplKind::kElement, &kNoticesTitle, kElementWords},
};

// Sprung buttons of the live stream prompt: the face alone shows the press, no frames.
constexpr int32_t kNoticesSprungBases[] = {37764, 37776, 37783, 37790};

// The challenge prompt's standard button units (accept 37735, later 37744, decline
// 37753): the rows they share, the frames' colours told per button below.
constexpr TplRow kNoticesChallengeRows[] = {
    {0, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {6, TplKind::kElement, &tplform::kShine, kElementWords},
    {7, TplKind::kElement, &tplform::kPlainLabel, kElementWords},  // game texts 604-606
};

// Inner frame and outer glow of the later (189 / 190) and decline (144 / 145) buttons;
// the accept button's are the light card's 136 / 137.
constexpr TplElement kNoticesLaterInner = tplform::Framed(189, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kNoticesLaterOuter = tplform::Framed(190, 103, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplRow kNoticesChallengeFrames[] = {
    {37739, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {37740, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {37748, TplKind::kElement, &kNoticesLaterInner, kElementWords},
    {37749, TplKind::kElement, &kNoticesLaterOuter, kElementWords},
    {37757, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {37758, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
};

constexpr TplTable kNoticesTables[] = {
    {"notice texts and prompt titles", {}, kNoticesSingleRows, static_cast<int32_t>(std::size(kNoticesSingleRows))},
    {"live stream sprung buttons", {0, 0, 0, kNoticesSprungBases, static_cast<int32_t>(std::size(kNoticesSprungBases))},
     tplform::kPushButton, static_cast<int32_t>(std::size(tplform::kPushButton))},
    {"challenge buttons", {37735, 9, 3}, kNoticesChallengeRows, static_cast<int32_t>(std::size(kNoticesChallengeRows))},
    {"challenge button frames", {}, kNoticesChallengeFrames, static_cast<int32_t>(std::size(kNoticesChallengeFrames))},
};

}  // namespace

std::span<const TplTable> DialogNoticeTables() { return kNoticesTables; }
