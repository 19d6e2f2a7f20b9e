/*
 * Simulates the on-screen keyboard, its observers and the text fields that bring it up, and counts
 * user-visible characters with ICU. A field becoming first responder shows the keyboard and one
 * resigning hides it; both changes are recorded and then announced to the observers. The state is
 * plain globals without a lock, so calls must not overlap between threads.
 */
#include "HOST/keyboard.h"

#include "HOST/recorder.h"
#include "HOST/screen.h"
#include "HOST/settings.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {
// Not owned: an observer has to be removed before it is destroyed.
std::vector<KeyboardObserver*> g_keyboardObservers;
bool g_keyboardUp = false;
std::string g_inputLanguage = "en-US";
TextField* g_firstResponder = nullptr;

// Docked at the bottom edge: on a screen 667 high, a height of 216 gives y = 451.
Rect KeyboardFrame(float height) {
  Rect screen = Screen_Bounds();
  return {0, screen.height - height, screen.width, height};
}

// Walks a copy so that callbacks may add or remove observers. The live list is checked before each
// call, so one removed meanwhile is skipped, and one added waits for the next pass.
template <typename Fn>
void TellKeyboardObservers(Fn fn) {
  for (KeyboardObserver* o : std::vector<KeyboardObserver*>(g_keyboardObservers))
    if (std::find(g_keyboardObservers.begin(), g_keyboardObservers.end(), o) != g_keyboardObservers.end()) fn(o);
}
}  // namespace

void Keyboard_AddObserver(KeyboardObserver* observer) { g_keyboardObservers.push_back(observer); }
void Keyboard_RemoveObserver(KeyboardObserver* observer) { std::erase(g_keyboardObservers, observer); }

void Keyboard_Show(float height) {
  Rect frame = KeyboardFrame(height);
  g_keyboardUp = true;
  Record("Keyboard.show()");
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardWillChangeFrame(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardWillShow(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardDidChangeFrame(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardDidShow(frame); });
}

void Keyboard_Hide() {
  // Hiding twice announces nothing the second time, whereas Keyboard_Show announces every call,
  // such as when focus moves between fields.
  if (!g_keyboardUp) return;
  Rect screen = Screen_Bounds();
  Rect frame{0, screen.height, screen.width, 0};
  g_keyboardUp = false;
  Record("Keyboard.hide()");
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardWillChangeFrame(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardWillHide(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardDidChangeFrame(frame); });
  TellKeyboardObservers([&](KeyboardObserver* o) { o->keyboardDidHide(frame); });
}

bool Keyboard_Up() { return g_keyboardUp; }
std::string Keyboard_InputLanguage() { return g_inputLanguage; }
void Keyboard_SetInputLanguage(std::string language) { g_inputLanguage = std::move(language); }

TextField::~TextField() {
  // Otherwise the next BecomeFirstResponder would write to a destroyed field.
  if (g_firstResponder == this) g_firstResponder = nullptr;
}

bool TextField::Type(const std::string& characters) {
  // The delegate is asked while text is still unchanged; the range is an empty one at the end, so
  // this is an insertion.
  if (delegate && !delegate->shouldChangeCharacters(*this, text.size(), 0, characters)) return false;
  text += characters;
  return true;
}

bool TextField::DeleteBackward(size_t bytes) {
  // Clamped so that start cannot wrap: deleting 8 from a text of 5 bytes gives bytes = 5 and start
  // = 0. The count is in bytes, so a multi-byte UTF-8 character needs its full length.
  bytes = std::min(bytes, text.size());
  size_t start = text.size() - bytes;
  if (delegate && !delegate->shouldChangeCharacters(*this, start, bytes, "")) return false;
  text.erase(start);
  return true;
}

void TextField::PressReturn() {
  if (delegate) delegate->shouldReturn(*this);
}

void TextField::BecomeFirstResponder() {
  if (firstResponder_) return;
  // The previous field just loses its flag; the keyboard is not hidden in between.
  if (g_firstResponder && g_firstResponder != this) g_firstResponder->firstResponder_ = false;
  g_firstResponder = this;
  firstResponder_ = true;
  Keyboard_Show(static_cast<float>(Settings_GetFloat("keyboard.points", 216)));
}

void TextField::ResignFirstResponder() {
  if (!firstResponder_) return;
  // State changes come before Keyboard_Hide, so observers already see the field as resigned.
  firstResponder_ = false;
  if (g_firstResponder == this) g_firstResponder = nullptr;
  Keyboard_Hide();
}

size_t Text_CountGraphemes(const std::string& utf8) {
  if (utf8.empty()) return 0;
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  // Measures first: units receives the needed length, and the overflow status this leaves must be
  // reset, or ICU would skip the second call.
  u_strFromUTF8WithSub(nullptr, 0, &units, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  status = U_ZERO_ERROR;
  std::vector<UChar> text(static_cast<size_t>(units) + 1);
  u_strFromUTF8WithSub(text.data(), units + 1, &units, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD,
                       nullptr, &status);
  // Where ICU fails, the byte count stands in for the character count.
  if (U_FAILURE(status)) return utf8.size();
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", text.data(), units, &status);
  if (U_FAILURE(status)) return utf8.size();
  size_t count = 0;
  // ubrk_first gives the start boundary, which is not counted; each further boundary ends one
  // character, so "e" plus a combining accent counts as 1.
  for (int32_t p = ubrk_first(it); (p = ubrk_next(it)) != UBRK_DONE;) count++;
  ubrk_close(it);
  return count;
}

}  // namespace host
