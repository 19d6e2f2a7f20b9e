#include "scripts/social/social.h"
#include "scripts/templates/tplforms.h"

#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"

#include <iterator>

// The in-match clan chat window: panel, message area with its scroll view and ten
// recycled message rows, the status text, the message pop-up and the information bubble.
// The window's states and the chat list driver fill and move everything by id; the rows
// below style, fit and press. Each row copy's first object holds its ChatRowState.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- This block's own forms ----------------------------------------------------------
constexpr TplElement kChatClipIn4 = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 4, 4, -8, -8);
constexpr TplElement kChatClipOwner = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0);
constexpr TplElement kChatOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
constexpr TplElement kChatOwnerFill = tplform::Fitted(TplFit::kRect, TplRef::kOwner, 0, 0, 0, 0);
constexpr TplElement kChatAreaFrame = tplform::Framed(-1, 90, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kChatStatus = tplform::FittedText(-1, -1, TplRef::kOwner, 32, 32, -64, -64);
constexpr TplElement kChatBubbleText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
// The pop-up's, bubble's and kind-7 card's button labels: refit only when the button
// changed, not when their parent is shown again.
constexpr TplElement kChatLabel = tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
constexpr TplButton kChatListPushSound{2436, 2449};
constexpr TplScroll kChatScroll{TplScrollKind::kPanZoom, false, 2000.0f};
constexpr uint16_t kChatScrollWords = 3 + sizeof(PanZoomState) / 4;
constexpr TplDefault kChatJustShown[] = {{2, false, 1}};  // a plain row gets no intrinsic word 2

// A row's bubble: background and tints fitted to the row button.
constexpr TplElement kChatRowBubble90 = tplform::Framed(-1, 90, TplRef::kOwner, -2, -2, 4, 4);
constexpr TplElement kChatRowBubble91 = tplform::Framed(-1, 91, TplRef::kOwner, -2, -2, 4, 4);
constexpr TplElement kChatRowHeading = tplform::Styled(210);

// ---- Row record ------------------------------------------------------------------------
// ChatRowState (49 words): 0 the message slot shown (-1 none), 1-37 and 39-46 the row's
// part ids, 38 the results table (0 none), 47 "refresh the online dot", 48 "fill again".
constexpr uint16_t kChatRowWords = 49;
constexpr TplDefault kChatRowRecord[] = {
    {0, false, -1}, {1, true, 4},   {2, true, 3},   {3, true, 76},  {4, true, 11},  {5, true, 17},
    {6, true, 19},  {7, true, 61},  {8, true, 18},  {9, true, 20},  {10, true, 21}, {11, true, 22},
    {12, true, 15}, {13, true, 16}, {14, true, 65}, {15, true, 66}, {16, true, 6},  {17, true, 10},
    {18, true, 8},  {19, true, 77}, {20, true, 79}, {21, true, 62}, {22, true, 12}, {23, true, 23},
    {24, true, 24}, {25, true, 27}, {26, true, 28}, {27, true, 29}, {28, true, 31}, {29, true, 32},
    {30, true, 33}, {31, true, 67}, {32, true, 68}, {33, true, 38}, {34, true, 75}, {35, true, 39},
    {36, true, 40}, {37, true, 44}, {39, true, 42}, {40, true, 49}, {41, true, 43}, {42, true, 50},
    {43, true, 53}, {44, true, 51}, {45, true, 54}, {46, true, 57},
};
static_assert(std::size(kChatRowRecord) == 1 + 37 + 8, "word 0 and the 45 part ids");

// ---- Tables ----------------------------------------------------------------------------
constexpr TplRow kChatWindowRows[] = {
    {6459, TplKind::kElement, &kChatClipIn4, kElementWords},
    {6460, TplKind::kElement, &kChatOwnerFit2, kElementWords},
    {6469, TplKind::kButton, &tplform::kPush, kButtonWords},  // panel
    {6470, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {6471, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {6473, TplKind::kButton, &tplform::kPush, kButtonWords},  // message area
    {6474, TplKind::kElement, &kChatAreaFrame, kElementWords},
    {6475, TplKind::kElement, &kChatClipOwner, kElementWords},
    {6476, TplKind::kScroll, &kChatScroll, kChatScrollWords},
    {6477, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the rows' parent
    {7278, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7280, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7281, TplKind::kElement, &kChatStatus, kElementWords},
    {7283, TplKind::kPlain, nullptr, kOwnerHeightToYWords, kChatJustShown, 1, OwnerHeightToY, kOwnerHeightToYWords},
    // Message pop-up: frames, profile button (7296) and report button (7305).
    {7293, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {7294, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {7296, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {7297, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7298, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7300, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {7301, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {7302, TplKind::kElement, &tplform::kShine, kElementWords},
    {7303, TplKind::kElement, &kChatLabel, kElementWords},
    {7305, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {7306, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7307, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7309, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {7310, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {7311, TplKind::kElement, &tplform::kShine, kElementWords},
    {7312, TplKind::kElement, &kChatLabel, kElementWords},
    // Information bubble.
    {7322, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {7323, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {7324, TplKind::kElement, &kChatBubbleText, kElementWords},
    {7326, TplKind::kButton, &kChatListPushSound, kButtonWords},
    {7327, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7328, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7330, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {7331, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {7332, TplKind::kElement, &tplform::kShine, kElementWords},
    {7333, TplKind::kElement, &kChatLabel, kElementWords},
};

// A message row, by offset: 34 handlers beside the record at 0.
constexpr TplRow kChatRowRows[] = {
    {0, TplKind::kPlain, nullptr, kChatRowWords, kChatRowRecord, static_cast<int32_t>(std::size(kChatRowRecord))},
    {4, TplKind::kButton, &tplform::kListPush, kButtonWords},  // the bubble: word 7 the slot
    {5, TplKind::kPress, &tplform::kFace, kFaceWords},
    {6, TplKind::kElement, &kChatOwnerFill, kElementWords},
    {7, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {8, TplKind::kElement, &kChatRowBubble90, kElementWords},
    {9, TplKind::kElement, &kChatRowBubble91, kElementWords},
    {10, TplKind::kElement, &kChatRowBubble90, kElementWords},
    {20, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {21, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {22, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {24, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {25, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {27, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {28, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {31, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {32, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {38, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {39, TplKind::kElement, &kChatRowHeading, kElementWords},
    {42, TplKind::kElement, &tplform::kImageStyle90, kElementWords},  // sized by the list driver only
    {43, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {49, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {51, TplKind::kButton, &kChatListPushSound, kButtonWords},  // kind-8 information
    {52, TplKind::kPress, &tplform::kFace, kFaceWords},
    {55, TplKind::kButton, &kChatListPushSound, kButtonWords},
    {56, TplKind::kPress, &tplform::kFace, kFaceWords},
    {65, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {66, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {68, TplKind::kButton, &kChatListPushSound, kButtonWords},  // kind-7 card: replay
    {69, TplKind::kPress, &tplform::kFace, kFaceWords},
    {70, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {72, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {73, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {74, TplKind::kElement, &tplform::kShine, kElementWords},
    {75, TplKind::kElement, &kChatLabel, kElementWords},
};
static_assert(std::size(kChatRowRows) == 1 + 34, "the record and 34 handlers a row");

template <size_t N>
constexpr int32_t ChatCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

constexpr TplTable kChatTables[] = {
    {"clan chat window", {}, kChatWindowRows, ChatCount(kChatWindowRows)},
    {"clan chat rows", {6478, 80, 10}, kChatRowRows, ChatCount(kChatRowRows)},
};

// Image elements and touch areas keep x, y, width, height from +68.
constexpr uint32_t kChatRectY = 72;
}  // namespace

std::span<const TplTable> SocialClanChatTables() { return kChatTables; }
std::span<const TplRow> SocialClanChatRowRows() { return kChatRowRows; }

void OwnerHeightToY(int32_t id, const void* /*params*/) {
  HandlerScope scope(id);
  if (ElementEvent != 1) return;
  const int32_t self = tvHandler_CurrentId();
  const int32_t* own = tvTpl_Words(self, kOwnerHeightToYWords);
  const int32_t* owner = tvTpl_Words(ElementOwner, 29);
  if (!own || !owner) return;
  if (owner[28] == 0 && owner[10] == 0 && own[2] == 0) return;
  GuiObject* r = tvGui_Object(self);
  // Straight into the record, no redraw request: the owner's resize redraws anyway.
  if (r && (r->type == kObjImage || r->type == kObjTouch))
    tvObj_SetField<float>(r, kChatRectY, static_cast<float>(owner[24]));
}
