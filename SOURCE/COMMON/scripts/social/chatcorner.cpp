#include "scripts/social/social.h"

#include "game/match/chatpickers.h"
#include "scripts/templates/tplforms.h"

#include "gui/panzoom.h"

#include <cstddef>
#include <iterator>

// The match HUD's chat corner: the clan-chat button with its badge, the quick-chat button
// that grows into the pickers' panel, and the two pickers (an icon strip and a phrase
// grid) whose cells the layout states recycle as the pans move. The states place, fill
// and show everything; these rows only style, fit, press and pan.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- This block's own forms ----------------------------------------------------------
constexpr TplElement kCornerOwnerFill = tplform::Fitted(TplFit::kRect, TplRef::kOwner, 0, 0, 0, 0);
// The pickers pan sideways; the layout states overwrite the view and content sizes.
constexpr TplScroll kCornerPan{TplScrollKind::kPanZoom, true, 2000.0f};
constexpr uint16_t kCornerPanWords = 3 + sizeof(PanZoomState) / 4;
// A picker cell's frames round its button: inner, outer glow, and the half-height shine.
constexpr TplElement kCornerCellInner = tplform::Framed(128, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kCornerCellGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
// The phrase label inset in its cell button, styled by nobody: the layout writes its text.
constexpr TplElement kCornerPhrase = tplform::FittedText(-1, -1, TplRef::kOwner, 20, 10, -40, -20);

// ---- Row records -----------------------------------------------------------------------
// PickerCellState, the layout states' record of a cell: none shown, its button and its
// content (icon or label) by offset from the cell's root.
constexpr uint16_t kCornerCellWords = sizeof(PickerCellState) / 4;
constexpr TplDefault kCornerCellRecord[] = {{offsetof(PickerCellState, item) / 4, false, -1},
                                            {offsetof(PickerCellState, button) / 4, true, chatid::kCellButton},
                                            {offsetof(PickerCellState, content) / 4, true, chatid::kCellContent}};

// ---- Tables ----------------------------------------------------------------------------
constexpr TplRow kCornerRows[] = {
    {6135, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {6136, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {6137, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {6141, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {6142, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {6146, TplKind::kButton, &tplform::kPush, kButtonWords},  // clan chat
    {6147, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {6148, TplKind::kPress, &tplform::kFace, kFaceWords},
    {6152, TplKind::kSizer, &tplform::kSizer, 4},
    {6159, TplKind::kButton, &tplform::kPush, kButtonWords},  // quick chat, grows into the panel
    {6160, TplKind::kButton, &tplform::kPushBack, kButtonWords},  // the panel's close
    {6161, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {6162, TplKind::kPress, &tplform::kFace, kFaceWords},
    {6164, TplKind::kElement, &kCornerOwnerFill, kElementWords},
    {6165, TplKind::kElement, &kCornerOwnerFill, kElementWords},
    {6170, TplKind::kButton, &tplform::kPush, kButtonWords},  // icon strip window
    {6171, TplKind::kScroll, &kCornerPan, kCornerPanWords},
    {6172, TplKind::kButton, &tplform::kGroup, kButtonWords},  // its container: word 55
    {6335, TplKind::kButton, &tplform::kPush, kButtonWords},  // phrase grid window
    {6336, TplKind::kScroll, &kCornerPan, kCornerPanWords},
    {6337, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {6458, TplKind::kElement, &kCornerOwnerFill, kElementWords},
};

// A cell: record root, button (a press shows after 0.1 s so a pan does not flash it),
// spring, face and three frames; the icon at +9 has no handler.
constexpr TplRow kCornerIconRows[] = {
    {0, TplKind::kPlain, nullptr, kCornerCellWords, kCornerCellRecord, static_cast<int32_t>(std::size(kCornerCellRecord))},
    {2, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {6, TplKind::kElement, &kCornerCellInner, kElementWords},
    {7, TplKind::kElement, &kCornerCellGlow, kElementWords},
    {8, TplKind::kElement, &tplform::kShine, kElementWords},
};
constexpr TplRow kCornerPhraseRows[] = {
    kCornerIconRows[0], kCornerIconRows[1], kCornerIconRows[2], kCornerIconRows[3],
    kCornerIconRows[4], kCornerIconRows[5], kCornerIconRows[6],
    {9, TplKind::kElement, &kCornerPhrase, kElementWords},
};

template <size_t N>
constexpr int32_t CornerCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

constexpr TplTable kCornerTables[] = {
    {"chat buttons and picker panel", {}, kCornerRows, CornerCount(kCornerRows)},
    {"icon strip cells", {6173, 10, 16}, kCornerIconRows, CornerCount(kCornerIconRows)},
    {"quick-message cells", {6338, 10, 12}, kCornerPhraseRows, CornerCount(kCornerPhraseRows)},
};
}  // namespace

std::span<const TplTable> SocialChatCornerTables() { return kCornerTables; }
