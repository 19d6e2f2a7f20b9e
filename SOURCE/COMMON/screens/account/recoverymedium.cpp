/*
 * Runs the panel where an e-mail address or a phone number is typed and sent. Progress lives in
 * the handler's state block, passed around as w: Enter resets it and sets the texts by medium and
 * mode, then Update acts on it in each update phase. Send checks the text, writes the call data
 * and sets kWaitReply; Update then polls the shared player-id record and hands the finished answer
 * to ReplyFinished, which picks the next pop-up or a notice. kEmailMediumWord and
 * kRecoveryFailedWord must be set before entry, because Enter reads them.
 */
#include "screens/account/accountflow.h"
#include "screens/account/dialcodes.h"
#include "screens/account/recoverytext.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

// The recovery medium entry (1942): an e-mail address or a phone number with its country
// dialling code, offered as a new recovery medium of this account or used to find the
// account to load.
namespace recoverymedium {
namespace {
using namespace accountflow;
using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;
using stateblock::Text;

// Words of 1942 besides the flow's shared ones.
enum MediumWord : int32_t {
  kKeyboardOpen = 75, kTapBegan = 77, kWaitReply = 78, kWaitProfile = 80, kSendLabel = 81, kDialCodeRow = 82,
  kListState = 83, kListTime = 84, kBackupText = 85, kCheckedLength = 149, kMediumWords = 150
};
// The typed text must end by word 75, and the backup, which starts at word 85, by word 149. A
// larger kTextBufferWords would run over the words that follow, so both limits are checked at
// compile time; the second allows at most 64 words, or 256 bytes.
static_assert(kMediumTextWord + kTextBufferWords <= kKeyboardOpen);
static_assert(kBackupText + kTextBufferWords <= kCheckedLength);
enum ListState : int32_t { kListClosed = 0, kListOpening = 1, kListOpen = 2, kListClosing = 3 };

constexpr int32_t kBackground = 34736, kTitle = 34742, kInstruction = 34744, kFooter = 34747, kHint = 34755,
                  kCloseLabel = 34769, kCountryLabel = 34772, kRowTop = 34743, kRowMiddle = 34745,
                  kRowBottom = 34754, kField = 34749, kFieldText = 34751, kPlaceholder = 34753, kSend = 34757,
                  kSendText = 34762, kClose = 34764, kCloseOther = 34781, kPhoneGroup = 34770,
                  kCountryButton = 34774, kCountryText = 34776, kArrow = 34778, kListRoot = 34782,
                  kListFrame = 34785, kListClip = 34786, kListGroup = 34789;
constexpr int32_t kListCurve = 37;
constexpr float kListSeconds = 0.2f;
constexpr int32_t kEntryMaxLength = 40, kEntryFlags = 48;
constexpr uint32_t kPlaceholderColour = 0xFF808080u;

bool Email(const int32_t* w) { return w[kEmailMediumWord] != 0; }
std::span<char> Backup(int32_t* w) { return {reinterpret_cast<char*>(w + kBackupText), kTextBufferWords * 4}; }

// Objects that are absent or not of the text type are left alone, since the colour field is only
// written for kObjText.
void TextColour(int32_t id, uint32_t colour) {
  GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjText) return;
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, colour);
  o->flags |= kObjChanged;
}

// An empty span means there is no text buffer, so the field is cleared instead of reading through
// a null pointer.
void ShowMedium() {
  const std::span<char> text = MediumText();
  tvObj_SetTextCIfChanged(kFieldText, text.empty() ? "" : text.data());
}

// May be called at any time: the platform is only told to close when kKeyboardOpen says this panel
// opened the entry. Send, the exit phase and the taps outside rely on that.
void CloseEntry(int32_t* w) {
  if (w[kKeyboardOpen] != 0) {
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
  }
  w[kKeyboardOpen] = 0;
}

void SetArrowAndRoot(bool open) {
  tvObj_SetRotZ(kArrow, open ? 90.0f : -90.0f);
  tvObj_Show(kListRoot, open ? 1.0f : 0.0f);
}

// The selected dialling code's prefix, "" for a row without one.
std::string SelectedPrefix(const int32_t* w) {
  // The row number comes from the state block, so a lookup that finds no row gives an empty
  // prefix, and PhoneForSending then leaves the number as typed.
  const TelephoneCodeRow* r = tvAchievements.telephoneCodes.Get(w[kDialCodeRow]);
  return r ? tvStr_Text(&r->phone) : "";
}

// Brings the block and the objects to a known start on each entry. Waits left from an earlier
// visit are dropped, so Update does not act on an old answer, and the list is put straight into
// its closed state without the closing animation.
void Enter(int32_t* w) {
  const int32_t mode = Mode();
  w[kWaitProfile] = w[kWaitReply] = w[kKeyboardOpen] = 0;
  w[kTapBegan] = w[kCheckedLength] = 0;
  SetBlocked(kSend, false);
  tvObj_Show(kListRoot, 0.0f);
  tvObj_SetRotZ(kArrow, -90.0f);
  w[kListState] = kListClosed;
  SetF(w, kListTime, 0.0f);
  TextColour(kPlaceholder, kPlaceholderColour);
  // Only mode 2 looks at this word: after a search that found nothing, the instruction differs on
  // the next entry, for an e-mail address 1827 in place of 1798.
  const bool failed = w[kRecoveryFailedWord] != 0;
  if (Email(w)) {
    Text(kPlaceholder, 2734);
    Text(kTitle, mode == 2 ? 1794 : 1762);
    Text(kInstruction, mode == 2 ? (failed ? 1827 : 1798) : 1764);
    // The label is kept in the block because the waiting dots animate on the same text object;
    // ReplyFinished puts it back from here.
    w[kSendLabel] = 1813;
    Text(kFooter, 1767);
    tvObj_Show(kPhoneGroup, 0.0f);
    tvPlace_SetY(kRowTop, -270.0f);
    tvPlace_SetY(kRowMiddle, -20.0f);
    tvPlace_SetY(kRowBottom, 270.0f);
  } else {
    Text(kPlaceholder, 2732);
    Text(kTitle, mode == 2 ? 1794 : 1761);
    Text(kInstruction, mode == 2 ? (failed ? 1828 : 1797) : 1763);
    w[kSendLabel] = 1812;
    Text(kFooter, 1766);
    tvObj_Show(kPhoneGroup, 1.0f);
    tvPlace_SetY(kRowMiddle, 110.0f);
    tvPlace_SetY(kRowTop, -290.0f);
    tvPlace_SetY(kRowBottom, 290.0f);
    Text(kCountryLabel, 1765);
    ShowDialCode(kCountryText, w[kDialCodeRow]);
  }
  Text(kSendText, w[kSendLabel]);
  Text(kCloseLabel, 606);
  char hint[512] = {};
  tvStr_Format(std::span<char>(hint), "%s\n%s", tvGameText(1768), tvGameText(1769));
  tvObj_SetTextCIfChanged(kHint, hint);
  ShowMedium();
  AttachNotices(tvHandler_CurrentId());
  RunDialCodeList();
}

// The answer of SaveRecoveryMedium / RecoverUsingMedium.
void ReplyFinished(int32_t* w, const TextCallState& call) {
  // State 0 carries an answer and state 2 is a failure; any other state only frees the send
  // button. Whatever the outcome, the wait ends and the label is restored at the bottom.
  const int32_t mode = Mode();
  if (call.state == 0) {
    const char* found = tvStr_Text(&call.text);
    // A player id that could not go back into a call's data counts as no account.
    const bool usable = recoverytext::ValidPlayerId(found);
    if (mode == 2) {
      // An answer of one or two characters counts as no account too: "12" is refused here, "123"
      // goes on to the comparison with the player's own id.
      if (!usable || std::strlen(found) <= 2) {
        w[kRecoveryFailedWord] = 1;
        RequestNotice(kNoticeNoAccount);
        SetBlocked(kSend, false);
      } else if (SameId(found, UserId())) {
        stateblock::RequestPopup(kSameAccountNotice);
      } else {
        SetFoundPlayerId(found);
        stateblock::RequestPopup(kCodeEntry);
      }
    } else if (usable && SameId(found, UserId())) {
      // Outside mode 2 the player's own id means the medium is free to confirm by code. A
      // different id belongs to another account, whose profile is fetched first so that Update can
      // show its card.
      stateblock::RequestPopup(kCodeEntry);
    } else if (usable && recoverytext::SendProfileCall(found)) {
      w[kWaitProfile] = 1;
    } else {
      tvLog_Printf("account: recovery reply without a usable player id");
      SetBlocked(kSend, false);
    }
  } else if (call.state == 2) {
    SetBlocked(kSend, false);
    int32_t kind = Email(w) ? kNoticeBadEmail : kNoticeBadPhone;
    // The daily limit is tested before the mode, so in mode 2 it neither reads as a missing
    // account nor sets kRecoveryFailedWord.
    if (tvStr_SafeFindNoCase(tvBackend.server.Error.message, "Daily limit has been reached")) {
      kind = kNoticeDailyLimit;
    } else if (mode == 2) {
      w[kRecoveryFailedWord] = 1;
      kind = kNoticeNoAccount;
    }
    RequestNotice(kind);
  } else {
    SetBlocked(kSend, false);
  }
  w[kWaitReply] = 0;
  Text(kSendText, w[kSendLabel]);
}

// Checks and sends the typed medium. The entry is closed first, and each early return leaves
// kWaitReply at 0, so the player can correct the text and send again.
void Send(int32_t* w) {
  CloseEntry(w);
  const std::span<char> text = MediumText();
  if (text.empty()) return;
  const bool email = Email(w);
  std::string medium = text.data();
  if (email) {
    medium = recoverytext::DebugEmailSwap(medium.c_str());
    // The swapped address is copied back to the buffer only if it fits with its terminator; the
    // call uses the full string either way.
    if (medium.size() < text.size()) tvStr_SafeCopy(text, medium.c_str());
  }
  if (email ? !recoverytext::ValidEmail(medium.c_str()) : !recoverytext::ValidPhone(medium.c_str())) {
    RequestNotice(email ? kNoticeBadEmail : kNoticeBadPhone);
    return;
  }
  // The prefix goes on after ValidPhone, so the limit of 7 to 15 characters applies to the number
  // as typed and not to the longer one that is sent.
  if (!email) medium = recoverytext::PhoneForSending(medium.c_str(), SelectedPrefix(w).c_str());
  // The data must be written before the call that carries it. If it does not fit, the short
  // circuit keeps the call from going out.
  if (!recoverytext::WriteMediumData(email ? kMediumEmail : kMediumPhone, medium.c_str()) ||
      !recoverytext::SendPlayerIdCall(Mode() == 2 ? "RecoverUsingMedium" : "SaveRecoveryMedium")) {
    RequestNotice(email ? kNoticeBadEmail : kNoticeBadPhone);
    return;
  }
  w[kWaitReply] = 1;
  SetBlocked(kSend, true);
  RestartWaitingDots();
}

void OpenEntry(int32_t* w) {
  const std::span<char> text = MediumText();
  if (text.empty()) return;
  w[kKeyboardOpen] = 1;
  // Zero makes the first ReadEntry filter the whole text, including what was there before the
  // keyboard opened.
  w[kCheckedLength] = 0;
  ClearTextEntryChanged();
  tvStr_SafeCopy(Backup(w), text.data());
  const bool email = Email(w);
  Plat_OpenTextEntry(text.data(), kEntryMaxLength, kFieldText, 0, email ? 1 : 2, email ? 12.0f : 16.0f, kEntryFlags,
                     tvGameText(email ? 2734 : 2732));
}

void ReadEntry(int32_t* w) {
  UpdateTextEntryCaret(kFieldText, 0, 1);
  const std::span<char> text = MediumText();
  if (text.empty()) return;
  const bool sent = Plat_ReadTextEntry(text.data(), text.size()) != 0;
  // Forces a terminator in the last byte, so the strlen below stays inside the buffer.
  text.back() = 0;
  if (!Email(w)) {
    const size_t read = std::strlen(text.data());
    // Characters already accepted are not scanned again. The clamp covers deletions: with 5
    // characters checked and the text now "123", the scan starts at 3 and not past the end.
    const size_t from = static_cast<size_t>(std::clamp<int32_t>(w[kCheckedLength], 0, static_cast<int32_t>(read)));
    const size_t kept = recoverytext::FilterPhone(text.data(), from);
    // The platform's copy must be cut as well, or the next read would bring the refused character
    // back. For "123a5" read from 0, read is 5 and kept is 3, so both copies become "123".
    if (kept != read) Plat_SetTextEntryText(text.data());
    w[kCheckedLength] = static_cast<int32_t>(kept);
  }
  ShowMedium();
  // Evaluated on its own line so that a sent entry cannot skip it through the short circuit; it is
  // given kTapBegan to work with between updates.
  const bool outside = TapOutside(kField, kBackground, &w[kTapBegan], kMediumPanel);
  if (sent || outside || Plat_IsKeyboardHidden()) CloseEntry(w);
}

// Steps the list through opening, open, closing and closed. One time value runs up to kListSeconds
// and back down, so closing replays the opening curve in reverse: at t = 0.1 of 0.2 seconds the
// curve is read at 0.5 in both directions.
void UpdateList(int32_t* w) {
  const float dt = tvTween_ElapsedTime();
  const float full = tvPlace_Height(kListFrame);
  float t = F(w, kListTime);
  if (w[kListState] == kListOpening) {
    t += dt;
    if (t < kListSeconds) {
      tvObj_SetClipH(kListClip, full * tvObj_EvalAnim(kListCurve, t / kListSeconds));
    } else {
      tvObj_SetClipH(kListClip, full);
      w[kListState] = kListOpen;
      // Clamped so that closing starts from exactly the full time, however long the last step was.
      t = kListSeconds;
    }
    SetArrowAndRoot(true);
  } else if (w[kListState] == kListClosing) {
    t -= dt;
    if (t > 0.0f) {
      tvObj_SetClipH(kListClip, full * tvObj_EvalAnim(kListCurve, t / kListSeconds));
    } else {
      tvObj_SetClipH(kListClip, 1.0f);
      w[kListState] = kListClosed;
      t = 0.0f;
      // The root is hidden only here, at the end, so the list remains visible while it shrinks.
      SetArrowAndRoot(false);
    }
  } else if (w[kListState] == kListOpen) {
    if (TapOutside(kListFrame, kListFrame, &w[kTapBegan], kMediumPanel)) w[kListState] = kListClosing;
    const int32_t picked = stateblock::Word(kListGroup, kBtnClickedValue);
    // A negative value means no pick. The group's state block must also exist at full button size
    // before the value is taken as a row number.
    if (picked >= 0 && tvHandler_StateAtLeast(kListGroup, kButtonStateWords)) {
      w[kDialCodeRow] = picked;
      ShowDialCode(kCountryText, picked);
      w[kListState] = kListClosing;
    }
  } else {
    w[kListState] = kListClosed;  // an unknown state closes the list
  }
  SetF(w, kListTime, t);
  RunDialCodeList();
}

void Update(int32_t* w) {
  // The placeholder shows while nothing is typed.
  const std::span<char> text = MediumText();
  // An open keyboard hides the placeholder even while the field is still empty.
  tvObj_Show(kPlaceholder, w[kKeyboardOpen] == 0 && (text.empty() || text[0] == 0) ? 1.0f : 0.0f);
  if (w[kWaitProfile] != 0) {
    PollUserProfileReply();
    const ViewedProfile* p = ViewedProfileState();
    // A missing record ends the wait just like a finished call; otherwise the panel would wait for
    // ever.
    if (!p || p->callId == 0) {
      w[kWaitProfile] = 0;
      stateblock::RequestPopup(kOtherAccountCard);
    }
  }
  // The three branches exclude each other: during a reply wait, or while the list is not closed,
  // the close, send and field controls are not looked at.
  if (w[kWaitReply] != 0) {
    AnimateWaitingDots(kSendText);
    PollPlayerIdReply();
    const TextCallState* call = PlayerIdCall();
    if (!call) {
      w[kWaitReply] = 0;
      SetBlocked(kSend, false);
    } else if (call->callId == 0) {
      ReplyFinished(w, *call);
    }
  } else if (w[kListState] != kListClosed) {
    UpdateList(w);
  } else {
    if (Clicked(kClose) || Clicked(kCloseOther)) {
      CloseEntry(w);
      stateblock::RequestPopup(kLeaveFlowNotice);
    } else if (Clicked(kCountryButton)) {
      SetF(w, kListTime, 0.0f);
      w[kListState] = kListOpening;
    } else if (Clicked(kSend)) {
      Send(w);
    }
    // Tested after the buttons, since Send and the close buttons may just have closed the entry.
    // With the entry open, a tap outside only closes it; without it, a tap outside asks to leave
    // the flow.
    if (w[kKeyboardOpen] != 0) {
      ReadEntry(w);
    } else {
      if (TapOutside(kBackground, kBackground, &w[kTapBegan], kMediumPanel)) {
        CloseEntry(w);
        stateblock::RequestPopup(kLeaveFlowNotice);
      }
      UpdateTextEntryCaret(kFieldText, 0, 0);
      if (Clicked(kField)) OpenEntry(w);
    }
  }
}

void RunRecoveryMediumEntry(int32_t id, const void*) {
  tvHandler_Enter(id);
  // Null when the block is absent or too small. The phase work is then skipped, but the children
  // still run and Enter and Leave stay paired.
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kMediumWords);
  if (w && HandlerPhase == kPhaseEnter) Enter(w);
  if (w && HandlerPhase == kPhaseUpdate) Update(w);
  if (HandlerPhase == kPhaseExit && w) CloseEntry(w);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  // After the children's exit: a notice parked while still entered would stay shown.
  if (HandlerPhase == kPhaseExit) AttachNotices(kSecurityDialog);
  tvHandler_Leave();
}
}  // namespace
}  // namespace recoverymedium

void RecoveryMedium_Decls(std::vector<HandlerDecl>& out) {
  using namespace accountflow;
  using namespace recoverymedium;
  // The block is 150 words, 600 bytes. Its initialiser selects e-mail, which holds until a caller
  // writes kEmailMediumWord.
  out.push_back({kMediumEntry, RunRecoveryMediumEntry, nullptr, kMediumWords * 4,
                 [](int32_t* w) { w[kEmailMediumWord] = 1; }});
  // These two have no run function here; the declarations give them their state blocks.
  out.push_back({dialcodes::kDialCodeList, nullptr, nullptr, dialcodes::kListBlockWords * 4});
  out.push_back({dialcodes::kWaitingDots, nullptr, nullptr, dialcodes::kDotsBlockWords * 4});
}
