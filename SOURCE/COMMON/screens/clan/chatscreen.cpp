/*
 * Runs the clan chat screen once per handler phase, keeping the text field, the keyboard-driven
 * panel position and the status line in one block of words. Entering resets that block and asks
 * for the field to open; each update then steps the entry, the layout, the status and the ban
 * checks in that order. The message list is run between the enter or update work and the exit
 * work, and the child states come last. Leaving turns the visit's start time into its length and
 * closes the field.
 */
#include "screens/clan/chatscreen.h"

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/clan/clanchat.h"
#include "screens/clan/chatentry.h"
#include "screens/clan/chatpanel.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace chatscreen {

// The panel stops at kPanelLowest or 0, and the list absorbs what the clamp cut off. If g is 40
// below kPanelLowest, target - g is 40 and the list gets 40 shorter; if g is 30 above 0, the list
// gets 30 taller.
Layout LayoutFor(float keyboardHeight) {
  const float g = std::round(kPanelRest - SaneKeyboardHeight(keyboardHeight, 0.0f));
  const float target = std::clamp(g, kPanelLowest, 0.0f);
  return {target, kListHeight - (target - g)};
}

namespace {
namespace cs = clanscreens;
namespace sb = stateblock;

constexpr int32_t kBounceWord = 23, kChatTimeWord = 16, kClanNoticeWord = 24;  // of the clan screen 1679
constexpr int32_t kChatBanBox = kClanChatBanBox, kMaxLengthSetting = 62;
constexpr int32_t kTitle = 23389, kNoMessages = 23382, kStatusRow = 23391;
constexpr int32_t kConnecting = 2602, kSubscribing = 2603, kEmptyChannel = 2604;

char* Typed(int32_t* w) { return reinterpret_cast<char*>(w + kTyped); }

bool PopupOpen() { return sb::Word(kPopupContainerStateId, kHostReadyLevel) != 0; }

void SetButtonBlock(int32_t on) {
  // Quietly: a layout without the button has no block for it.
  if (int32_t* b = tvHandler_StateAtLeast(kBackButton, kBtnBlocked + 1)) b[kBtnBlocked] = b[kBtnDisabled] = on;
}

void Enter(int32_t* w) {
  RefreshClanSnapshotsAtSeasonEnd();
  tvButton_SetSelectedExclusive(kTabButton, 1);
  tvObj_Show(kScreenRoot, 1.0f);
  sb::SetWord(cs::kClanScreen, kBounceWord, 0);
  sb::TextIfText(kTitle, 2405);
  sb::TextIfText(24203, 2458);
  sb::TextIfText(24226, 2534);
  sb::TextIfText(24235, 2535);
  // After a visit this word holds its length, so a non-zero value keeps the unsent text, while a
  // zero one starts with an empty field.
  if (w[kVisitStart] == 0) std::memset(Typed(w), 0, chatentry::kTypedBytes);
  w[kVisitStart] = GetServerTime();
  if (ClanChatState* chat = ClanChat()) chat->unreadCount = 0;
  tvObj_Show(kNoMessages, 0.0f);
  tvObj_Show(kStatusRow, 1.0f);
  sb::TextIfText(kStatus, kConnecting);
  w[kEntryState] = kToOpen;
  w[kSentMark] = 0;
  // Differs from states 0 to 3, so StepStatus writes the text for the first of them it meets.
  w[kShownChatState] = -1;
}

void StepEntry(int32_t* w, bool popup) {
  // The terminator goes in before the count, which needs a bounded string.
  Typed(w)[chatentry::kTypedBytes - 1] = 0;
  w[kTypedChars] = tvStr_CountChars(Typed(w));
  // A pop-up takes the keyboard; the field comes back once it is gone.
  if (popup && w[kEntryState] >= kClosed && w[kEntryState] <= kOpen) {
    w[kEntryState] = kHeld;
    Plat_CloseTextEntry();
  } else if (!popup && w[kEntryState] == kHeld) {
    // The branch below opens the field in this same step, with the text typed before the pop-up.
    w[kEntryState] = kToOpen;
  }
  float dragTime = sb::F(w, kDragTime);
  const bool tap = chatentry::StepTap(&w[kDragging], &dragTime, tvTouch.began != 0.0f, tvTouch.down != 0.0f,
                                      tvTween_ElapsedTime());
  sb::SetF(w, kDragTime, dragTime);
  // Only the keyboard goes; the entry stays kOpen, so ReadAndSend still runs.
  if (tap && w[kEntryState] == kOpen) Plat_CloseKeyboard();
  if (w[kEntryState] == kOpen) {
    chatentry::ReadAndSend(Typed(w), chatentry::kTypedBytes);
  } else if (w[kEntryState] == kToOpen) {
    w[kEntryState] = kOpen;
    chatentry::OpenField(Typed(w), tvSettingInt(kMaxLengthSetting), 0, chatentry::kChatFieldFlags,
                         chatentry::kPromptText);
  }
  if (w[kEntryState] == kClosed || tvTouch.furtherRaised != 0.0f) Plat_CloseKeyboard();
}

void StepLayout(int32_t* w, bool popup) {
  const float k = popup ? 0.0f : KeyboardHeight();
  w[kKeyboardShown] = !popup && Plat_IsKeyboardVisible() ? 1 : 0;
  const Layout l = LayoutFor(k);
  float y = sb::F(w, kPanelY);
  // The easing runs in whole steps, so its pace follows elapsed time: a stepTime of 2.7 gives two
  // steps. kMaxSteps bounds the catch-up after a long frame.
  const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 0, kMaxSteps);
  for (int32_t i = 0; i < steps; ++i) y = FollowWithDeadZone(y, l.target, 0.2f, 0.1f);
  sb::SetF(w, kPanelY, y);
  tvObj_SetPosY(kPanel, y);
  // The list takes its final height at once, while the panel is still easing towards its target.
  tvPlace_SetHeight(kList, l.listHeight);
  const bool typing = w[kKeyboardShown] != 0;
  for (int32_t id : kHiddenWhileTyping) tvObj_Show(id, typing ? 0.0f : 1.0f);
  SetButtonBlock(typing ? 1 : 0);
}

void StepStatus(int32_t* w) {
  const ClanChatState* chat = ClanChat();
  const bool listed = chat && chat->chatState == 3 && chat->entryCount > 0 && chat->historyTaken != 0;
  tvObj_Show(kStatus, listed ? 0.0f : 1.0f);
  tvObj_Show(kListShown, listed ? 1.0f : 0.0f);
  const int32_t client = GetChatClientState();
  // Returns without recording the client state, so if 3 was not yet recorded, its own text is
  // still written once the history is in.
  if (client == 3 && (!chat || chat->historyTaken == 0)) {
    sb::TextIfText(kStatus, kSubscribing);
    return;
  }
  if (client == w[kShownChatState]) return;
  w[kShownChatState] = client;
  const bool any = chat && chat->entryCount > 0;
  switch (client) {
    case 0:
    case 1: sb::TextIfText(kStatus, kConnecting); break;
    case 2: sb::TextIfText(kStatus, kSubscribing); break;
    case 3:
      if (any) sb::SetTextIfText(kStatus, "");
      else sb::TextIfText(kStatus, kEmptyChannel);
      break;
    default: sb::SetTextIfText(kStatus, ""); break;
  }
}

// A disabled chat or a ban sends the user back to the members screen.
void StepBarred() {
  if (tvServiceNotices.chatDisabled != 0 && sb::Word(cs::kClanScreen, kClanNoticeWord) != 0) {
    // Cleared first, so one notice raises one pop-up.
    sb::SetWord(cs::kClanScreen, kClanNoticeWord, 0);
    ShowChatNoticePopup();
    sb::RequestScreen(cs::kMembersScreen);
  }
  if (ClanChatBanHolds(GetServerTime())) {
    sb::RequestScreen(cs::kMembersScreen);
    sb::RequestPopup(kChatBanBox);
  }
}

void Exit(int32_t* w) {
  tvObj_Show(kScreenRoot, 0.0f);
  // A start of 1000 and an exit at 1045 store and add 45; a server time behind the start counts as
  // 0.
  const int32_t length = std::max(0, GetServerTime() - w[kVisitStart]);
  w[kVisitStart] = length;
  sb::AddWord(cs::kClanScreen, kChatTimeWord, length);
  // Leaving while typing would otherwise keep the back button blocked.
  SetButtonBlock(0);
  SaveClientData();
  Plat_CloseTextEntry();
  w[kEntryState] = kClosed;
  sb::SetF(w, kPanelY, 0.0f);
  tvObj_SetPosY(kPanel, 0.0f);
}
}  // namespace

// Without a block of kWords words the screen's own steps are skipped, but the message list and the
// children still run. The create phase ends before either.
void RunClanChatScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (HandlerPhase == kPhaseCreate) {
    Plat_CloseTextEntry();
    return;
  }
  PollShotDetailReplies();
  if (w && HandlerPhase == kPhaseEnter) Enter(w);
  if (w && HandlerPhase == kPhaseUpdate) {
    const bool popup = PopupOpen();
    StepEntry(w, popup);
    StepLayout(w, popup);
    StepStatus(w);
    StepBarred();
  }
  RunClanChatPanel(0);
  if (w && HandlerPhase == kPhaseExit) Exit(w);
  tvState_RunChildren(id);
}

}  // namespace chatscreen

void ClanChatScreen_Decls(std::vector<HandlerDecl>& out) {
  // The size is in bytes, four for each of the kWords words the handler asks for.
  out.push_back({clanscreens::kClanChatScreen, chatscreen::RunClanChatScreen, nullptr, chatscreen::kWords * 4});
}
