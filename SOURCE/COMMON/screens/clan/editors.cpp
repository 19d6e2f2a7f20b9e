// The clan name and description editors (2046-2052).
#include "screens/clan/editors.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/clans.h"
#include "net/backend/homecalls.h"
#include "render/pick.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace clannames {

// Runs the pop-ups in which a player types a clan name or description, and puts the result into
// the new-clan form or, for a clan member, the settings form. A name goes from the editor to the
// check, which asks the server and opens the accepted or the rejected box; OK on a rejection leads
// back to the editor. These steps write into each other's state words, and the typed name stays in
// the editor's state throughout. A step moves on by setting a closing and a next word; the next
// pop-up is requested once the frame has shrunk. Descriptions skip the check.
size_t ClanTextCut(const char* text, int32_t maxChars, size_t maxBytes) {
  if (!text || maxBytes == 0) return 0;
  size_t at = 0;
  for (int32_t chars = 0; chars < maxChars; ++chars) {
    int32_t n = 0;
    // The decoder gives zero at the terminating NUL, which ends the walk for texts shorter than
    // the limit.
    if (!tvUtf8_Next(text + at, &n) || n <= 0) break;
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    // The lead byte tells how many bytes the character ought to have. Comparing that with what the
    // decoder consumed exposes a character whose tail is missing.
    const int32_t want = lead < 0x80 ? 1 : lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
    // With 5 bytes of room, "abc" followed by a two-byte character stops at 3, because 3 + 2 + 1
    // is more than 5. The result is thus at most maxBytes - 1, so CutClanText can write its NUL
    // there.
    if (n < want || at + static_cast<size_t>(n) + 1 > maxBytes) break;  // cut short, or no room with the NUL
    at += static_cast<size_t>(n);
  }
  return at;
}

void CutClanText(std::span<char> buffer, int32_t maxChars) {
  if (buffer.empty()) return;
  // The last byte is closed first, so that the walk cannot run past a buffer that arrived without
  // a NUL. Passing INT32_MAX as maxChars leaves only the buffer size as the limit.
  buffer.back() = 0;
  buffer[ClanTextCut(buffer.data(), maxChars, buffer.size())] = 0;
}

// Wraps the listed words in colour marks, walking the name once from left to right. Each entry is
// searched from the end of the last marked word and marks one occurrence, so entries must come in
// the order they appear in the name: for "bad ugly", the list "ugly", "bad" marks only "ugly".
std::string MarkProfaneWords(const char* name, const std::vector<std::string>& words) {
  static constexpr char kRed[] = "[#ffff0000]", kWhite[] = "[#ffffffff]";
  // The sizeof of each literal counts its NUL, hence the two subtractions: 11 + 11 = 22 bytes of
  // marks for each word.
  constexpr size_t kMarks = sizeof kRed - 1 + sizeof kWhite - 1;
  std::string text = name ? name : "";
  // The plain name has to fit before marks are added, and the cut falls between characters.
  if (text.size() >= kMarkedBytes) text.resize(ClanTextCut(text.c_str(), INT32_MAX, kMarkedBytes));
  // A list of fewer than two entries marks nothing.
  if (words.size() < 2) return text;
  // A position is inside a character when the byte there is a continuation byte. The end of the
  // text counts as a boundary.
  const auto inside = [&text](size_t i) {
    return i < text.size() && tvUtf8_IsContinuation(static_cast<uint8_t>(text[i]));
  };
  std::string out;
  size_t from = 0;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    const size_t at = text.find(word, from);
    if (at == std::string::npos) continue;
    const size_t stop = at + word.size();
    // Marks go between characters, and the marked name must still fit.
    if (inside(at) || inside(stop)) continue;
    // The sum is the full length if this word is marked: what is written, the text before the
    // word, the marks, the word, the rest and the NUL. When it no longer fits the loop ends, and
    // the return below appends the rest unmarked, so no part of the name is lost.
    if (out.size() + (at - from) + kMarks + word.size() + (text.size() - stop) + 1 > kMarkedBytes) break;
    out.append(text, from, at - from).append(kRed).append(word).append(kWhite);
    from = stop;
  }
  return out.append(text, from, std::string::npos);
}

// One list for the whole program, created on first use and handed out by reference, so a change
// made through it is seen by the rejected box the next time that opens.
std::vector<std::string>& ClanProfanityWords() {
  static std::vector<std::string> words;
  return words;
}

namespace {
namespace cs = clanscreens;
using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kScaleCurve = 43, kFaqId = 1063, kGemCostSetting = 54, kShortestSetting = 60,
                  kLongestSetting = 61, kDescriptionSetting = 64;
constexpr int32_t kCostDearProto = 227, kCostFineProto = 220;
constexpr float kFrameSeconds = 0.25f;
constexpr uint32_t kPlaceholderColour = 0xB40F2D3Bu;  // alpha 180, red 15, green 45, blue 59
constexpr uint32_t kTextColour = 0xFF0F2D3Bu;         // the same, opaque
constexpr uint32_t kRedColour = 0xFFFF0000u;
// The frame's moved elements, those the name editor moves with it on its way to the check,
// the check's own (its spinner too, which nothing else shows) and the rejection's (the
// name row that shows the marked name, left at 0 by the editor).
constexpr int32_t kFrameParts[] = {37297, 37299, 37301, 37317};
constexpr int32_t kToCheckParts[] = {37326, 35334};
constexpr int32_t kCheckParts[] = {37326, 35334, kSpinner};
constexpr int32_t kRejectedParts[] = {kNameRow};

int32_t SettingInt(int32_t row) { return tvSettingInt(row); }
bool TextAlignRight() { return static_cast<int32_t>(tvStrLanguageIndex) == 9; }
// Decides which form the editors serve. Reading the start text, writing the result and raising the
// refresh word all branch on it.
bool InClan() { return tvUserClan.inClan != 0; }

void CopyColours(int32_t object, int32_t proto) {
  const GuiObject* o = tvGui_Object(object);
  const GuiObject* p = tvGui_Object(proto);
  // Colours are copied only between two text objects; a missing object or one of another type
  // leaves the target as it is.
  if (o && p && o->type == kObjText && p->type == kObjText) tvObj_CopyTextColours(object, proto);
}
void ShowText(int32_t object, int32_t textId) { stateblock::TextIfText(object, textId); }
void Scale(int32_t object, float s) {
  if (tvGui_Object(object)) tvObj_SetScale(object, s, s, 1.0f);
}
// Does nothing when the button has no state block of the expected size, so callers need not check.
void SetButton(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords)) b[word] = value;
}
int32_t ButtonWord(int32_t button, int32_t word) { return stateblock::Word(button, word); }
void Close() { LowerScreenTransitionCounts(cs::kPopupHost, 1); }
std::span<char> TextOf(int32_t* w, int32_t word, size_t bytes) {
  // A view onto the state words, not a copy: writing to the span changes the pop-up's state
  // directly.
  return {reinterpret_cast<char*>(w + word), bytes};
}
// "%i/%i" of a count against its maximum.
void ShowCount(int32_t object, int32_t count, int32_t most) {
  // Two int32 values take at most 11 characters each, so with the slash and the NUL the line needs
  // 24 bytes.
  char line[32];
  tvStr_Format(line, "%i/%i", count, most);
  stateblock::SetTextIfText(object, line);
}

// The shared frame's window: the position steps toward its full time, or toward 0 while
// closing; the parts take the scale curve at every change. True once a closing frame has
// closed.
bool StepFrame(int32_t* w, int32_t position, int32_t progress, int32_t closing, std::span<const int32_t> extra = {}) {
  // The closing word picks the target, so a frame told to close halfway shrinks from where it
  // stands instead of jumping. At 0.1 of 0.25 seconds the progress below is 0.4.
  const float at = std::clamp(StepToward(F(w, position), w[closing] ? 0.0f : kFrameSeconds), 0.0f, kFrameSeconds);
  SetF(w, position, at);
  const float p = at / kFrameSeconds;
  // Objects are scaled only when the progress has moved, and once on entering even if it has not.
  if (p != F(w, progress) || HandlerPhase == kPhaseEnter) {
    SetF(w, progress, p);
    const float v = tvObj_EvalAnim(kScaleCurve, p);
    for (int32_t o : kFrameParts) Scale(o, v);
    for (int32_t o : extra) Scale(o, v);
  }
  // Position 0 alone does not mean closed, since an opening frame starts there too; the closing
  // word must be set as well.
  return w[closing] != 0 && at <= 0.0f;
}
void StartFrame(int32_t* w, int32_t position, int32_t progress) {
  SetF(w, position, 0.0f);
  SetF(w, progress, -1.0f);  // the first pass scales the parts whatever they were
}

// ---- the target forms ----

char* TargetName() {
  // The result points into the form itself, so callers can write through it. It is null when the
  // form's block does not exist.
  if (InClan()) {
    ClanSettingsForm* f = ClanSettingsFormBlock();
    return f ? f->name : nullptr;
  }
  NewClanForm* f = NewClanFormBlock();
  return f ? f->name : nullptr;
}
char* TargetDescription() {
  if (InClan()) {
    ClanSettingsForm* f = ClanSettingsFormBlock();
    return f ? f->description : nullptr;
  }
  NewClanForm* f = NewClanFormBlock();
  return f ? f->description : nullptr;
}
void MarkRefresh() {
  if (InClan()) {
    if (ClanSettingsForm* f = ClanSettingsFormBlock()) f->refresh = 1;
  } else if (NewClanForm* f = NewClanFormBlock()) {
    f->refresh = 1;
  }
}

int32_t* Editor() { return tvHandler_StateAtLeast(cs::kNameEditor, kEditorWords); }
// The check and the rejected box read the name through this while the editor itself is no longer
// the open pop-up. The pointer leads into the editor's live state; without that state the name is
// empty.
const char* EditedName() {
  int32_t* e = Editor();
  if (!e) return "";
  std::span<char> t = TextOf(e, kName, kNameBytes);
  t.back() = 0;
  return t.data();
}

// ---- 2047: the name editor ----

bool NameAllowed(const char* name, int32_t length) {
  // Both limits are inclusive and count characters, not bytes.
  if (length < SettingInt(kShortestSetting) || length > SettingInt(kLongestSetting)) return false;
  // A member must type something other than the clan's present name; for a new clan only the
  // length counts.
  return !(InClan() && std::strcmp(name, tvStr_Text(&tvUserClan.name)) == 0);
}

void CloseKeyboard(int32_t* w, int32_t editingWord) {
  // The editing word makes this safe to repeat: OK, cancel, a touch outside and the exit phase may
  // each call it, and the platform is told only once for each opening.
  if (w[editingWord] == 0) return;
  w[editingWord] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

void OpenNameEntry(int32_t* w) {
  std::span<char> text = TextOf(w, kName, kNameBytes);
  text.back() = 0;
  w[kEditing] = 1;
  // Reset for each opening, because NameEntry must see the keyboard appear before it may treat it
  // as gone.
  w[kKeyboardSeen] = 0;
  ClearTextEntryChanged();
  std::memcpy(w + kSaved, text.data(), kNameBytes);
  Plat_OpenTextEntry(text.data(), SettingInt(kLongestSetting), kFieldText, 0, 0, 16.0f, 48, tvGameText(2627));
}

// One pass of the entry: reads what was typed and ends the editing as the Part says.
void NameEntry(int32_t* w) {
  std::span<char> text = TextOf(w, kName, kNameBytes);
  if (w[kEditing] == 0) {
    // The caret is updated in both states, with the last argument telling whether the entry is
    // open. A click on the field opens it again.
    UpdateTextEntryCaret(kFieldText, 0, 0);
    if (Clicked(kField)) OpenNameEntry(w);
    return;
  }
  UpdateTextEntryCaret(kFieldText, 0, 1);
  const bool done = Plat_ReadTextEntry(text.data(), text.size()) != 0;
  if (Plat_IsKeyboardVisible()) w[kKeyboardSeen] = 1;
  // The keyboard is not up yet in the first passes after opening. Without the seen word the entry
  // would end at once as hidden.
  const bool hidden = w[kKeyboardSeen] != 0 && Plat_IsKeyboardHidden();
  if (done || hidden || IsTouchOffObject(kNameRoot)) CloseKeyboard(w, kEditing);
}

void NameOk(int32_t* w) {
  CloseKeyboard(w, kEditing);
  // The check is not requested here: EditorUpdate does that when the closing frame reaches zero.
  w[kNext] = cs::kNameCheck;
  w[kClosing] = 1;
  // The check's words are filled before it opens. CheckEnter leaves the return target and the call
  // alone, so both survive its start.
  stateblock::SetWord(cs::kNameCheck, kReturn, cs::kNameEditor);
  stateblock::SetWord(cs::kNameCheck, kAnswer, 0);
  int32_t call = 0;
  // Only one clan call can be out at a time. If another is running the call stays 0, and
  // CallPending sends it later.
  if (ClanReplyState* st = ClanReplies(); st && st->callId == 0) {
    call = SendClanValidateName(EditedName());
    if (call > 0) st->failed = 0;  // an older action's failure is not this check's
  }
  stateblock::SetWord(cs::kNameCheck, kCall, call);
}

void EditorEnter(int32_t* w) {
  std::span<char> text = TextOf(w, kName, kNameBytes);
  // Back from a check that failed or ran out of time the typed name stays, red until it
  // changes; a fresh editor starts from the form's name.
  w[kRed] = stateblock::Word(cs::kNameCheck, kError) != 0 ? 1 : 0;
  // The mark is used up here, so the next time the editor opens it starts from the form again
  // unless a new check fails.
  stateblock::SetWord(cs::kNameCheck, kError, 0);
  if (w[kRed] == 0) {
    const char* target = TargetName();
    tvStr_SafeCopy(text, target ? target : "");
  }
  // Done before counting and showing, so that the length matches the text on screen.
  CutClanText(text, INT32_MAX);
  w[kLength] = tvStr_CountChars(text.data());
  ShowText(kTitle, 2352);
  ShowText(kPlaceholder, 2627);
  stateblock::SetTextColourIfText(kPlaceholder, kPlaceholderColour);
  ShowText(kOkText, 2459);
  ShowText(kBody, 2353);
  tvPlace_SetY(37299, -90.0f);
  tvPlace_SetY(kNameRow, 44.0f);
  tvPlace_SetWidth(kNameBox, 660.0f);
  tvPlace_SetHeight(kNameBox, 90.0f);
  if (tvGui_Object(37326)) tvObj_SetScale(37326, 1.0f, 1.0f, 1.0f);
  // The frame's objects are shared with the later steps, so the editor hides the row for the
  // rejected name and the spinner.
  for (int32_t o : {kNameRow, kSpinner})
    if (tvGui_Object(o)) tvObj_SetScale(o, 0.0f, 0.0f, 0.0f);
  stateblock::SetTextIfText(kFieldText, text.data());
  stateblock::SetTextColourIfText(kFieldText, w[kRed] ? kRedColour : kTextColour);
  stateblock::SetTextIfText(kHelp, "?");
  w[kNext] = w[kClosing] = w[kEditing] = 0;
  StartFrame(w, kPosition, kProgress);
  SetButton(kField, kBtnPressed, 1);  // the entry opens at once
  OpenNameEntry(w);
}

void EditorUpdate(int32_t* w) {
  // On the way to the check its parts shrink along with the frame. A frame that closes for another
  // reason leaves them alone.
  const bool toCheck = w[kNext] == cs::kNameCheck;
  if (StepFrame(w, kPosition, kProgress, kClosing, toCheck ? std::span<const int32_t>(kToCheckParts) : std::span<const int32_t>())) {
    // The next step is read before the words are cleared, and requested only now that the frame is
    // fully closed.
    const int32_t next = w[kNext];
    w[kNext] = w[kClosing] = 0;
    if (next != 0) stateblock::RequestPopup(next);
    return;
  }
  std::span<char> text = TextOf(w, kName, kNameBytes);
  text.back() = 0;
  tvObj_Show(kPlaceholder, w[kEditing] == 0 && text[0] == 0 ? 1.0f : 0.0f);
  SetButton(kOk, kBtnDisabled, w[kNext] != 0 ? 1 : 0);
  SetButton(kCancel, kBtnDisabled, w[kNext] != 0 ? 1 : 0);
  // From here on input counts, so a closing editor stops before it: the name must not change once
  // its check has been sent.
  if (w[kClosing] != 0) return;
  NameEntry(w);
  CutClanText(text, INT32_MAX);  // whole characters within the buffer, whatever was read
  w[kLength] = tvStr_CountChars(text.data());
  const bool allowed = NameAllowed(text.data(), w[kLength]);
  // Tested on every pass with the text just read, so OK opens and blocks as the player types.
  SetButton(kOk, kBtnBlocked, allowed ? 0 : 1);
  if (allowed && std::strcmp(text.data(), tvStr_Text(&tvUser.name)) != 0) w[kRed] = 0;
  stateblock::SetTextIfText(kFieldText, text.data());
  stateblock::SetTextColourIfText(kFieldText, w[kRed] ? kRedColour : kTextColour);
  // Cancel leaves without touching the form: only an accepted check writes the name there.
  if (Clicked(kCancel)) {
    CloseKeyboard(w, kEditing);
    Close();
  } else if (Clicked(kOk) && allowed && w[kNext] == 0) {
    NameOk(w);
  }
}

void RunClanNameEditor(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kEditorWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    EditorEnter(w);
    StepFrame(w, kPosition, kProgress, kClosing);
  } else if (HandlerPhase == kPhaseUpdate) {
    EditorUpdate(w);
  } else if (HandlerPhase == kPhaseExit) {
    // Covers an editor that is left while its entry is still open; after a normal close it does
    // nothing more.
    CloseKeyboard(w, kEditing);
    SetButton(kField, kBtnPressed, 0);
  }
}

// ---- 2049: the check ----

// The check's answer once its call is no longer in flight.
void ShowAcceptedName() {
  char* name = TargetName();
  if (!name) {
    tvLog_Printf("clan name: no form to take the name");
    return;
  }
  // Copied from the editor's state and then cut to the longest allowed name, since the copy is
  // limited only by the buffer.
  tvStr_SafeCopy({name, kNameBytes}, EditedName());
  CutClanText({name, kNameBytes}, SettingInt(kLongestSetting));
  const int32_t shown = InClan() ? kSettingsName : kCreateName;
  stateblock::SetTextIfText(shown, name);
  stateblock::SetTextColourIfText(shown, kTextColour);
  MarkRefresh();
}

void ShowRenameCost() {
  ClanSettingsForm* f = ClanSettingsFormBlock();
  if (!f) return;
  // Compares the form's name, so ShowAcceptedName must have stored the new one first.
  const bool changed = std::strcmp(f->name, tvStr_Text(&tvUserClan.name)) != 0;
  if (changed) f->nameChanged = 1;
  if (!changed) {
    ShowText(kSettingsCost, 2273);
    return;
  }
  const int32_t cost = SettingInt(kGemCostSetting);
  const char* label = tvGameText(2273);
  char line[512];
  tvStr_Format(line, "%s: %i%s", label ? label : "", cost, GemIconMarkup() ? GemIconMarkup() : "");
  stateblock::SetTextIfText(kSettingsCost, line);
  // A price equal to the player's gems still counts as affordable: 500 against 500 takes the fine
  // colour, 501 the dear one. The cast compares in 64 bits.
  CopyColours(kSettingsCost, static_cast<int64_t>(cost) > tvUser.gems ? kCostDearProto : kCostFineProto);
}

void CheckEnter(int32_t* w) {
  ShowText(kTitle, 1691);
  ShowText(kOkText, 1685);
  ShowText(kBody, 90);
  // The error word is cleared for this check; if it gets set again, the editor reads it later to
  // show the name in red.
  w[kAnswer] = w[kCheckNext] = w[kError] = w[kCheckClosing] = 0;
  SetF(w, kWaited, 0.0f);
  SetF(w, kSpin, 0.0f);
  SetF(w, kShake, 0.0f);
  SetF(w, kLimit, kCheckLimit);
  SetF(w, kShakeLimit, 2.0f);
  StartFrame(w, kCheckPosition, kCheckProgress);
  SetButton(kOk, kBtnBlocked, 0);
  // A check opened without a return target falls back to the name editor.
  if (w[kReturn] == 0) w[kReturn] = cs::kNameEditor;
}

// The call is out until the poller has followed it; a check that could not go out (another
// clan action in flight) goes out as soon as none is.
bool CallPending(int32_t* w, ClanReplyState& st) {
  // Nothing sent yet and no other call out: send now and report pending, as no answer can have
  // come in the same pass.
  if (w[kCall] == 0 && st.callId == 0) {
    w[kCall] = SendClanValidateName(EditedName());
    if (w[kCall] > 0) st.failed = 0;
    return true;
  }
  // With own call 7 the check waits while the reply state also holds 7, and is answered once that
  // value changes. With no own call it waits for another action to end.
  return w[kCall] == 0 || st.callId == w[kCall];
}

void CheckAnswer(int32_t* w, ClanReplyState& st) {
  // The answer is taken once; passes during the closing frame must not choose again.
  if (w[kCheckNext] != 0 || w[kCheckClosing] != 0) return;
  if (st.failed) {
    w[kAnswer] = 1;
    w[kCheckNext] = cs::kNameRejected;
    // The failure moves into the check's own word and is cleared in the shared state, so it cannot
    // be taken for the result of a later call. Unlike an answer, it does not wait for the frame to
    // finish opening.
    w[kError] = st.failed;
    st.failed = 0;
    w[kCheckClosing] = 1;
    return;
  }
  if (F(w, kCheckProgress) < 1.0f) return;  // the answer shows once the frame is open
  w[kAnswer] = 1;
  SetF(w, kWaited, 0.0f);
  // A clean name is stored at once but leaves the next step at 0, which CheckClosed turns into the
  // accepted box.
  if (st.nameClean) ShowAcceptedName();
  else w[kCheckNext] = cs::kNameRejected;
  w[kCheckClosing] = 1;
}

// The frame has closed: on to what the answer chose.
void CheckClosed(int32_t* w, const ClanReplyState* st) {
  int32_t next = w[kCheckNext];
  // A step already chosen, such as a rejection or a timeout, is kept. Only an answered check
  // without one is decided here from the reply.
  if (next == 0 && w[kAnswer] != 0 && st) {
    if (!st->nameClean) {
      next = cs::kNameRejected;
    } else {
      // Only a rename has a price to show; a new clan skips this.
      if (InClan()) ShowRenameCost();
      next = cs::kNameAccepted;
    }
  }
  w[kAnswer] = 0;
  w[kCheckClosing] = 0;
  w[kCheckNext] = 0;
  if (next != 0) stateblock::RequestPopup(next);
}

void CheckUpdate(int32_t* w) {
  ClanReplyState* st = ClanReplies();
  // The closing frame comes first, and once it has closed the pass ends, so no click or answer is
  // handled after the next pop-up is requested.
  if (StepFrame(w, kCheckPosition, kCheckProgress, kCheckClosing, kCheckParts)) {
    CheckClosed(w, st);
    return;
  }
  SetButton(kOk, kBtnDisabled, w[kCheckNext] != 0 ? 1 : 0);
  SetButton(kCancel, kBtnDisabled, w[kCheckNext] != 0 && w[kAnswer] != 0 ? 1 : 0);
  // Cancel closes the pop-up directly and chooses no next step. It is ignored while the frame is
  // already closing.
  if (Clicked(kCancel) && w[kCheckClosing] == 0) {
    Close();
    return;
  }
  if (st) {
    if (CallPending(w, *st)) {
      SetF(w, kWaited, F(w, kWaited) + tvTween_ElapsedTime());
      // The wait also covers time spent behind another clan call. When it runs out the check goes
      // back to the editor with the error word set, so the typed name is kept.
      if (F(w, kWaited) > F(w, kLimit) && w[kCheckClosing] == 0) {
        w[kCheckNext] = w[kReturn] != 0 ? w[kReturn] : cs::kNameEditor;
        w[kError] = 1;
        w[kCheckClosing] = 1;
      }
    } else {
      CheckAnswer(w, *st);
    }
  }
  if (w[kError] == 0 && tvGui_Object(kSpinner) && tvObj_IsShown(kSpinner) != 0.0f) {
    const float spin = F(w, kSpin) + tvTween_ElapsedTime();
    // Only the fraction of a turn is kept: 1.2 becomes 0.2, drawn as -72 degrees. The value stays
    // small however long the wait lasts.
    SetF(w, kSpin, spin - static_cast<float>(static_cast<int32_t>(spin)));
    tvObj_SetRotation(kSpinner, 0.0f, 0.0f, -360.0f * F(w, kSpin));
  }
}

void RunClanNameCheck(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCheckWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    CheckEnter(w);
    StepFrame(w, kCheckPosition, kCheckProgress, kCheckClosing, kCheckParts);
  } else if (HandlerPhase == kPhaseUpdate) {
    CheckUpdate(w);
  }
}

// ---- 2048 and 2050: rejected and accepted ----

void RejectedEnter(int32_t* w) {
  ShowText(kTitle, 2352);
  ShowText(kOkText, 1685);
  const ClanReplyState* st = ClanReplies();
  // Without a reply state both count as fine, which gives the general text 90. A name already
  // taken wins over one that is not clean, and 90 also serves a call that failed without either
  // reason.
  const int32_t free = st ? st->nameFree : 1, clean = st ? st->nameClean : 1;
  ShowText(kBody, free == 0 ? 2354 : clean == 1 ? 90 : 2355);
  Scale(kSpinner, 0.0f);
  stateblock::SetTextIfText(kNameBox, MarkProfaneWords(EditedName(), ClanProfanityWords()).c_str());
}

// One body for both result boxes. They differ in their texts, in the extra row that scales with
// the rejected one, and in what OK does.
void RunBox(int32_t id, bool rejected) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBoxWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    if (rejected) {
      RejectedEnter(w);
    } else {
      ShowText(kTitle, 2352);
      ShowText(kOkText, 910);
      ShowText(kBody, 2356);
      Scale(kSpinner, 0.0f);
    }
    w[kBoxNext] = w[kBoxClosing] = 0;
    StartFrame(w, kBoxPosition, kBoxProgress);
    SetButton(kOk, kBtnDisabled, 0);
    SetButton(kCancel, kBtnDisabled, 0);
    SetButton(kOk, kBtnBlocked, 0);
  }
  if (HandlerPhase != kPhaseEnter && HandlerPhase != kPhaseUpdate) return;
  // Also runs on entering, right after StartFrame, so the parts get their starting scale before
  // the first update.
  if (StepFrame(w, kBoxPosition, kBoxProgress, kBoxClosing,
                rejected ? std::span<const int32_t>(kRejectedParts) : std::span<const int32_t>())) {
    const int32_t next = w[kBoxNext];
    w[kBoxNext] = w[kBoxClosing] = 0;
    if (next != 0) stateblock::RequestPopup(next);
    return;
  }
  if (HandlerPhase != kPhaseUpdate || w[kBoxClosing] != 0) return;
  // OK on a rejection shrinks the frame and then opens the editor again. Cancel, and either button
  // of the accepted box, close the pop-up directly.
  if (rejected && Clicked(kOk)) {
    w[kBoxNext] = cs::kNameEditor;
    w[kBoxClosing] = 1;
  } else if (Clicked(kOk) || Clicked(kCancel)) {
    Close();
  }
}
void RunClanNameRejected(int32_t id, const void*) { RunBox(id, true); }
void RunClanNameAccepted(int32_t id, const void*) { RunBox(id, false); }

// ---- 2052: the description editor ----

void OpenDescriptionEntry(int32_t* w) {
  std::span<char> text = TextOf(w, kDescTextWord, kDescBytes);
  text.back() = 0;
  w[kDescEditing] = 1;
  w[kDescKeyboardSeen] = 0;
  ClearTextEntryChanged();
  // The character limit comes from the state, so kDescMax must be set before this is called.
  Plat_OpenTextEntry(text.data(), w[kDescMax], kDescText, TextAlignRight() ? 2 : 0, 0, 16.0f, 56, tvGameText(2628));
}

void DescriptionEnter(int32_t* w) {
  tvObj_Show(kDescRoot, 1.0f);
  ShowText(kDescTitle, 2727);
  std::span<char> text = TextOf(w, kDescTextWord, kDescBytes);
  const char* target = TargetDescription();
  tvStr_SafeCopy(text, target ? target : "");
  // Read first because the cut, the counter and the opening of the entry below all use it.
  w[kDescMax] = SettingInt(kDescriptionSetting);
  CutClanText(text, w[kDescMax]);
  ShowText(kDescPlaceholder, 2628);
  stateblock::SetTextColourIfText(kDescPlaceholder, kPlaceholderColour);
  w[kDescEditing] = 0;
  w[kDescCount] = tvStr_CountChars(text.data());
  ShowCount(kDescCounter, w[kDescCount], w[kDescMax]);
  ShowText(kDescOkText, 2459);
  stateblock::SetTextIfText(kDescText, text.data());
  if (TextAlignRight() && tvGui_Object(kDescText) && tvGui_Object(kDescText)->type == kObjText)
    tvObj_SetTextAlign(kDescText, 2, 0);
  SetButton(kDescField, kBtnPressed, 1);  // the entry opens at once
  OpenDescriptionEntry(w);
}

void DescriptionOk(int32_t* w) {
  CloseKeyboard(w, kDescEditing);
  std::span<char> text = TextOf(w, kDescTextWord, kDescBytes);
  // Cut again so that what is stored and counted keeps to the limit.
  CutClanText(text, w[kDescMax]);
  const int32_t count = tvStr_CountChars(text.data());
  if (InClan()) {
    if (ClanSettingsForm* f = ClanSettingsFormBlock()) {
      const char* current = tvStr_Text(&tvUserClan.description);
      // With no current description, any text is a change and an empty one is not; otherwise the
      // two are compared. An untouched description therefore does not count as changed.
      f->descriptionChanged = current && *current ? std::strcmp(text.data(), current) != 0 : text[0] != 0;
      tvStr_SafeCopy(f->description, text.data());
      f->refresh = 1;
    }
    // The settings screen's text and counter are updated directly, even when the form block does
    // not exist.
    stateblock::SetTextIfText(kSettingsDescription, text.data());
    stateblock::SetTextColourIfText(kSettingsDescription, kTextColour);
    ShowCount(kSettingsCounter, count, w[kDescMax]);
  } else {
    if (NewClanForm* f = NewClanFormBlock()) {
      tvStr_SafeCopy(f->description, text.data());
      f->refresh = 1;
    }
    stateblock::SetTextIfText(kCreateDescription, text.data());
    stateblock::SetTextColourIfText(kCreateDescription, kTextColour);
    ShowCount(kCreateCounter, count, w[kDescMax]);
  }
  Close();
}

void DescriptionUpdate(int32_t* w) {
  std::span<char> text = TextOf(w, kDescTextWord, kDescBytes);
  text.back() = 0;
  // Closing drops the typed text, since only DescriptionOk writes to the form.
  if (Clicked(kDescClose)) {
    CloseKeyboard(w, kDescEditing);
    Close();
    return;
  }
  // Handled before the entry is read in this pass, so OK takes the text as the previous pass left
  // it.
  if (Clicked(kDescOk)) {
    DescriptionOk(w);
    return;
  }
  if (w[kDescEditing] == 0) {
    UpdateTextEntryCaret(kDescText, 0, 0);
    if (Clicked(kDescField)) OpenDescriptionEntry(w);
  } else {
    UpdateTextEntryCaret(kDescText, 0, 1);
    const bool done = Plat_ReadTextEntry(text.data(), text.size()) != 0;
    if (Plat_IsKeyboardVisible()) w[kDescKeyboardSeen] = 1;
    const bool hidden = w[kDescKeyboardSeen] != 0 && Plat_IsKeyboardHidden();
    if (done || hidden || IsTouchOffObject(kDescRoot)) CloseKeyboard(w, kDescEditing);
  }
  // Cut after each read, so the counter below cannot exceed its maximum, whatever the platform
  // delivered.
  CutClanText(text, w[kDescMax]);
  w[kDescCount] = tvStr_CountChars(text.data());
  ShowCount(kDescCounter, w[kDescCount], w[kDescMax]);
  stateblock::SetTextIfText(kDescText, text.data());
  // The hint shows only while nothing is typed and the entry is closed.
  tvObj_Show(kDescPlaceholder, w[kDescEditing] == 0 && text[0] == 0 ? 1.0f : 0.0f);
}

void RunClanDescriptionEditor(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kDescWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) DescriptionEnter(w);
  else if (HandlerPhase == kPhaseUpdate) DescriptionUpdate(w);
  else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kDescRoot, 0.0f);
    // Leaving by any route ends the entry; if OK or close has already done so, this has no effect.
    CloseKeyboard(w, kDescEditing);
    SetButton(kDescField, kBtnPressed, 0);
  }
}

// ---- the panels ----

void NamePanelStep(const PanelRow&, int32_t*, int32_t phase) {
  if (phase == kPhaseEnter) stateblock::SetTextIfText(kHelp, "?");
  if (phase != kPhaseUpdate) return;
  int32_t* e = Editor();
  // While the entry is open a mere press on the help button is enough. Closing the entry below
  // clears the editing word, so a held press does not fire again on the next pass.
  const bool held = e && e[kEditing] != 0 && ButtonWord(kHelp, kBtnPressed) != 0;
  if (Clicked(kHelp) || held) {
    if (e) CloseKeyboard(e, kEditing);
    OpenSupportFaq(kFaqId, "Clans", 1);
  }
}

// The name panel hooks in NamePanelStep for its help button, while the description panel has no
// step of its own and dims layer 0.
constexpr PanelRow kPanels[] = {
    {cs::kNameEditorPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kNameBody}, 0, 0, 0,
     PanelDim::kNone, 0, {{kNameRoot, kButtonBlockWord, kPanelHiddenCovered}}, kNameRoot, kNameRoot, NamePanelStep,
     kPanelWords},
    {cs::kDescriptionPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kDescBody}, 0, 0,
     0, PanelDim::kLayer0, kDescBody, {{kDescRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords},
};
}  // namespace
}  // namespace clannames

void ClanNameEditors_Decls(std::vector<HandlerDecl>& out) {
  using namespace clannames;
  namespace cs = clanscreens;
  if (!tvPanel_BuildDecls("clan name editors", kPanels, out)) tvLog_Printf("clan: name editor panels refused");
  // Each size must cover the word count its handler asks for, since the handlers do nothing when
  // they get no state. The rejected and accepted boxes share RunBox and so the same size.
  out.push_back({cs::kNameEditor, RunClanNameEditor, nullptr, kEditorWords * 4});
  out.push_back({cs::kNameRejected, RunClanNameRejected, nullptr, kBoxWords * 4});
  out.push_back({cs::kNameCheck, RunClanNameCheck, nullptr, kCheckWords * 4});
  out.push_back({cs::kNameAccepted, RunClanNameAccepted, nullptr, kBoxWords * 4});
  out.push_back({cs::kDescriptionEditor, RunClanDescriptionEditor, nullptr, kDescWords * 4});
}
