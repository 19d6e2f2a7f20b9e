/*
 * Runs the clan chat inside the match HUD as one handler driven by phases. Entering shows the
 * panel, raises a hold count on other HUD panels and asks the server whether the user may chat.
 * Each update measures the layout, turns taps into closing the chat or the keyboard, opens the
 * text field once chatting is allowed, and chooses between the status line and the input row. Exit
 * undoes the holds and books the length of the visit. The steps share one record of words, and the
 * measuring must come before the chat panel runs, since the panel reads those words.
 */
#include "screens/clan/hudchat.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanpollers.h"
#include "screens/clan/chatentry.h"
#include "screens/clan/chatpanel.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hudchat {

// The result is a game text id. With state 3, history taken, entries present and nothing pending,
// an eligible user keeps the current text, while one who is not eligible gets kNotEligible. A
// state outside 0 to 3 also changes nothing.
int32_t StatusFor(int32_t clientState, int32_t entryCount, bool historyTaken, bool pending, bool eligible,
                  int32_t current, bool* again) {
  *again = false;
  switch (clientState) {
    case 0:
      if (pending) *again = true;
      return pending || eligible ? kConnecting : kNotEligible;
    case 1: return kConnecting;
    case 2: return kSubscribing;
    case 3:
      // Subscribed, the history not yet taken in: still subscribing, as the chat screen says.
      if (!historyTaken) {
        *again = true;
        return kSubscribing;
      }
      if (entryCount < 1) return kNoChannel;
      if (pending) {
        *again = true;
        return kConnecting;
      }
      return eligible ? current : kNotEligible;
    default: return current;
  }
}

namespace {
namespace sb = stateblock;
// Each panel's hold word goes up by 1 in Enter and down by 1 in Exit, so the two must keep using
// the same list.
constexpr int32_t kHeldPanels[] = {hud::kChatButtonPanel, hud::kPanel2277, hud::kPanel2278, hud::kPanel2350};
constexpr int32_t kContainerLiftWord = 32;
constexpr int32_t kAnnounceCentre = 6121;
constexpr int32_t kNoTouchObjects[] = {7369, 3106, kField, 37383};
constexpr int32_t kTouchWord = 33, kRowModeWord = 10;
constexpr int32_t kChatTimeWord = 16;                         // of the clan screen 1679
constexpr int32_t kMemberRecord = 512, kLastChatVisitWord = 52;
constexpr int32_t kMatchFlow = 2134, kMatchFlowChatWord = 14;
constexpr int32_t kMaxLengthSetting = 62;
constexpr float kPanelHeightValue = 750.0f;

char* Typed(int32_t* w) { return reinterpret_cast<char*>(w + kTyped); }
bool Eligible() { return tvClanScreens.chatEligible != 0; }
float CanvasHeight() { return std::isfinite(tvSettings.canvasHeight) ? tvSettings.canvasHeight : 0.0f; }

// Only clears the container's open word; the clean-up is done by Exit when the exit phase comes.
void CloseChat() {
  Plat_CloseKeyboard();
  sb::SetWord(hud::kClanChatContainer, hud::kOpenWord, 0);
}

void Enter(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  for (int32_t p : kHeldPanels) sb::AddWord(p, hud::kHoldWord, 1);
  sb::SetWord(hud::kClanChatContainer, kContainerLiftWord, -1);
  tvObj_SetPosY(kRising, 0.0f);
  sb::TextIfText(7280, 2458);
  sb::TextIfText(7303, 2534);
  sb::TextIfText(7312, 2535);
  if (ClanChatState* chat = ClanChat()) chat->unreadCount = 0;
  // No client state equals -1, so the first StepStatus takes whatever it finds as a change. The -1
  // in kStatusShown forces the first status text to be written in the same way.
  w[kLastChatState] = -1;
  w[kEntryState] = kWaiting;
  w[kStatusShown] = -1;
  w[kStatusWanted] = kSubscribing;
  w[kVisitStart] = GetServerTime();
  Plat_CloseKeyboard();
  // Cleared before the new request, so that an answer from an earlier visit cannot open the field.
  tvClanScreens.chatEligible = 0;
  RequestChatEligibility(tvStr_Text(&tvUserClan.clanId));
  w[kNoticePending] = 1;
}

// The heights follow from the inset. With an inset of 20 the text gets 750 - 20 - 16 = 714 and the
// field 714 + 40 = 754.
void Measure(int32_t* w) {
  const float k = KeyboardHeight();
  sb::SetF(w, kKeyboardHeight, k);
  w[kKeyboardShown] = Plat_IsKeyboardVisible() ? 1 : 0;
  w[kPanelHeight] = static_cast<int32_t>(kPanelHeightValue);
  const float inset = tvPlace_Y(kFieldInset);
  const float text = kPanelHeightValue - inset - 16.0f;
  tvPlace_SetHeight(kFieldText, text);
  tvPlace_SetHeight(kField, text + 2.0f * inset);
}

void StepTaps(int32_t* w) {
  const bool began = tvTouch.began != 0.0f, held = tvTouch.down != 0.0f;
  const float dt = tvTween_ElapsedTime();
  bool elsewhere = true;
  // A tap counts as outside only when none of the listed objects has its touch word set.
  for (int32_t id : kNoTouchObjects) elsewhere = elsewhere && sb::Word(id, kTouchWord) == 0;
  float t = sb::F(w, kOutsideTapTime);
  if (chatentry::StepTap(&w[kOutsideTap], &t, began && elsewhere, held, dt)) CloseChat();
  sb::SetF(w, kOutsideTapTime, t);
  float f = sb::F(w, kFieldTapTime);
  const bool onField = began && sb::Word(kField, kTouchWord) == 1;
  if (sb::Word(kInputRow, kRowModeWord) == 2) w[kFieldTap] = 0;
  if (chatentry::StepTap(&w[kFieldTap], &f, onField, held, dt)) Plat_CloseKeyboard();
  sb::SetF(w, kFieldTapTime, f);
}

// The field opens once, when the user is eligible and the container is open; from then on each
// update only reads and sends.
void StepEntry(int32_t* w) {
  Typed(w)[chatentry::kTypedBytes - 1] = 0;
  if (w[kEntryState] == kWaiting) {
    if (Eligible() && sb::Word(hud::kClanChatContainer, hud::kOpenWord) != 0) {
      w[kEntryState] = kOpen;
      chatentry::OpenField(Typed(w), tvSettingInt(kMaxLengthSetting), 0, chatentry::kChatFieldFlags,
                           chatentry::kPromptText);
    }
  } else if (w[kEntryState] == kOpen) {
    chatentry::ReadAndSend(Typed(w), chatentry::kTypedBytes);
  }
}

void StepActivity(int32_t* w) {
  float timer = sb::F(w, kActivityTimer);
  StepMemberActivityAsk(&timer, tvTween_ElapsedTime());
  sb::SetF(w, kActivityTimer, timer);
}

void StepStatus(int32_t* w) {
  const ClanChatState* chat = ClanChat();
  const int32_t client = GetChatClientState();
  const bool pending = ChatEligibilityWaiting();
  // The input row replaces the status line only when every one of these holds, so a lost
  // subscription brings the status line back.
  const bool ready = client == 3 && chat && chat->chatState == 3 && chat->historyTaken != 0 && Eligible();
  tvObj_Show(kStatus, ready ? 0.0f : 1.0f);
  tvObj_Show(kInputRow, ready ? 1.0f : 0.0f);
  if (client == 2) {
    w[kStatusWanted] = kSubscribing;
  } else if (client == w[kLastChatState]) {
    StepActivity(w);
  } else {
    w[kLastChatState] = client;
    bool again = false;
    w[kStatusWanted] = StatusFor(client, chat ? chat->entryCount : 0, chat && chat->historyTaken != 0, pending,
                                 Eligible(), w[kStatusWanted], &again);
    // Forgetting the state makes the next update evaluate it again even if the client has not
    // moved.
    if (again) w[kLastChatState] = -1;
  }
  if (w[kStatusWanted] != w[kStatusShown]) {
    sb::TextIfText(kStatus, w[kStatusWanted]);
    w[kStatusShown] = w[kStatusWanted];
  }
}

void Exit(int32_t* w) {
  tvObj_Show(kRoot, 0.0f);
  for (int32_t p : kHeldPanels) sb::AddWord(p, hud::kHoldWord, -1);
  // Clamped in case the server time is earlier than at the start. A visit from 1000 to 1090 adds
  // 90 to the clan screen's chat time.
  const int32_t length = std::max(0, GetServerTime() - w[kVisitStart]);
  w[kVisitStart] = length;
  sb::AddWord(clanscreens::kClanScreen, kChatTimeWord, length);
  sb::SetWord(kMemberRecord, kLastChatVisitWord, GetServerTime());
  sb::SetWord(kMatchFlow, kMatchFlowChatWord, 1);
  tvObj_SetPosY(kAnnounceCentre, CanvasHeight() * 0.5f);
  chatentry::CloseField();
}
}  // namespace

void RunHudClanChat(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  PollClanReplies();
  if (HandlerPhase == kPhaseEnter) Enter(w);
  // The announcements move 200 above the middle on entering, and again when a new layout is
  // requested; Exit puts them back in the middle.
  if (HandlerPhase == kPhaseEnter || w[kLayoutRequest] != 0) {
    w[kLayoutRequest] = 0;
    tvObj_SetPosY(kAnnounceCentre, CanvasHeight() * 0.5f - 200.0f);
  }
  Measure(w);
  if (HandlerPhase == kPhaseUpdate) {
    // The pending word is set on entering and cleared here, so the notice shows at most once a
    // visit.
    if (tvServiceNotices.chatDisabled != 0 && w[kNoticePending] != 0) {
      w[kNoticePending] = 0;
      ShowChatNoticePopup();
      CloseChat();
    }
    StepTaps(w);
    StepEntry(w);
    StepStatus(w);
  }
  RunClanChatPanel(1);
  if (HandlerPhase == kPhaseExit) Exit(w);
  tvState_RunChildren(id);
}

}  // namespace hudchat

void ClanHudChat_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({hudchat::kHudChat, hudchat::RunHudClanChat, nullptr, hudchat::kWords * 4});
}
