#include "screens/account/messages.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"

#include <iterator>

namespace messagebox {
namespace {
constexpr int32_t kOk = 265;
constexpr int32_t kMatchContainer = 2132, kMatchLeft = 2251, kFrontScreens = 1112, kHomeScreen = 1118;

// A "-" action of the table closes too: a box whose button did nothing would never go.
constexpr MessageRow kRows[] = {
    {1783, 2214, 267, false, MessageAction::kClose, 0},  // no opponent found
    {1784, 0, 93, false, MessageAction::kClose, 0},
    {1785, 0, 94, false, MessageAction::kClose, 0},
    {1786, 0, 0, false, MessageAction::kClose, 0},       // its opener formats the number
    {1787, 2216, 255, false, MessageAction::kClose, 0},  // the session is no longer valid
    {1788, 0, 279, false, MessageAction::kClose, 0},
    {1789, 767, 0, false, MessageAction::kClose, 0},     // by the error code: MessageBox_ErrorText
    {1790, 767, 0, false, MessageAction::kLeaveMatch, 1600.0f},
    {1791, 0, 671, false, MessageAction::kClose, 0},
    {1792, 2217, 971, false, MessageAction::kClose, 0},
    {1793, 2217, 971, false, MessageAction::kClose, 0},
    {1794, 767, 1204, false, MessageAction::kClose, 0},
    {1795, 828, 770, true, MessageAction::kClose, 0},
    {1796, 0, 0, true, MessageAction::kClose, 0},        // title and message from its caller
    {1797, 767, 825, false, MessageAction::kBackToHome, 600.0f},
    {1798, 2922, 0, false, MessageAction::kClose, 0},    // composed by its opener
};
static_assert(std::size(kRows) == kLastState - kFirstState + 1, "one row a state");

// Texts go only to text elements: an update pack decides what an id is.

bool MbClicked(int32_t id) {
  const int32_t* b = tvHandler_StateAtLeast(id, kButtonStateWords);
  return b && b[kBtnClicked] != 0;
}

void MbEnter(const MessageRow& row) {
  tvObj_Show(kRoot, 1.0f);
  if (row.title > 0) stateblock::SetTextIfText(kTitle, tvGameText(row.title));
  if (row.state == kPopupDownloadFailedId) {
    char text[512];
    // The pack sizes the block: the code word is read only when it holds it.
    const int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kErrorCodeWord + 1);
    MessageBox_ErrorText(w ? w[kErrorCodeWord] : 0, text);
    stateblock::SetTextIfText(kMessage, text);
  } else if (row.message > 0) {
    stateblock::SetTextIfText(kMessage, tvGameText(row.message));
  }
  stateblock::SetTextIfText(kCaption, tvGameText(kOk));
  tvObj_Show(kSecondGroup, row.second ? 1.0f : 0.0f);
  if (row.panelHeight > 0 && tvGui_Object(kPanel)) {
    tvPlace_SetHeight(kPanel, row.panelHeight);
    tvPlace_SetY(kAnchor, -row.panelHeight / 2.0f);
  }
}

void MbAct(MessageAction action) {
  switch (action) {
    case MessageAction::kClose: LowerScreenTransitionCounts(kPopupContainerStateId, 1); break;
    case MessageAction::kLeaveMatch: tvState_RequestSwitch(kMatchContainer, kMatchLeft); break;
    case MessageAction::kBackToHome: tvState_RequestSwitch(kFrontScreens, kHomeScreen); break;
  }
}

void RunMessageState(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const MessageRow*>(params);
  int32_t* w = tvHandler_State();
  if (w && HandlerPhase == kPhaseEnter) MbEnter(row);
  if (w && HandlerPhase == kPhaseUpdate) {
    if (MbClicked(kMainButton)) MbAct(row.action);
    else if (row.second && MbClicked(kSecondButton)) MbAct(MessageAction::kClose);
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kRoot, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}
}  // namespace

std::span<const MessageRow> MessageRows() { return kRows; }

int32_t MessageBox_ErrorText(int32_t code, std::span<char> out) {
  struct Known {
    int32_t code, text;
  };
  static constexpr Known kKnown[] = {{-12, 714}, {-11, 715}, {-5, 715}, {-10, 716}, {-4, 718}, {-1, 717}};
  for (const Known& k : kKnown) {
    if (k.code != code) continue;
    tvStr_Format(out, "%s", tvGameText(k.text));
    return k.text;
  }
  // The game text is an argument, never the format.
  tvStr_Format(out, "%s %i", tvGameText(719), code);
  return 719;
}
}  // namespace messagebox

void MessageBox_Decls(std::vector<HandlerDecl>& out) {
  for (const messagebox::MessageRow& row : messagebox::kRows)
    out.push_back({row.state, messagebox::RunMessageState, &row, messagebox::kStateWords * 4});
}
