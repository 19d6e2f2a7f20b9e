/*
 * Describes the tutorial overlay as one constant table with absolute object ids. The local forms
 * cover only the text boxes and the legal page; frames, glows and button behaviour come from
 * tplform. A row pairs an object with its form and the size of the block it needs, and the
 * accessor exposes the table as a span over static data.
 */
#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The tutorial overlay: message box, the first-start legal page, four instruction boxes.
// The stages fill, place and show the groups; these rows only style, lay out and press.
namespace {
using tplform::kButtonWords, tplform::kElementWords, tplform::kFaceWords, tplform::kSpringWords;

// Leaves 40 units free at the left and right but 8 at the top and bottom: a 300 by 100 parent
// gives a 220 by 84 text area.
constexpr TplElement kTutorialBoxText = tplform::FittedText(-1, -1, TplRef::kParent, 40, 8, -80, -16);
// The fourth box has an even margin of 8, so the same 300 by 100 parent leaves 284 by 84 for its
// text.
constexpr TplElement kTutorialFourthBoxText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
// Reaches 2 units past the parent on each side: x and y move back by 2 and both sizes grow by 4.
constexpr TplElement kTutorialLegalInset = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kTutorialLegalText = tplform::Styled(210, 236);
// Measured from the owning button, not the parent: 20 units free at each side, 10 at the top and
// bottom.
constexpr TplElement kTutorialLegalLabel = tplform::FittedText(210, 236, TplRef::kOwner, 20, 10, -40, -20);
// The privacy label reaches 50 units past its button's far edge.
constexpr TplElement kTutorialPrivacyLabel = tplform::FittedText(210, 236, TplRef::kOwner, 20, 20, -40, 30);

// The block size must suit the form and not just the kind: spring and face rows are both kPress
// yet use different word counts. The accept button has a spring row, while the three document
// buttons have only push and face, four ids apart. Just the last of these takes the privacy label.
constexpr TplRow kTutorialRows[] = {
    {5633, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5634, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5635, TplKind::kElement, &tplform::kEmpty, kElementWords},  // message text
    {5636, TplKind::kElement, &tplform::kEmpty, kElementWords},  // its second line
    // The accept button.
    {5638, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {5639, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {5640, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5642, TplKind::kElement, &tplform::kContinueInner, kElementWords},
    {5643, TplKind::kElement, &tplform::kContinueOuter, kElementWords},
    {5644, TplKind::kElement, &tplform::kLargeShine, kElementWords},
    {5645, TplKind::kElement, &tplform::kContinueLabel, kElementWords},
    // Instruction boxes one to three.
    {5650, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5651, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5652, TplKind::kElement, &kTutorialBoxText, kElementWords},
    {5656, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5657, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5658, TplKind::kElement, &kTutorialBoxText, kElementWords},
    {5662, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5663, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5664, TplKind::kElement, &kTutorialBoxText, kElementWords},
    // The legal page: container, text, the three document buttons.
    {5669, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {5673, TplKind::kElement, &kTutorialLegalInset, kElementWords},
    {5675, TplKind::kElement, &kTutorialLegalText, kElementWords},
    {5677, TplKind::kButton, &tplform::kPush, kButtonWords},
    {5678, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5679, TplKind::kElement, &kTutorialLegalLabel, kElementWords},
    {5681, TplKind::kButton, &tplform::kPush, kButtonWords},
    {5682, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5683, TplKind::kElement, &kTutorialLegalLabel, kElementWords},
    {5685, TplKind::kButton, &tplform::kPush, kButtonWords},
    {5686, TplKind::kPress, &tplform::kFace, kFaceWords},
    {5687, TplKind::kElement, &kTutorialPrivacyLabel, kElementWords},
    // Instruction box four.
    {5704, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {5705, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {5706, TplKind::kElement, &kTutorialFourthBoxText, kElementWords},
};
// The empty placement means the row ids are used as they stand, with no base added and no repeats.
constexpr TplTable kTutorialTables[] = {
    {"tutorial overlay", {}, kTutorialRows, static_cast<int32_t>(std::size(kTutorialRows))},
};
}  // namespace

std::span<const TplTable> MatchTutorialTables() { return kTutorialTables; }
