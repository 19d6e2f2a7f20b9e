#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include "gui/panzoom.h"

#include <iterator>

// The club and ball panel: its outside-tap catcher and frames, the back and ball buttons
// that the panel state reads, the horizontal strip of clubs and the frame of ball list A
// (its touch area, pan view and row container). The driving states reach these objects by
// id only; the tables give each id its template and parameters.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kFadeWords;
using tplform::kSpringWords;
constexpr uint16_t kPanelViewWords = 3 + sizeof(PanZoomState) / 4;

// ---- This block's own forms ----------------------------------------------------------
// The ball button's label: counted when created (the loading screen's count), coloured 230.
constexpr TplElement kPanelCountedLabel = [] {
  TplElement e{};
  e.look.countCreated = true;
  e.look.textColours = 230;
  return e;
}();
constexpr TplElement kPanelItemFit = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -1, -1, 2, 2, TplGate::kOwner);
// The strip item's highlight: full while the item is pressed or selected, fitted to it.
constexpr TplTween kPanelItemGlow = [] {
  TplTween t{TplTweenKind::kFadePressedOrSelected};
  t.fitToOwner = true;
  return t;
}();
constexpr TplScroll kPanelStripView{TplScrollKind::kPanZoom, true, 4000.0f};
constexpr TplScroll kPanelListView{TplScrollKind::kPanZoom, false, 2000.0f};

// ---- Table -----------------------------------------------------------------------------
constexpr TplRow kPanelRows[] = {
    {3639, TplKind::kButton, &tplform::kOutsideTap, kButtonWords},
    {3640, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {3641, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // Back button: the panel state reads its clicked word.
    {3644, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {3645, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3646, TplKind::kPress, &tplform::kFace, kFaceWords},
    {3648, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {3649, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    // Ball button: a light card whose parts sit one id later than the assembly's.
    {3652, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {3653, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3655, TplKind::kPress, &tplform::kFace, kFaceWords},
    {3657, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {3658, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {3659, TplKind::kElement, &tplform::kShine, kElementWords},
    {3660, TplKind::kElement, &kPanelCountedLabel, kElementWords},
    // The club strip: its pan view's owner, the view, the items' group and an item.
    {3665, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {3667, TplKind::kButton, &tplform::kPush, kButtonWords},
    {3668, TplKind::kScroll, &kPanelStripView, kPanelViewWords},
    {3669, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {3672, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {3673, TplKind::kPress, &tplform::kSpringDimmed, kSpringWords},
    {3675, TplKind::kElement, &kPanelItemFit, kElementWords},
    {3676, TplKind::kTween, &kPanelItemGlow, kFadeWords},
    {3678, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {3679, TplKind::kElement, &tplform::kEmpty, kElementWords},
    // Ball list A's frame: touch area (its height is the view height), view, rows' parent.
    {3681, TplKind::kButton, &tplform::kPush, kButtonWords},
    {3682, TplKind::kScroll, &kPanelListView, kPanelViewWords},
    {3683, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

constexpr TplTable kPanelTables[] = {
    {"club and ball panel", {}, kPanelRows, static_cast<int32_t>(std::size(kPanelRows))},
};
}  // namespace

std::span<const TplTable> MatchPanelTables() { return kPanelTables; }
