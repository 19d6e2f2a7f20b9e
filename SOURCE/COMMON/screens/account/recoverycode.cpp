/*
 * Takes the typed recovery code, sends it to the server and acts on the answer. Update is the hub:
 * while a reply is awaited it just polls, otherwise it reads the buttons and then runs the text
 * entry. SendCheck starts the check, UpdateWaits watches for the reply, and CheckAnswered marks
 * the medium verified or, in mode 2, asks for the found player's profile before the switch is
 * confirmed. The waits, the resend timer and the keyboard flag live in the state block, the code
 * itself in the shared CodeText buffer. A refusal or a request that can't be sent ends in the
 * bad-code notice.
 */
#include "screens/account/accountflow.h"
#include "screens/account/dialcodes.h"
#include "screens/account/recoverytext.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"

#include <cstring>

// The recovery code entry (1944): the code sent to the offered e-mail address or phone
// number confirms that medium (modes 0 and 1) or proves the account to load (mode 2).
namespace recoverycode {
namespace {
using namespace accountflow;
using stateblock::Clicked;

// Indexes into the state block. kResendDelayWord holds a float through SetF and F. The backup is
// last because it spans kTextBufferWords words, and kCodeWords sizes the block from it.
enum CodeWord : int32_t {
  kKeyboardOpenWord = 74,
  kTapBeganWord = 75,
  kWaitCheckWord = 77,
  kResendDelayWord = 78,
  kWaitProfileWord = 79,
  kSendLabelWord = 80,
  kBackupWord = 81,
  kCodeWords = kBackupWord + kTextBufferWords,
};
constexpr int32_t kBackground = 34831, kMediumLine = 34841, kField = 34847, kFieldText = 34849, kPlaceholder = 34851,
                  kCheck = 34853, kCheckLabel = 34858, kSendAgain = 34860, kCloseA = 34867, kCloseB = 34874;
constexpr float kResendSeconds = 5.0f;


void ShowText(int32_t object, int32_t textId) { stateblock::Text(object, textId); }

bool EmailMedium() { return Word(kMediumEntry, kEmailMediumWord) != 0; }

// Does nothing while the keyboard is closed, so the button paths and the exit can call it without
// asking first.
void CloseEntry(int32_t* w) {
  if (w[kKeyboardOpenWord] == 0) return;
  w[kKeyboardOpenWord] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

void Enter(int32_t* w) {
  std::span<char> code = CodeText();
  // A zero first character empties the shared buffer, so a code typed on an earlier visit is not
  // sent again.
  if (!code.empty()) code[0] = 0;
  tvObj_SetText(kFieldText, "", 1);
  w[kKeyboardOpenWord] = w[kWaitCheckWord] = w[kWaitProfileWord] = w[kTapBeganWord] = 0;
  SetBlocked(kCheck, false);
  // Timer and block belong together: Update lifts the block when the timer runs out, so blocking
  // without a running timer would leave the button locked.
  stateblock::SetF(w, kResendDelayWord, kResendSeconds);
  SetBlocked(kSendAgain, true);
  tvObj_SetTextAlign(kFieldText, 1, 1);

  const bool email = EmailMedium();
  ShowText(kPlaceholder, 2733);
  if (GuiObject* o = tvGui_Object(kPlaceholder); o && o->type == kObjText) {
    tvObj_SetField<uint32_t>(o, objfield::kTextColour, 0xFF808080u);
    o->flags |= kObjChanged;
  }
  ShowText(34837, Mode() == 2 ? 1794 : (email ? 1762 : 1761));
  ShowText(34839, email ? 1776 : 1775);
  std::span<const char> medium = MediumText();
  tvObj_SetText(kMediumLine, medium.empty() ? "" : medium.data(), 1);
  ShowText(34843, 1777);
  ShowText(34845, email ? 1887 : 1778);
  // Kept because the waiting dots are drawn over this label; UpdateWaits puts the text back from
  // here.
  w[kSendLabelWord] = Mode() == 2 ? 1794 : 1781;
  ShowText(kCheckLabel, w[kSendLabelWord]);
  ShowText(34865, 1779);
  ShowText(34872, 606);
  AttachNotices(tvHandler_CurrentId());
}

// Sends ConfirmRecoveryMedium (modes 0 and 1) or ValidateRecovery (mode 2). The code and
// the found id are checked before they enter the data: a bad one is refused as a wrong
// code would be, without a call.
void SendCheck(int32_t* w) {
  std::span<const char> code = CodeText();
  const char* typed = code.empty() ? "" : code.data();
  const int32_t type = EmailMedium() ? kMediumEmail : kMediumPhone;
  const bool load = Mode() == 2;
  // The chain stops at the first failure, and the data is written before the call that uses it.
  // Outside mode 2 the player id is neither checked nor passed.
  const bool sent = recoverytext::ValidCode(typed) && (!load || recoverytext::ValidPlayerId(FoundPlayerId())) &&
                    recoverytext::WriteCodeData(type, typed, load ? FoundPlayerId() : nullptr) &&
                    recoverytext::SendPlayerIdCall(load ? "ValidateRecovery" : "ConfirmRecoveryMedium");
  if (!sent) {
    RequestNotice(kNoticeBadCode);
    return;
  }
  // Set after a successful send and not before, or Update would wait on a call that was never
  // made.
  w[kWaitCheckWord] = 1;
  SetBlocked(kCheck, true);
  RestartWaitingDots();
}

void SendProfileRequest(int32_t* w) {
  if (!recoverytext::SendProfileCall(FoundPlayerId())) {
    RequestNotice(kNoticeBadCode);
    // SendCheck blocked the button for the first call, so a failed second one has to free it.
    SetBlocked(kCheck, false);
    return;
  }
  w[kWaitProfileWord] = 1;
}

void CheckAnswered(int32_t* w) {
  // In mode 2 a good code is half the way: the profile must be fetched before the switch can be
  // offered.
  if (Mode() == 2) {
    SendProfileRequest(w);
    return;
  }
  // The code confirmed a medium of this account: nothing restarts, so it is not kept.
  if (EmailMedium())
    tvUser.emailVerified = 1;
  else
    tvUser.phoneVerified = 1;
  Store("StoredDevId", "");
  stateblock::RequestPopup(kAccountLinkedCard);
}

void UpdateWaits(int32_t* w) {
  if (w[kWaitProfileWord] != 0) {
    PollUserProfileReply();
    const ViewedProfile* profile = ViewedProfileState();
    // No profile state counts as finished, just like a cleared call id, so the wait can't hang on
    // a missing record.
    if (!profile || profile->callId == 0) {
      w[kWaitProfileWord] = 0;
      stateblock::RequestPopup(kAccountSwitchConfirm);
    }
  }
  if (w[kWaitCheckWord] == 0) return;
  AnimateWaitingDots(kCheckLabel);
  PollPlayerIdReply();
  const TextCallState* call = PlayerIdCall();
  if (call && call->callId != 0) return;
  w[kWaitCheckWord] = 0;
  // Here the call is over. A missing record or a state other than 0 counts as a refused code, and
  // the player can try again.
  if (!call || call->state != 0) {
    RequestNotice(kNoticeBadCode);
    SetBlocked(kCheck, false);
  } else {
    CheckAnswered(w);
  }
  ShowText(kCheckLabel, w[kSendLabelWord]);
}

void OpenEntry(int32_t* w) {
  std::span<char> code = CodeText();
  if (code.empty()) return;
  w[kKeyboardOpenWord] = 1;
  ClearTextEntryChanged();
  // Copies the whole buffer, not just the typed part, so CodeText must not be larger than the
  // kTextBufferWords words reserved for the backup.
  std::memcpy(w + kBackupWord, code.data(), code.size());
  Plat_OpenTextEntry(code.data(), 60, kFieldText, 0, 0, 16.0f, 48, tvGameText(2733));
}

void RunEntry(int32_t* w) {
  if (w[kKeyboardOpenWord] != 0) {
    UpdateTextEntryCaret(kFieldText, 0, 1);
    std::span<char> code = CodeText();
    const bool sent = !code.empty() && Plat_ReadTextEntry(code.data(), code.size()) != 0;
    if (!code.empty()) {
      // Forces an end to the text whatever the entry wrote, before it is used as a string.
      code.back() = 0;
      tvObj_SetText(kFieldText, code.data(), 0);
    }
    // Evaluated on its own line so that it runs on every update; inside the condition below, a
    // sent text would skip it and leave the tap word stale.
    const bool outside = TapOutside(kField, kField, &w[kTapBeganWord], kCodePanel);
    if (sent || outside || Plat_IsKeyboardHidden()) CloseEntry(w);
    // The background is not tested while the keyboard is open: a tap beside the field first closes
    // the keyboard, and another one leaves the flow.
    return;
  }
  if (TapOutside(kBackground, kBackground, &w[kTapBeganWord], kCodePanel)) {
    stateblock::RequestPopup(kLeaveFlowNotice);
    return;
  }
  UpdateTextEntryCaret(kFieldText, 0, 0);
  if (Clicked(kField)) OpenEntry(w);
}

void Update(int32_t* w) {
  std::span<const char> code = CodeText();
  tvObj_Show(kPlaceholder, w[kKeyboardOpenWord] == 0 && (code.empty() || code[0] == 0) ? 1.0f : 0.0f);
  const float delay = stateblock::F(w, kResendDelayWord);
  if (delay > 0.0f) {
    // With 0.01 s left and 0.016 s elapsed the result is negative, so 0 is stored and the button
    // freed, once, as the next update skips this block. The countdown stands before the waits, so
    // it goes on while a reply is awaited.
    const float left = delay - tvTween_ElapsedTime();
    stateblock::SetF(w, kResendDelayWord, left > 0.0f ? left : 0.0f);
    if (left <= 0.0f) SetBlocked(kSendAgain, false);
  }
  if (w[kWaitProfileWord] != 0 || w[kWaitCheckWord] != 0) {
    UpdateWaits(w);
    return;
  }
  if (Clicked(kCloseB) || Clicked(kCloseA)) {
    CloseEntry(w);
    stateblock::RequestPopup(kLeaveFlowNotice);
  } else if (Clicked(kCheck)) {
    CloseEntry(w);
    SendCheck(w);
  } else if (Clicked(kSendAgain)) {
    CloseEntry(w);
    stateblock::RequestPopup(kMediumEntry);
  }
  // Runs after a button too. CloseEntry has cleared the keyboard flag by then, so RunEntry takes
  // its closed branch.
  RunEntry(w);
}

void RunRecoveryCodeEntry(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kCodeWords);
  if (w && HandlerPhase == kPhaseEnter) Enter(w);
  if (w && HandlerPhase == kPhaseUpdate) Update(w);
  // Covers the ways out that don't pass through a button here, so the keyboard doesn't outlive the
  // pop-up.
  if (HandlerPhase == kPhaseExit && w) CloseEntry(w);
  // The notice panels hang below this pop-up while it is up.
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  // After the children's exit: a notice parked while still entered would stay shown.
  if (HandlerPhase == kPhaseExit) AttachNotices(kSecurityDialog);
  tvHandler_Leave();
}
}  // namespace
}  // namespace recoverycode

void RecoveryCode_Decls(std::vector<HandlerDecl>& out) {
  using namespace accountflow;
  using namespace recoverycode;
  out.push_back({kCodeEntry, RunRecoveryCodeEntry, nullptr, kCodeWords * 4});
}
