// The rename chain: the name entry (1748), the server's check and the rename itself
// behind one waiting pop-up (1753), the confirmation (1749), a rejected name (1750), the
// cancel confirmation of the automatic flow (1751) and the result (1752), all in the frame
// whose child panel is 1747.
#include "screens/profile/profile.h"
#include "screens/profile/rename.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/shots.h"
#include "render/pick.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

namespace renamechain {

// Walks the player through a rename as a chain of pop-ups that share one set of objects. A pop-up
// that hands over sets its leaving and next words, shrinks its elements until the progress reaches
// 0 and then requests the next one. The typed text lives in 1748's state block, and later pop-ups
// read it there through EditedName. SendRename goes out first as a check and then as the rename,
// and 1753 waits for both answers in RenameStateBlock. The sender must fill 1753's next word
// before leaving, because that word decides where an accepted answer leads.
NameCheck CheckName(const char* trimmed, const char* current) {
  NameCheck c;
  c.length = tvStr_CountChars(trimmed);
  // Both bounds are inclusive: with rows 45 and 46 holding 3 and 16, lengths 3 and 16 pass while 2
  // and 17 fail.
  c.inRange = static_cast<float>(c.length) >= tvSetting(45) && static_cast<float>(c.length) <= tvSetting(46);
  // A change of case alone counts as the same name, so "Bob" to "BOB" is not valid. A null on
  // either side is compared as "".
  c.same = tvStr_SafeCmpNoCase(trimmed ? trimmed : "", current ? current : "") == 0;
  return c;
}

bool WriteRenameData(const char* name, int32_t checkOnly) {
  // Escaping comes before formatting, so a quote or backslash in the name cannot end the JSON
  // string early.
  const std::string escaped = tvBackend_JsonEscaped(name);
  return SetCallData("\"Name\":\"%s\",\"CheckOnly\":%i", escaped.c_str(), checkOnly);
}

bool SendRename(const char* name, int32_t checkOnly) {
  RenameState* s = RenameStateBlock();
  if (!s) return false;
  // One call at a time: the single callId and the answer flags belong to the call in flight, and a
  // second send would mix up two answers.
  if (s->callId > 0) {
    tvLog_Printf("rename: a call is pending, nothing sent");
    return false;
  }
  if (!WriteRenameData(name, checkOnly)) return false;
  const int32_t id = SendServiceCall("User", "Rename", 1, 1);
  if (!tvBackend_CallQueued(id)) return false;
  s->callId = id;
  // The old answer is wiped once the new call is queued. Without this 1753 would see the check's
  // accepted flag while handling the rename and move on too early. A send that fails before this
  // point leaves the previous answer untouched.
  s->accepted = s->rejected = s->failed = 0;
  tvStr_Assign(&s->text, "");
  return true;
}

std::string RejectedMarkup(const char* name, const char* fragments) {
  static constexpr char kRed[] = "[#ffff0000]", kWhite[] = "[#ffffffff]";
  const std::string text = name ? name : "";
  std::string out;
  // from is the first byte of the name not yet copied out. With "BadWord" and the fragments "ad"
  // and "or", the first hit covers bytes 1-2 and moves from to 3, and the second covers bytes 4-5
  // and moves it to 6. The output is "B", red "ad", "W", red "or", and then "d" from the final
  // append.
  size_t from = 0;
  const char* f = fragments ? fragments : "";
  while (*f) {
    const char* end = std::strchr(f, '\n');
    const std::string fragment(f, end ? static_cast<size_t>(end - f) : std::strlen(f));
    // Steps past the newline, or onto the terminator after the last fragment, which ends the loop.
    f = end ? end + 1 : f + fragment.size();
    // An empty line ends the marking, as an empty fragment has nothing to colour.
    if (fragment.empty()) break;
    const char* hit = tvStr_SafeFindNoCase(text.c_str() + from, fragment.c_str());
    if (!hit) break;
    const size_t at = static_cast<size_t>(hit - text.c_str()), stop = at + fragment.size();
    // A fragment that starts or ends inside a character would cut it in two.
    const auto inside = [&](size_t i) { return i < text.size() && tvUtf8_IsContinuation(static_cast<uint8_t>(text[i])); };
    if (inside(at) || inside(stop)) break;
    out.append(text, from, at - from).append(kRed).append(text, at, fragment.size()).append(kWhite);
    from = stop;
  }
  // Whatever follows the last match is copied plain. When nothing matched, this is the whole name.
  out.append(text, from, std::string::npos);
  return out;
}

namespace {
using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kOwnProfile = 1741, kAccountPopup = 1938, kAccountPopupWord = 10;
constexpr int32_t kGlobalBoard = 1294, kFriendsBoard = 1295, kLeagueBoard = 1296, kLeagueResults = 1310;
constexpr int32_t kScaleCurve = 43, kHelpFaq = 48;
// kErrorTarget is used twice in 1753: as the value the error's position steps up to and as the
// factor on its scale.
constexpr float kFrameSeconds = 0.25f, kErrorTarget = 2.0f;
constexpr int32_t kBlockedWord = kBtnBlocked;  // the disabled look
constexpr uint32_t kGrey160 = 0xFFA0A0A0u, kGrey100 = 0xFF646464u, kErrorRed = 0xFFFF0000u;
// The other pop-ups' transition words: progress, position, duration, leaving, next.
constexpr int32_t kFrameProgressWord = 10, kFrameWords = 16;

// Holds indices into a handler's state block, not values. The same transition code can therefore
// serve blocks that keep these words in different places.
struct FrameWords {
  int32_t progress, position, duration, leaving, next;
};
// The entry's progress sits one word after its position, the reverse of the other two layouts, so
// the indices must not be derived from one another.
constexpr FrameWords kEntryFrame{kEntryPositionWord + 1, kEntryPositionWord, kEntryPositionWord + 2, kEntryLeavingWord,
                                 kEntryNextWord};
constexpr FrameWords kWaitFrame{kWaitProgressWord, kWaitPositionWord, kWaitDurationWord, kWaitLeavingWord, kWaitNextWord};
constexpr FrameWords kOtherFrame{kFrameProgressWord, kFrameProgressWord + 1, kFrameProgressWord + 2,
                                 kFrameProgressWord + 3, kFrameProgressWord + 4};

void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
void ShowText(int32_t object, int32_t textId) { stateblock::TextIfText(object, textId); }
void Scale(int32_t object, float s) { tvObj_SetScale(object, s, s, 1.0f); }
// Writes nothing when the button has no state block of the full button size.
void SetButton(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords)) b[word] = value;
}
int32_t* Entry() { return tvHandler_StateAtLeast(kRenameEntry, kEntryWords); }
// The text is stored as bytes inside the int32 block: 256 bytes fill 64 words, 13 to 76, and the
// error colour follows at word 77. A longer span would overwrite that flag.
std::span<char> TextOf(int32_t* entry, int32_t word) {
  return {reinterpret_cast<char*>(entry + word), static_cast<size_t>(kTextBytes)};
}
// The name being edited; "" without the entry's block.
const char* EditedName() {
  int32_t* e = Entry();
  if (!e) return "";
  std::span<char> t = TextOf(e, kTextWord);
  // Forces a terminator into the last byte, so that no reader runs past the text into the words
  // behind it.
  t.back() = 0;
  return t.data();
}

// The frame's one transition: the position steps toward the full duration while the
// pop-up stays and toward 0 while it leaves; on every change the elements take the scale
// curve at the progress. True once a leaving pop-up has closed: its next pop-up is due.
bool StepFrame(int32_t* w, const FrameWords& f, std::initializer_list<int32_t> objects) {
  float duration = F(w, f.duration);
  // An unset duration falls back to a quarter of a second and is stored, which also keeps the
  // division below from dividing by zero.
  if (duration <= 0.0f) SetF(w, f.duration, duration = kFrameSeconds);
  // The clamp also absorbs a start value beyond the duration: the 1.0 set by RenamePanelStep
  // becomes 0.25, which is progress 1, so the pop-up is at full size at once.
  const float position = std::clamp(StepToward(F(w, f.position), w[f.leaving] ? 0.0f : duration), 0.0f, duration);
  SetF(w, f.position, position);
  const float progress = position / duration;
  // Scales are written when the progress moved or on entering. A stored progress of -1 matches no
  // real value and so forces the first write.
  if (progress != F(w, f.progress) || HandlerPhase == kPhaseEnter) {
    SetF(w, f.progress, progress);
    const float s = tvObj_EvalAnim(kScaleCurve, progress);
    // A 0 in the list means that the object sits out this transition and keeps the scale it has.
    for (int32_t o : objects)
      if (o) Scale(o, s);
  }
  // Stays true on later calls until leaving is cleared, which RequestNext does.
  return w[f.leaving] != 0 && progress <= 0.0f;
}
// Starts the shrink. The pop-up goes on running until StepFrame reports that it has closed.
void Leave(int32_t* w, const FrameWords& f, int32_t next) {
  w[f.next] = next;
  w[f.leaving] = 1;
}
// OK and cancel take no input while a next pop-up is set.
void BlockWhileLeaving(const int32_t* w, const FrameWords& f) {
  SetButton(kOk, kBtnDisabled, w[f.next] != 0 ? 1 : 0);
  SetButton(kCancel, kBtnDisabled, w[f.next] != 0 ? 1 : 0);
}
void RequestNext(int32_t* w, const FrameWords& f) {
  // The id is read before the words are cleared. Clearing them first keeps a later step from
  // requesting the same pop-up twice.
  const int32_t next = w[f.next];
  w[f.leaving] = 0;
  w[f.next] = 0;
  if (next != 0) stateblock::RequestPopup(next);
}
// Decides whether cancel asks for confirmation in 1751 or closes the container directly.
bool AutoFlow() { return stateblock::Word(kRenamePanel, kAutoFlowWord) != 0; }

// ---- 1748: name entry ----

void CloseKeyboard(int32_t* w) {
  // Makes a repeated close harmless: cancel, OK and the exit phase can each call this for the same
  // keyboard.
  if (w[kKeyboardWord] == 0) return;
  w[kKeyboardWord] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}
void OpenKeyboard(int32_t* w) {
  std::span<char> text = TextOf(w, kTextWord);
  text.back() = 0;
  w[kKeyboardWord] = 1;
  // The new keyboard has not been seen up yet. A leftover 1 would make EntryKeyboard take the
  // moment before it rises for a dismissal.
  w[kKeyboardSeenWord] = 0;
  ClearTextEntryChanged();
  // Copies all 256 bytes into the last 64 words of the block, which kEntryWords is sized for.
  std::memcpy(w + kEntryBackupWord, text.data(), text.size());
  // One more than the longest length CheckName accepts, so a setting of 16 gives 17. The cap comes
  // first, so that adding 1 cannot overflow at INT32_MAX.
  const int32_t most = std::min(tvSettingInt(46), INT32_MAX - 1) + 1;
  Plat_OpenTextEntry(text.data(), most, kFieldText, 0, 0, 16.0f, 48, tvGameText(2730));
}

void EntryEnter(int32_t* w) {
  ShowText(kTitle, 1681);
  ShowText(kHint, 2730);
  stateblock::SetTextColourIfText(kHint, kGrey160);
  ShowText(kCancelText, 1682);
  ShowText(kBodyText, 1697);
  // The layout is set again on each entry because the other pop-ups move it: 1749 swaps the two
  // heights, 1751 puts kError at 0 and 1752 enlarges kNameBox.
  tvPlace_SetY(kError, -90.0f);
  tvPlace_SetY(kNameRow, 44.0f);
  tvPlace_SetWidth(kNameBox, 660.0f);
  tvPlace_SetHeight(kNameBox, 90.0f);
  Scale(35352, 1.0f);
  // The name row and the spinner belong to other pop-ups of the shared frame, so they are scaled
  // away here.
  Scale(kNameRow, 0.0f);
  Scale(kSpinner, 0.0f);
  // Editing starts from the current name each time, so text typed before a trip to another pop-up
  // is not kept. The first update then blocks OK until the text differs from that name.
  tvStr_SafeCopy(TextOf(w, kTextWord), tvStr_Text(&tvUser.name));
  w[kLengthWord] = tvStr_CountChars(EditedName());
  stateblock::SetTextIfText(kFieldText, EditedName());
  // Back from a failed or timed-out call: the name shows in the error colour.
  w[kErrorColourWord] = stateblock::Word(kRenameWaiting, kWaitErrorWord) != 0 ? 1 : 0;
  stateblock::SetTextColourIfText(kFieldText, w[kErrorColourWord] ? kErrorRed : kGrey100);
  stateblock::SetTextIfText(kHelpText, "?");
  w[kEntryLeavingWord] = w[kEntryNextWord] = w[kKeyboardWord] = 0;
  SetF(w, kEntryFrame.progress, -1.0f);  // the first update scales the elements whatever they were
  SetButton(kOk, kBlockedWord, 0);
  OpenKeyboard(w);
}

void EntryOk(int32_t* w) {
  std::span<char> text = TextOf(w, kTextWord);
  text.back() = 0;
  // Trimmed in place, since 1749, 1750 and 1752 read this same buffer and must show exactly what
  // was sent.
  tvStr_Trim(text.data());
  stateblock::SetTextIfText(kFieldText, text.data());
  CloseKeyboard(w);
  const NameCheck c = CheckName(text.data(), tvStr_Text(&tvUser.name));
  w[kLengthWord] = c.length;
  // Turns the text red and blocks OK. EntryUpdate lifts both as soon as the text becomes valid.
  if (!c.Valid()) {
    SetButton(kOk, kBlockedWord, 1);
    w[kErrorColourWord] = 1;
    return;
  }
  // When the call did not go out the pop-up stays as it is, and OK can be pressed again.
  if (!SendRename(text.data(), 1)) return;
  // 1753 is told who sent the call and where success leads before it is requested. This call is
  // the check, so success leads to the confirmation.
  stateblock::SetWord(kRenameWaiting, kWaitSenderWord, kRenameEntry);
  stateblock::SetWord(kRenameWaiting, kWaitNextWord, kRenameConfirm);
  Leave(w, kEntryFrame, kRenameWaiting);
}

void EntryKeyboard(int32_t* w) {
  std::span<char> text = TextOf(w, kTextWord);
  if (w[kKeyboardWord] != 0) {
    UpdateTextEntryCaret(kFieldText, 0, 1);
    // Reads the platform's text straight into the block, where the caller picks it up for the
    // length check and the field.
    const bool done = Plat_ReadTextEntry(text.data(), text.size()) != 0;
    text.back() = 0;
    // The field's text may end inside a character where it was cut.
    text[tvUtf8_WholePrefix(text.data(), std::strlen(text.data()))] = 0;
    // Hidden counts once the keyboard has been up: it rises a little after the field opens.
    if (Plat_IsKeyboardVisible()) w[kKeyboardSeenWord] = 1;
    const bool hidden = w[kKeyboardSeenWord] != 0 && Plat_IsKeyboardHidden();
    // Three things end the typing: the keyboard's own done, its being hidden after it was up, and
    // a touch outside the frame. The text is kept in each case.
    if (done || hidden || IsTouchOffObject(kRoot)) CloseKeyboard(w);
    return;
  }
  UpdateTextEntryCaret(kFieldText, 0, 0);
  if (Clicked(kField)) OpenKeyboard(w);
}

void EntryUpdate(int32_t* w) {
  const int32_t next = w[kEntryNextWord];
  // Covers the ids 1751 to 1753. Objects 35352 and 35334 shrink with the frame for those and keep
  // their scale on other ways out.
  const bool coverAll = next >= kRenameCancelConfirm && next <= kRenameWaiting;
  if (StepFrame(w, kEntryFrame, {35323, kError, 35327, 35342, coverAll ? 35352 : 0, coverAll ? 35334 : 0})) {
    RequestNext(w, kEntryFrame);
    return;
  }
  BlockWhileLeaving(w, kEntryFrame);
  std::span<char> text = TextOf(w, kTextWord);
  text.back() = 0;
  tvObj_Show(kHint, w[kKeyboardWord] == 0 && text[0] == 0 ? 1.0f : 0.0f);
  // While leaving, the keyboard, the buttons and the text are left alone, so the name just sent
  // cannot change under the call.
  if (w[kEntryLeavingWord] != 0) return;
  // A late answer to a call that timed out is taken and dropped, so that it does not
  // hold the next OK.
  PollRenameReply();
  if (Clicked(kCancel)) {
    if (AutoFlow()) {
      // The keyboard is closed first in both branches, since no further input step runs for this
      // pop-up once it is leaving.
      CloseKeyboard(w);
      Leave(w, kEntryFrame, kRenameCancelConfirm);
    } else {
      CloseKeyboard(w);
      Close();
    }
    return;
  }
  if (Clicked(kOk)) {
    EntryOk(w);
    return;
  }
  EntryKeyboard(w);
  // The check works on a trimmed copy. Trimming the live text would remove the space a player has
  // just typed between two words.
  char trimmed[kTextBytes];
  tvStr_SafeCopy(trimmed, text.data());
  tvStr_Trim(trimmed);
  const NameCheck c = CheckName(trimmed, tvStr_Text(&tvUser.name));
  w[kLengthWord] = c.length;
  // The colour is cleared here but not set, so a name that is still too short while being typed
  // does not turn red by itself.
  if (c.Valid()) w[kErrorColourWord] = 0;
  SetButton(kOk, kBlockedWord, c.Valid() ? 0 : 1);
  stateblock::SetTextIfText(kFieldText, text.data());
  stateblock::SetTextColourIfText(kFieldText, w[kErrorColourWord] ? kErrorRed : kGrey100);
}

void RunRenameEntry(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kEntryWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) EntryEnter(w);
  if (HandlerPhase == kPhaseUpdate) EntryUpdate(w);
  // Covers an exit that did not come through OK or cancel, so the platform keyboard does not
  // outlive the pop-up.
  if (HandlerPhase == kPhaseExit) CloseKeyboard(w);
}

// ---- 1749: confirm ----

void RunRenameConfirm(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFrameWords);
  if (!w) return;
  const FrameWords& f = kOtherFrame;
  if (HandlerPhase == kPhaseEnter) {
    ShowText(kTitle, 822);
    ShowText(kCancelText, 1682);
    ShowText(kBodyText, 1683);
    Scale(kSpinner, 0.0f);
    stateblock::SetTextIfText(kNameBox, EditedName());
    // Swaps the two rows of the entry's layout. The exit phase puts back the same 44 and -90.
    tvPlace_SetY(kNameRow, -90.0f);
    tvPlace_SetY(kError, 44.0f);
    w[f.leaving] = w[f.next] = 0;
    SetF(w, f.position, 0.0f);
    // The buttons are shared, and the pop-up before this one disabled them while it was leaving.
    SetButton(kOk, kBtnDisabled, 0);
    SetButton(kCancel, kBtnDisabled, 0);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) {
    // On the way back to the entry or to the cancel confirmation, 35352 and 35334 stay at their
    // scale, as they do when the entry comes here.
    const bool back = w[f.next] == kRenameEntry || w[f.next] == kRenameCancelConfirm;
    if (StepFrame(w, f, {35323, kError, kNameRow, 35342, back ? 0 : 35352, back ? 0 : 35334})) {
      RequestNext(w, f);
      return;
    }
  }
  if (HandlerPhase == kPhaseUpdate) {
    BlockWhileLeaving(w, f);
    if (w[f.leaving] != 0) return;
    // The OK branch relies on its order: the click, then a fresh check of the name, then the send.
    // Leaving for 1753 happens when the real rename, with CheckOnly 0, has gone out.
    if (Clicked(kCancel)) {
      Leave(w, f, kRenameEntry);
    } else if (Clicked(kOk) && CheckName(EditedName(), tvStr_Text(&tvUser.name)).Valid() &&
               SendRename(EditedName(), 0)) {
      stateblock::SetWord(kRenameWaiting, kWaitSenderWord, kRenameConfirm);
      stateblock::SetWord(kRenameWaiting, kWaitNextWord, kRenameDone);
      Leave(w, f, kRenameWaiting);
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvPlace_SetY(kNameRow, 44.0f);
    tvPlace_SetY(kError, -90.0f);
  }
}

// ---- 1753: waiting ----

void WaitEnter(int32_t* w) {
  ShowText(kTitle, 1691);
  ShowText(kCancelText, 1685);
  ShowText(kBodyText, 90);
  SetF(w, kWaitTimeoutWord, kWaitTimeout);
  SetF(w, kWaitTimeWord, 0.0f);
  SetF(w, kWaitSpinWord, 0.0f);
  SetF(w, kWaitPositionWord, 0.0f);
  SetF(w, kWaitProgressWord, -1.0f);  // not shown yet: the first update scales the elements
  SetF(w, kWaitErrorPosWord, 0.0f);
  SetF(w, kWaitErrorTargetWord, kErrorTarget);
  // kWaitNextWord is deliberately absent here. The sender filled it before this pop-up was
  // entered, and clearing it would leave an accepted answer with nowhere to go.
  w[kWaitErrorWord] = w[kWaitLeavingWord] = 0;
  SetButton(kOk, kBlockedWord, 0);
}

// Sends the chain back to the entry with the error shown.
void Fail(int32_t* w) {
  w[kWaitNextWord] = kRenameEntry;
  w[kWaitErrorWord] = 1;
}

// True when the next pop-up was requested at once.
bool WaitResult(int32_t* w, const RenameState& r) {
  const float progress = F(w, kWaitProgressWord);
  // Fully shown: the answer can be acted on. An accepted one keeps the next pop-up the sender set,
  // 1749 after the check or 1752 after the rename.
  if (progress >= 1.0f) {
    if (r.failed) {
      Fail(w);  // stays to show the error, then leaves
    } else {
      if (r.rejected) w[kWaitNextWord] = kRenameRejected;
      w[kWaitLeavingWord] = 1;
    }
  } else if (progress <= 0.0f && F(w, kWaitPositionWord) <= 0.0f) {
    // The answer came before anything was shown, so the next pop-up is requested without playing
    // the intro. Between the two ends the method returns false, and a later update tries again
    // once the intro is complete.
    if (r.failed) Fail(w);
    else if (r.rejected) w[kWaitNextWord] = kRenameRejected;
    RequestNext(w, kWaitFrame);
    return true;
  }
  return false;
}

void WaitUpdate(int32_t* w) {
  const int32_t next = w[kWaitNextWord];
  const bool leaving = w[kWaitLeavingWord] != 0;
  SetButton(kOk, kBtnDisabled, next != 0 ? 1 : 0);
  SetButton(kCancel, kBtnDisabled, leaving && next != 0 ? 1 : 0);
  // Polled before the state is read, so an answer is handled in the same update in which it
  // arrives.
  PollRenameReply();
  const RenameState* r = RenameStateBlock();
  const bool pending = r && r->callId > 0;
  // Time runs while the call is pending. Once an answer is in, the intro and the error display do
  // not count toward the timeout.
  if (pending) SetF(w, kWaitTimeWord, F(w, kWaitTimeWord) + tvTween_ElapsedTime());
  if (r && !pending && (r->failed || r->rejected || r->accepted) && !(leaving && w[kWaitErrorWord] != 0) &&
      WaitResult(w, *r))
    return;
  // After more than 30 the wait gives up and leaves. A call still pending stays pending, and the
  // entry's own poll picks up its late answer.
  if (F(w, kWaitTimeWord) > F(w, kWaitTimeoutWord) && w[kWaitLeavingWord] == 0) {
    w[kWaitLeavingWord] = 1;
    if (pending || !r || !r->accepted) Fail(w);
  }
  if (w[kWaitErrorWord] == 0 && tvObj_IsShown(kSpinner) != 0.0f) {
    const float spin = F(w, kWaitSpinWord) + tvTween_ElapsedTime();
    // Keeps the fraction of a turn: 1.25 becomes 0.25, which gives a rotation of -90 degrees.
    SetF(w, kWaitSpinWord, spin - static_cast<float>(static_cast<int32_t>(spin)));
    tvObj_SetRotation(kSpinner, 0.0f, 0.0f, -360.0f * F(w, kWaitSpinWord));
  }
  if (w[kWaitErrorWord] != 0) {
    // The fallback to 2 keeps the division below from dividing by zero.
    const float target = F(w, kWaitErrorTargetWord) > 0.0f ? F(w, kWaitErrorTargetWord) : kErrorTarget;
    const float at = std::min(StepToward(F(w, kWaitErrorPosWord), target), target);
    SetF(w, kWaitErrorPosWord, at);
    // With a target of 2 and a position of 1 the curve is read at 0.5 and its value doubled.
    Scale(kError, target * tvObj_EvalAnim(kScaleCurve, at / target));
    // The error has been shown in full, so the pop-up may now leave for the entry.
    if (at >= target) w[kWaitLeavingWord] = 1;
  }
  const int32_t to = w[kWaitNextWord];
  const bool cover = w[kWaitLeavingWord] != 0 && (to == kRenameCancelConfirm || to == kRenameDone);
  // kError is not in this list, because the error step above sets its scale and two writers would
  // fight over it.
  if (StepFrame(w, kWaitFrame, {35323, kSpinner, cover ? 35352 : 0, cover ? 35334 : 0})) RequestNext(w, kWaitFrame);
}

void RunRenameWaiting(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWaitWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) WaitEnter(w);
  if (HandlerPhase == kPhaseUpdate) WaitUpdate(w);
}

// ---- 1750: rejected ----

void RunRenameRejected(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFrameWords);
  if (!w) return;
  const FrameWords& f = kOtherFrame;
  const RenameState* r = RenameStateBlock();
  if (HandlerPhase == kPhaseEnter) {
    ShowText(kTitle, 1684);
    ShowText(kCancelText, 1685);
    ShowText(kBodyText, 1686);
    Scale(kSpinner, 0.0f);
    // The markup is built from the entry's text and the reply's fragments. Without the rename
    // state the name appears unmarked.
    stateblock::SetTextIfText(kNameBox, RejectedMarkup(EditedName(), r ? tvStr_Text(&r->text) : "").c_str());
    w[f.leaving] = w[f.next] = 0;
    SetF(w, f.position, 0.0f);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) {
    const bool failed = r && r->failed;
    const bool back = w[f.next] == kRenameEntry;
    if (StepFrame(w, f, {35323, kError, 35342, failed ? 0 : kNameRow, back ? 0 : 35334, back ? 0 : 35352})) {
      RequestNext(w, f);
      return;
    }
  }
  if (HandlerPhase != kPhaseUpdate) return;
  BlockWhileLeaving(w, f);
  if (w[f.leaving] != 0) return;
  // Cancel abandons the rename, by way of 1751 in the automatic flow, while OK returns to the
  // entry for another name.
  if (Clicked(kCancel)) {
    if (AutoFlow()) Leave(w, f, kRenameCancelConfirm);
    else Close();
  } else if (Clicked(kOk)) {
    Leave(w, f, kRenameEntry);
  }
}

// ---- 1751: cancel confirmation ----

void RunRenameCancelConfirm(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFrameWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) {
    ShowText(kTitle, 1687);
    ShowText(kCancelText, 1682);
    ShowText(kBodyText, 1688);
    tvPlace_SetY(kError, 0.0f);
    w[kOtherFrame.leaving] = w[kOtherFrame.next] = 0;
    SetF(w, kOtherFrame.position, 0.0f);
    SetButton(kOk, kBtnDisabled, 0);
    SetButton(kCancel, kBtnDisabled, 0);
  }
  // The result is not needed: leaving stays 0 here, so StepFrame grows the frame and never reports
  // it closed.
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) StepFrame(w, kOtherFrame, {35323, kError, 35342});
  // Both buttons do the same and end the chain.
  if (HandlerPhase == kPhaseUpdate && (Clicked(kOk) || Clicked(kCancel))) Close();
}

// ---- 1752: done ----

void ApplyNewName(const char* name) {
  tvStr_Assign(&tvUser.name, name);
  tvUser.profilePresent = 1;
  stateblock::SetTextIfText(kProfileName, name);
  // The size tag goes into the name box text alone. The stored name and the profile text stay free
  // of it.
  const std::string shown = std::string("[z1.25]") + name;
  stateblock::SetTextIfText(kNameBox, shown.c_str());
}

// One of the four is enough. The last is the saved flag that RunRenameDone sets when it shows the
// account pop-up, so that pop-up is not offered again after later renames.
bool AccountSecured() {
  return tvUser.facebookConnected != 0 || tvUser.emailVerified != 0 || tvUser.phoneVerified != 0 ||
         tvClientData.spr != 0;
}

// The leaderboard on show takes the new name.
void RefreshLeaderboard() {
  if (tvState_IsActive(kGlobalBoard)) {
    RequestLeaderboard(2, 0);
  } else if (tvState_IsActive(kFriendsBoard)) {
    RequestLeaderboard(1, 0);
  } else {
    // -1 means that no league board is active, and the range test below then sends nothing. The
    // same test covers a missing league list and an index outside it.
    int32_t entry = -1;
    if (tvState_IsActive(kLeagueBoard)) entry = tvUser.currentLeague;
    else if (tvState_IsActive(kLeagueResults)) entry = tvUser.previousLeague;
    if (tvUser.leagues && entry >= 0 && entry < tvUser.leagueCount) RequestLeaderboard(0, tvUser.leagues[entry].interval);
  }
}

void RunRenameDone(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFrameWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) {
    ShowText(kTitle, 1689);
    ShowText(kCancelText, 910);
    ShowText(kBodyText, 1690);
    Scale(kSpinner, 0.0f);
    tvPlace_SetY(kNameRow, -10.0f);
    tvPlace_SetWidth(kNameBox, 710.0f);
    tvPlace_SetHeight(kNameBox, 140.0f);
    // The name is applied on entering, before either button can be pressed, so closing the pop-up
    // by any route keeps it.
    ApplyNewName(EditedName());
    w[kOtherFrame.leaving] = w[kOtherFrame.next] = 0;
    SetF(w, kOtherFrame.position, 0.0f);
    SetButton(kOk, kBtnDisabled, 0);
    SetButton(kCancel, kBtnDisabled, 0);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) StepFrame(w, kOtherFrame, {35323, kNameRow, 35342});
  if (HandlerPhase == kPhaseUpdate && (Clicked(kOk) || Clicked(kCancel))) {
    if (AccountSecured()) {
      Close();
    } else {
      // The flag is saved before the account pop-up is requested, so the offer counts as made even
      // if the player leaves it at once.
      tvClientData.spr = 1;
      SaveClientData();
      stateblock::SetWord(kAccountPopup, kAccountPopupWord, 1);
      stateblock::RequestPopup(kAccountPopup);
    }
  }
  // Runs on exit, when tvUser.name already holds the new name.
  if (HandlerPhase == kPhaseExit) RefreshLeaderboard();
}

// ---- 1747: the frame's child panel ----

void RenamePanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) {
    stateblock::SetTextIfText(kHelpText, "?");
    // The chain's first pop-up appears without its intro.
    if (int32_t* e = Entry()) SetF(e, kEntryPositionWord, 1.0f);
  }
  if (phase == kPhaseUpdate && Clicked(kHelp)) {
    // The entry may still have its keyboard up, and it must not stay over the support page.
    if (int32_t* e = Entry()) CloseKeyboard(e);
    OpenSupportFaq(kHelpFaq, "my-account", 0);
  }
  if (phase == kPhaseExit) {
    tvState_NameParent(kRenamePanel, kOwnProfile);
    // Cleared on exit so that a rename opened later does not inherit the automatic flow's cancel
    // confirmation.
    w[kAutoFlowWord] = 0;
  }
}

constexpr PanelChanges kHC = kPanelHiddenCovered;
constexpr PanelRow kRenamePanels[] = {
    {kRenamePanel, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kScaled}, 0, 0, 0,
     PanelDim::kNone, 0, {{kRoot, kButtonBlockWord, kHC}}, kRoot, kRoot, RenamePanelStep, kPanelBlockWords},
};
}  // namespace
}  // namespace renamechain

void Rename_Decls(std::vector<HandlerDecl>& out) {
  using namespace renamechain;
  if (!tvPanel_BuildDecls("rename panel", kRenamePanels, out)) tvLog_Printf("rename: panel table refused");
  // The sizes are in bytes, four to a word, so the entry's 157 words need 628. A smaller block
  // would make the handler's size check fail, and the pop-up would do nothing.
  out.push_back({kRenameEntry, RunRenameEntry, nullptr, kEntryWords * 4});
  out.push_back({kRenameConfirm, RunRenameConfirm, nullptr, kFrameWords * 4});
  out.push_back({kRenameRejected, RunRenameRejected, nullptr, kFrameWords * 4});
  out.push_back({kRenameCancelConfirm, RunRenameCancelConfirm, nullptr, kFrameWords * 4});
  out.push_back({kRenameDone, RunRenameDone, nullptr, kFrameWords * 4});
  out.push_back({kRenameWaiting, RunRenameWaiting, nullptr, kWaitWords * 4});
}
