/*
 * Shows how the account is protected and leads on to the Facebook, phone or e-mail step, to
 * loading another account or to a new game. Fill lays the dialog out once on entry from the
 * current mode, and Update turns a tap into at most one pop-up or notice. The dialog passes its
 * choice on by writing words into the medium entry's state block before requesting the next
 * pop-up. Notices are attached to this dialog while it is open and handed on when it exits.
 */
#include "screens/account/accountflow.h"

#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"

#include <algorithm>
#include <iterator>

// The account security dialog (1938): which media protect the account, the three media to
// add or recover with, loading another account and a new game.
namespace securitydialog {
namespace {
using namespace accountflow;
using stateblock::Clicked;
using stateblock::Text;

constexpr int32_t kStatusImage = 34642, kStatusText = 34643, kProtectedImage = 1958, kUnprotectedImage = 1959;
constexpr int32_t kRowTop = 34646, kRowMiddle = 34644, kRowBottom = 34689, kExtraA = 34680, kExtraB = 34682;
constexpr int32_t kFacebookButton = 34648, kPhoneButton = 34659, kEmailButton = 34670;
constexpr int32_t kFacebookTick = 34656, kPhoneTick = 34667, kEmailTick = 34678;
constexpr int32_t kLoadButton = 34683, kCloseA = 34690, kCloseB = 34697, kBackground = 34635;
constexpr int32_t kDialogWords = 16;
constexpr char kProfileDialogEvent[] = "{\"triggerTypeCode\":15,\"triggerTypeDescription\":\"ProfileDialog\"}";

void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }

// Texts and ticks by mode: in modes 0 and 1 a medium that already protects the account is
// ticked and its button blocked; mode 2 offers all three for a recovery.
void Fill(int32_t mode) {
  // Runs only in the enter phase, so a mode changed while the dialog is open shows after it has
  // been entered again. Each property set in one mode must also be set in the others, or the
  // objects would keep the look of the previous visit.
  const bool load = mode == 2;
  Text(34645, load ? 1793 : 1759);
  Text(34655, load ? 1824 : 1751);
  Text(34666, load ? 1825 : 1753);
  Text(34677, load ? 1826 : 1752);
  Text(34695, load ? 593 : 606);
  Text(34681, 1760);
  tvPlace_SetWidth(kStatusText, load ? 980.0f : 890.0f);
  if (load) {
    Text(kStatusText, 1792);
    // Text 1882 needs both a protected account and a stored StoredDevId of fewer than 4
    // characters; otherwise 1790 is shown.
    Text(34688, Protected() && Stored("StoredDevId").size() < 4 ? 1882 : 1790);
    for (int32_t hidden : {kFacebookTick, kPhoneTick, kEmailTick, kStatusImage}) Show(hidden, false);
    for (int32_t button : {kFacebookButton, kPhoneButton, kEmailButton}) SetBlocked(button, false);
  } else {
    const bool facebook = FacebookLinked(), phone = tvUser.phoneVerified != 0, email = tvUser.emailVerified != 0;
    Show(kStatusImage, true);
    Text(kStatusText, Protected() ? 1750 : 1749);
    // The picture is read from one of two other objects by id, so changing either object's image
    // changes what appears here.
    tvObj_SetImage(kStatusImage, tvObj_GetImage(Protected() ? kProtectedImage : kUnprotectedImage));
    Text(34688, 1754);
    Show(kFacebookTick, facebook);
    Show(kPhoneTick, phone);
    Show(kEmailTick, email);
    SetBlocked(kFacebookButton, facebook);
    SetBlocked(kPhoneButton, phone);
    SetBlocked(kEmailButton, email);
  }
  // Only mode 1 is short: the two extra objects are hidden and the outer rows move closer
  // together, the bottom one from 480 to 450 and the middle one from -320 to -280.
  const bool shortLayout = mode == 1;
  tvPlace_SetY(kRowTop, shortLayout ? 100.0f : 0.0f);
  tvPlace_SetY(kRowMiddle, shortLayout ? -280.0f : -320.0f);
  tvPlace_SetY(kRowBottom, shortLayout ? 450.0f : 480.0f);
  Show(kExtraA, !shortLayout);
  Show(kExtraB, !shortLayout);
}

// Prepares the medium entry and opens it. The words come before the request because that panel
// picks its texts from them on entry, and the buffer is zeroed so that no earlier address or
// number shows under the new medium.
void ChooseMedium(bool email) {
  const std::span<char> text = MediumText();
  std::fill(text.begin(), text.end(), '\0');
  SetWord(kMediumEntry, kEmailMediumWord, email ? 1 : 0);
  SetWord(kMediumEntry, kRecoveryFailedWord, 0);
  SetWord(kMediumEntry, kFacebookMediumWord, 0);
  stateblock::RequestPopup(kMediumEntry);
}

void Update(int32_t* w) {
  // The tap test stands first in the condition so that a click on a close button cannot skip it.
  if (TapOutside(kBackground, kBackground, &w[kDialogTapBeganWord], kDialogPanel) || Clicked(kCloseA) ||
      Clicked(kCloseB)) {
    stateblock::RequestPopup(kLeaveFlowNotice);
  } else if (Clicked(kFacebookButton)) {
    // Facebook has its own pop-up but records the choice in the same words, so a stale e-mail or
    // failure mark does not survive.
    SetWord(kMediumEntry, kEmailMediumWord, 0);
    SetWord(kMediumEntry, kRecoveryFailedWord, 0);
    SetWord(kMediumEntry, kFacebookMediumWord, 1);
    stateblock::RequestPopup(kFacebookLink);
    SendAnalyticsEvent(245, "desc", kProfileDialogEvent);
  } else if (Clicked(kEmailButton)) {
    ChooseMedium(true);
  } else if (Clicked(kPhoneButton)) {
    ChooseMedium(false);
  } else if (Clicked(kLoadButton)) {
    // One button serves two purposes. Mode 0 moves on to loading another account; modes 1 and 2
    // offer a new game, and there an unprotected account gets a notice in place of the
    // confirmation.
    if (Mode() == 0) {
      // Loading another account starts over in mode 2: the relay reopens the dialog.
      SetWord(kPopupRelay, accountflow::kRelayTargetWord, kSecurityDialog);
      SetMode(2);
      stateblock::RequestPopup(kPopupRelay);
    } else if (Protected()) {
      stateblock::RequestPopup(kNewGameConfirm);
    } else {
      RequestNotice(kNoticeUnprotectedNewGame);
    }
  }
}

void RunAccountSecurityDialog(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kDialogWords);
  // Polled here as well as in the medium entry, so an answer that arrives after that panel has
  // closed is still collected.
  if (HandlerPhase != kPhaseCreate) PollPlayerIdReply();
  if (HandlerPhase == kPhaseEnter) {
    // Whatever was typed for an earlier medium is wiped each time the dialog is entered.
    const std::span<char> text = MediumText();
    std::fill(text.begin(), text.end(), '\0');
    Fill(Mode());
    // The medium entry attaches the notices to itself on entry and back to this dialog on exit;
    // the exit below passes them further to the input lock.
    AttachNotices(tvHandler_CurrentId());
  }
  if (HandlerPhase == kPhaseUpdate && w) Update(w);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  if (HandlerPhase == kPhaseExit) {
    // After the children's exit: a notice parked while still entered would stay shown.
    AttachNotices(accountflow::kInputLock);
    if (w) w[8] = 0;
  }
  tvHandler_Leave();
}

const HandlerDecl kDialogStates[] = {
    {kSecurityDialog, RunAccountSecurityDialog, nullptr, kDialogWords * 4},
};
}  // namespace
}  // namespace securitydialog

// Adds copies of the rows to the end of the list, leaving what other screens have already put
// there.
void SecurityDialog_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(securitydialog::kDialogStates), std::end(securitydialog::kDialogStates));
}
