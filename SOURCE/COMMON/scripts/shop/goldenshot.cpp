/*
 * Describes the golden shot screen as constant data: style and layout forms come first, then rows
 * that tie an object id to a form, then three tables that group the rows. The screen's own rows
 * carry full ids, while the ladder rows and the light buttons are written once by offset and
 * repeated through a base, a stride and a count. ShopGoldenShotTables hands the tables out as one
 * span. Rows and tables hold pointers to the forms and row arrays, so these must keep static
 * storage.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The golden shot screen (30709-30752, 30963-31014) with its prize ladder of ten rows
// (30753 + 21k). Its state fills the texts, places the rows and reads the buttons; the rows
// here lay out, style and run them.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The two numbers are the ends of the spring: from 1.0 to 1.05 a face 200 wide grows to 210. Only
// the club sets button uses it; the other springs here share tplform::kSpring.
constexpr TplPress kGoldenSpringSmall{TplPressKind::kSpringScale, 1.0f, 1.05f};
// The last four numbers are x, y, width and height added to the reference's rect: -4 and 8 leave a
// rim of 4 on each side, so a 100 by 50 parent gets a 108 by 58 frame.
constexpr TplElement kGoldenScreenFrame = tplform::Framed(167, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kGoldenOwnerFrame = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
// Same scheme as the frame above, with a rim of 20: a 100 by 50 owner gets a 140 by 90 glow.
constexpr TplElement kGoldenOwnerGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
// The rays are cut by the 3D view's window whatever tree the definition gives them.
constexpr TplElement kGoldenRaysMask = [] {
  TplElement e{};
  // kFixed names the mask by its id instead of by a relation such as kParent, so both rays rows
  // can share this one form wherever they hang.
  e.look.mask = {TplRef::kFixed, kGoldenShotMask};
  e.look.maskMode = 1;
  return e;
}();
// Insets the text box by 20 at the sides and 10 at top and bottom: a 200 by 60 owner leaves 160 by
// 40 for the caption.
constexpr TplElement kGoldenHelpLabel = tplform::FittedText(208, -1, TplRef::kOwner, 20, 10, -40, -20);
constexpr TplElement kGoldenPlayLabel = tplform::FittedText(208, 221, TplRef::kOwner, 20, 10, -40, -20);
// The inset is 16 on all four sides here. One form serves all three light buttons, so a change
// shows on each of them.
constexpr TplElement kGoldenPackLabel = tplform::FittedText(208, 220, TplRef::kOwner, 16, 16, -32, -32);
constexpr TplElement kGoldenBannerTitle = tplform::Styled(209);
constexpr TplElement kGoldenBannerNumber = tplform::Styled(209, 237);
constexpr TplElement kGoldenClubSetsText = tplform::Styled(208, 220);

// The last column must agree with the form, not just with the kind: kPress rows take kSpringWords
// with a spring form and kFaceWords with a face form.
constexpr TplRow kGoldenScreenRows[] = {
    {kGoldenShotRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {30714, TplKind::kElement, &kGoldenBannerTitle, kElementWords},
    {30715, TplKind::kElement, &kGoldenBannerNumber, kElementWords},
    {30722, TplKind::kElement, &kGoldenScreenFrame, kElementWords},
    {30723, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {30726, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30727, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30729, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {30731, TplKind::kElement, &tplform::kText208c230, kElementWords},
    // The help button.
    {30733, TplKind::kButton, &tplform::kPush, kButtonWords},
    {30734, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30735, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30737, TplKind::kElement, &kGoldenOwnerFrame, kElementWords},
    {30738, TplKind::kElement, &kGoldenOwnerGlow, kElementWords},
    {30739, TplKind::kElement, &kGoldenHelpLabel, kElementWords},
    {30740, TplKind::kElement, &tplform::kText208, kElementWords},
    // The 3D view's window (the rays' mask), the view and the rays.
    {kGoldenShotMask, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {30745, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {30746, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {30749, TplKind::kElement, &kGoldenRaysMask, kElementWords},
    {30751, TplKind::kElement, &kGoldenRaysMask, kElementWords},
    {kGoldenLadder, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {30963, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {30964, TplKind::kElement, &tplform::kText208, kElementWords},
    {30966, TplKind::kElement, &tplform::kText208, kElementWords},
    // The club sets button.
    {30968, TplKind::kButton, &tplform::kPush, kButtonWords},
    {30969, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30970, TplKind::kPress, &kGoldenSpringSmall, kSpringWords},
    {30972, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {30973, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {30974, TplKind::kElement, &tplform::kShine, kElementWords},
    {30976, TplKind::kElement, &kGoldenClubSetsText, kElementWords},
    // The play button.
    {30978, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {30979, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30980, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30982, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {30983, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {30984, TplKind::kElement, &tplform::kShine, kElementWords},
    {30985, TplKind::kElement, &kGoldenPlayLabel, kElementWords},
    {31013, TplKind::kElement, &tplform::kText208, kElementWords},
    {31014, TplKind::kElement, &tplform::kText208, kElementWords},
};

// The use-a-golden-shot button and the two pack buttons: one assembly 9 ids apart.
constexpr TplRow kGoldenLightButtonRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {5, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {6, TplKind::kElement, &tplform::kShine, kElementWords},
    {7, TplKind::kElement, &kGoldenPackLabel, kElementWords},
};

// A ladder row by offset from its root: the button, its face, three springs and the fits
// of the chest's plate, its rim and the name's box to their parents.
constexpr TplElement kGoldenRowPlate = tplform::Fitted(TplFit::kRect, TplRef::kParent, 4, 4, -8, -8);
constexpr TplElement kGoldenRowRim = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
// The name keeps 16 clear on each side, so a parent 132 wide leaves a box 100 wide.
constexpr TplElement kGoldenRowName = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 16, 16, -32, -32);
// Offsets must stay below the stride of 21, or a row would reach into its neighbour's ids. The
// last one, 17, gives 30770 in the first ladder row and 30959 in the tenth.
constexpr TplRow kGoldenLadderRows[] = {
    {1, TplKind::kButton, &tplform::kPush, kButtonWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {11, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {13, TplKind::kElement, &kGoldenRowPlate, kElementWords},
    {14, TplKind::kElement, &kGoldenRowRim, kElementWords},
    {15, TplKind::kElement, &kGoldenRowName, kElementWords},
    {17, TplKind::kPress, &tplform::kSpring, kSpringWords},
};

// An empty placement goes with rows that hold full ids. The light buttons start at 30987, 30996
// and 31005; their last offset, 7, ends at 31012, just before the screen's own 31013. Counts are
// taken from the arrays, so an added row needs no second edit.
constexpr TplTable kGoldenShotTables[] = {
    {"golden shot screen", {}, kGoldenScreenRows, tvTpl_Count(kGoldenScreenRows)},
    {"golden shot ladder rows", {kGoldenRowBase, kGoldenRowStride, kGoldenRows}, kGoldenLadderRows,
     tvTpl_Count(kGoldenLadderRows)},
    {"golden shot light buttons", {30987, 9, 3}, kGoldenLightButtonRows, tvTpl_Count(kGoldenLightButtonRows)},
};

}  // namespace

// The span points at static data, so a caller may keep it.
std::span<const TplTable> ShopGoldenShotTables() { return kGoldenShotTables; }
