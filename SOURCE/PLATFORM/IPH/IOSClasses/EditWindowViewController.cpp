/*
 * Runs the single native text entry window. An open request builds the window at once or, if one
 * is up or the reopen delay is running, is stored and replayed by the per-frame update when the
 * delay ends. The game then polls for the text and for a send flag, which send() and the return
 * key set. Keyboard notifications move the toolbar and keep the visibility and height that the
 * engine asks for. The window pointer, the delay and the stored request are shared by the
 * forwarders at the end.
 */
#include "EditWindowViewController.h"
#include "PlatGameDoor.h"

#include "HOST/bundle.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/log.h"
#include "engine/str.h"

#include <cstring>

float tvTextEntryOwner = 0;
int tvTextEntryFlags = 0;
int tvTextEntryResult = 0;

namespace {

constexpr float kReopenDelaySeconds = 0.8f;
constexpr float kStepSeconds = 0.016666f;
constexpr float kDelaySlackSeconds = 1e-4f;

// Holds copies of both strings, because the caller's pointers may be gone when the request is
// replayed many frames later. There is one slot, so a newer request overwrites a waiting one.
struct PendingTextEntry {
  bool pending = false;
  char prompt[256] = {};
  char text[256] = {};
  int maxLength = 0, alignment = 0, keyboardType = 0, flags = 0;
  float fontSize = 0;
};

std::unique_ptr<EditWindowViewController> g_editWindow;
float g_editReopenDelay = 0;
PendingTextEntry g_editPending;

float EditW() { return tvAppState.pointWidth; }
float EditH() { return tvAppState.pointHeight; }
// Toolbar height and button side in whole points: a 568 point high screen gives 28.
int EditS() { return static_cast<int>(EditH() / 20); }

host::View* EditRootView() {
  ViewController* root = Plat_RootViewController();
  return root ? &root->view : nullptr;
}

// Flag 8 allows emoji, 16 brings the keyboard up at once and 32 closes the window when the
// keyboard goes down, so 24 means the first two.
void EditOpenNow(const char* prompt, const char* text, int maxLength, int alignment, float fontSize, int keyboardType,
                 int flags) {
  g_editWindow = std::make_unique<EditWindowViewController>();
  g_editWindow->newActivate(prompt, text, maxLength, alignment, fontSize, keyboardType, (flags & 16) != 0,
                            (flags & 8) != 0, (flags & 32) != 0);
}

// Returns before touching the delay when there is no window, so closing twice does not start a new
// wait.
void EditDropWindow() {
  if (!g_editWindow) return;
  g_editWindow->newDeactivate();
  g_editWindow.reset();
  g_editReopenDelay = kReopenDelaySeconds;
}

}  // namespace

EditWindowViewController* TextEntry_Window() { return g_editWindow.get(); }
float TextEntry_ReopenDelay() { return g_editReopenDelay; }

// Unlike EditDropWindow this also zeroes the delay, so the next open request is served
// immediately.
void TextEntry_Reset() {
  if (g_editWindow) g_editWindow->newDeactivate();
  g_editWindow.reset();
  g_editReopenDelay = 0;
  g_editPending = {};
}

// Covers a window destroyed without newDeactivate; the host would otherwise go on notifying a dead
// object.
EditWindowViewController::~EditWindowViewController() {
  if (observing_) host::Keyboard_RemoveObserver(this);
}

void EditWindowViewController::newActivate(const char* prompt, const char* initText, int maxLength, int alignment,
                                           float fontSize, int keyboardType, bool openUp, bool allowEmoji,
                                           bool closeOnDown) {
  tvStr_SafeCopy(useHintText, prompt ? prompt : "");
  useAllowEmoji = allowEmoji;
  useCloseOnDown = closeOnDown;
  host::Keyboard_AddObserver(this);
  observing_ = true;
  float W = EditW(), H = EditH();
  int s = EditS();
  // The field is inset by r and leaves room for two square buttons: for 320 x 568 points s is 28,
  // r is 11 and the field is 320 - 56 - 22 = 242 wide.
  int r = static_cast<int>(s * 0.4f);
  host::Rect fieldFrame{float(r), 0, W - 2 * s - 2 * r, float(s)};
  newTextField = std::make_unique<host::TextField>(fieldFrame);
  newTextField->delegate = this;
  // Alignments other than 0 and 2 become 1, and keyboard types other than 1 and 2 become 0, so the
  // host field gets no value outside these sets.
  newTextField->alignment = alignment == 0 ? 0 : alignment == 2 ? 2 : 1;
  newTextField->keyboardType = keyboardType == 1 ? 1 : keyboardType == 2 ? 2 : 0;
  hintTextField = std::make_unique<host::TextField>(fieldFrame);
  toolbar = std::make_unique<host::View>(host::Rect{0, H - s, W, float(s)}, "EditToolbar");
  whiteView = std::make_unique<host::View>(host::Rect{0, 0, float(int(W - s)), float(s)}, "EditWhite");
  sendRect = wipeRect = {0, 0, float(s), float(s)};
  if (host::Bundle_ResourcePath("tickKeyboard", "png").empty())
    tvLog_Printf("KEYBOARD SEND BUTTON file tickKeyboard.png missing from resources");
  if (host::Bundle_ResourcePath("cross", "png").empty())
    tvLog_Printf("KEYBOARD WIPE BUTTON file cross.png missing from resources");
  sendImageView = std::make_unique<host::View>(sendRect, "tickKeyboard.png");
  wipeImageView = std::make_unique<host::View>(wipeRect, "cross.png");
  sendButton = std::make_unique<host::View>(host::Rect{float(int(W - s)), 0, W, float(s)}, "EditSend");
  wipeButton = std::make_unique<host::View>(host::Rect{float(int(W - 2 * s)), 0, W, float(s)}, "EditWipe");
  sendButton->AddSubview(sendImageView.get());
  wipeButton->AddSubview(wipeImageView.get());
  toolbar->AddSubview(whiteView.get());
  toolbar->AddSubview(sendButton.get());
  whiteView->AddSubview(wipeButton.get());
  // The hint shares the field's frame and is added before it. Its alpha, 0.2 for an empty field
  // and 0 otherwise, decides whether it shows through.
  toolbar->AddSubview(hintTextField.get());
  toolbar->AddSubview(newTextField.get());
  if (host::View* root = EditRootView()) root->AddSubview(toolbar.get());
  // Scales the font with the screen: up to 480 points k is 12, and at 568 it is 19, so a size of
  // 24 becomes 24 * 19 / 16 = 28 in integer arithmetic.
  int k = H <= 480 ? 12 : static_cast<int>(H / 80 + 12);
  newTextField->fontPoints = hintTextField->fontPoints = static_cast<int>(fontSize) * k / 16;
  newTextFieldMaxLen = maxLength;
  keyboardVisible = false;
  wantSend = 0;
  hintTextField->text = useHintText;
  newTextField->text = initText ? initText : "";
  sendAlpha = 1;
  wipeAlpha = newTextField->text.empty() ? 0.2f : 1.f;
  hintTextField->alpha = newTextField->text.empty() ? 0.2f : 0.f;
  // Stays last, so that a keyboard notification it sets off finds the toolbar built and is not
  // undone by the keyboardVisible reset above.
  if (openUp) newTextField->BecomeFirstResponder();
}

void EditWindowViewController::newDeactivate() {
  // The observer goes first: giving up the focus below could otherwise reach
  // keyboardDidChangeFrame and drop the window in the middle of its own teardown.
  if (observing_) host::Keyboard_RemoveObserver(this);
  observing_ = false;
  if (newTextField) newTextField->ResignFirstResponder();
  if (toolbar) toolbar->RemoveFromSuperview();
  newTextField.reset();
  hintTextField.reset();
  currentHeight = 0;
  keyboardVisible = false;
}

bool EditWindowViewController::shouldChangeCharacters(host::TextField& field, size_t start, size_t length,
                                                      const std::string& replacement) {
  const std::string& text = field.text;
  // Clamping comes first because substr throws when the start lies past the end of the text.
  start = std::min(start, text.size());
  length = std::min(length, text.size() - start);
  // Counts the text as it would be after the edit: replacing 3 characters at 1 in "hello" with
  // "ab" gives 1 + 1 + 2 = 4.
  size_t count = host::Text_CountGraphemes(text.substr(0, start)) +
                 host::Text_CountGraphemes(text.substr(start + length)) + host::Text_CountGraphemes(replacement);
  // Judges by the active keyboard, not by the characters typed: while it reports "emoji" or no
  // language, every change is refused, deletions included.
  if (field.IsFirstResponder() && !useAllowEmoji) {
    std::string language = host::Keyboard_InputLanguage();
    if (language.empty() || language == "emoji") return false;
  }
  // An empty replacement passes even over the limit, so text that is too long can still be
  // shortened. A negative limit counts as 0.
  if (count > static_cast<size_t>(std::max(newTextFieldMaxLen, 0)) && !replacement.empty()) return false;
  return true;
}

bool EditWindowViewController::shouldReturn(host::TextField& field) {
  // The minimum is compared in bytes, while the maximum above counts graphemes.
  if (static_cast<int>(field.text.size()) >= minLen) wantSend = 1;
  return true;
}

// Only raises the flag; the text leaves through the next readWindow. The button animation plays
// even when the text is too short to send.
void EditWindowViewController::send() {
  if (newTextField && static_cast<int>(newTextField->text.size()) >= minLen) wantSend = 1;
  sendAnim = 6;
}

void EditWindowViewController::wipe() {
  if (newTextField) newTextField->text.clear();
  wipeAnim = 6;
}

void EditWindowViewController::setButtonAlphas() {
  bool empty = !newTextField || newTextField->text.empty();
  sendAlpha = newTextField && static_cast<int>(newTextField->text.size()) < minLen ? 0.2f : 1.f;
  wipeAlpha = empty ? 0.2f : 1.f;
}

// Hands out the text and the send flag together. The copy is made before a send clears the field,
// so the call that returns 1 also delivers the sent text, and the flag is reported once.
int EditWindowViewController::readWindow(char* buffer, size_t capacity) {
  if (!newTextField) return 0;
  if (buffer && capacity) tvStr_SafeCopy(std::span<char>(buffer, capacity), newTextField->text.c_str());
  // Worked out before a send clears the text, so the hint comes back on the following call.
  hintTextField->alpha = newTextField->text.empty() ? 0.2f : 0.f;
  int result = wantSend;
  wantSend = 0;
  if (result) newTextField->text.clear();
  setButtonAlphas();
  return result;
}

void EditWindowViewController::setWindowText(const char* text) {
  // Assigns the field directly, so the length limit of shouldChangeCharacters is not applied here.
  if (newTextField) newTextField->text = text ? text : "";
}

void EditWindowViewController::closeKeyboard() {
  if (newTextField) newTextField->ResignFirstResponder();
}

// Each press insets the picture by 6, 5, 4, 3, 2 and 1 points over six calls: with s = 28 it
// starts 16 points wide and grows to 26.
void EditWindowViewController::Animate() {
  int s = EditS();
  if (sendAnim > 0) {
    float b = float(sendAnim--);
    sendImageView->SetFrame({b, b, s - 2 * b, s - 2 * b});
  }
  if (wipeAnim > 0) {
    float b = float(wipeAnim--);
    wipeImageView->SetFrame({b, b, s - 2 * b, s - 2 * b});
  }
}

void EditWindowViewController::keyboardWillShow(host::Rect endFrame) {
  // Takes the shorter side as the height, so a frame with swapped sides gives the same result. For
  // a 320 x 216 keyboard on 568 points the toolbar moves to 568 - 216 - 28 = 324.
  float a = std::min(endFrame.width, endFrame.height);
  int s = EditS();
  toolbar->SetFrame({0, EditH() - int(a) - s, EditW(), float(s)});
  // Converts points to engine pixels: 216 of 568 points on 1136 pixels is 432. The toolbar is left
  // out here and added by Plat_GetKeyboardHeight.
  currentHeight = EditH() > 0 ? a * tvAppState.pixelHeight / EditH() : 0;
}

void EditWindowViewController::keyboardWillHide(host::Rect) {
  int s = EditS();
  toolbar->SetFrame({0, EditH() - s, EditW(), float(s)});
  currentHeight = 0;
}

namespace {
// A frame that starts exactly at the bottom edge counts as off screen; that is how a hidden
// keyboard is recognised.
bool EditOverlapsScreen(host::Rect frame) {
  return frame.width > 0 && frame.height > 0 && frame.y < EditH() && frame.y + frame.height > 0;
}
}  // namespace

void EditWindowViewController::keyboardWillChangeFrame(host::Rect endFrame) {
  if (EditOverlapsScreen(endFrame)) {
    keyboardVisible = true;
    sendAlpha = wipeAlpha = 0.2f;
  } else {
    keyboardVisible = false;
    setButtonAlphas();
    if (hintTextField) hintTextField->alpha = newTextField && !newTextField->text.empty() ? 0.f : 0.2f;
  }
}

void EditWindowViewController::keyboardDidChangeFrame(host::Rect endFrame) {
  // Dropping the window deletes this object: nothing may follow the call.
  if (!EditOverlapsScreen(endFrame) && useCloseOnDown && g_editWindow.get() == this) EditDropWindow();
}

// ---- Forwarders ----

void Plat_OpenTextEntry(const char* defaultText, int maxLength, int objectId, int alignment, int keyboardType,
                        float fontSize, int flags, const char* prompt) {
  // A float holds whole numbers exactly only up to 16777216, so larger ids would be rounded.
  tvTextEntryOwner = static_cast<float>(objectId);
  tvTextEntryResult = 0;
  const char* text = defaultText ? defaultText : "";
  const auto objectText = Plat_GameDoor().objectText;
  // The object's own text takes the place of the default; a null answer keeps the default.
  if (objectId != 0 && objectText) {
    if (const char* own = objectText(objectId)) text = own;
  }
  tvTextEntryFlags = flags;
  // An open window is dropped, which starts the delay, and the request falls through to be stored.
  // The same happens without a window while the delay still runs.
  if (g_editWindow) {
    EditDropWindow();
  } else if (g_editReopenDelay == 0) {
    EditOpenNow(prompt, text, maxLength, alignment, fontSize, keyboardType, flags);
    return;
  }
  g_editPending.pending = true;
  tvStr_SafeCopy(g_editPending.prompt, prompt ? prompt : "");
  tvStr_SafeCopy(g_editPending.text, text);
  g_editPending.maxLength = maxLength;
  g_editPending.alignment = alignment;
  g_editPending.keyboardType = keyboardType;
  g_editPending.fontSize = fontSize;
  g_editPending.flags = flags;
}

void Plat_CloseTextEntry() {
  EditDropWindow();
  // Also cancels a request that is still waiting, which would otherwise open a window after the
  // close.
  g_editPending.pending = false;
}

void Plat_UpdateTextEntry(int steps) {
  if (g_editReopenDelay > 0) {
    // Time is counted in engine steps, not by the clock: a frame of 2 steps takes about 0.033 s
    // off.
    g_editReopenDelay -= static_cast<float>(steps) * kStepSeconds;
    // 48 steps of 0.016666 s leave 32 us of the 0.8 s: that rounding is no frame to wait.
    if (g_editReopenDelay < kDelaySlackSeconds) {
      // Must become exactly 0, since Plat_OpenTextEntry compares for equality before it opens at
      // once.
      g_editReopenDelay = 0;
      if (g_editPending.pending) {
        g_editPending.pending = false;
        EditOpenNow(g_editPending.prompt, g_editPending.text, g_editPending.maxLength, g_editPending.alignment,
                    g_editPending.fontSize, g_editPending.keyboardType, g_editPending.flags);
      }
    }
  }
  if (g_editWindow) g_editWindow->Animate();
}

void Plat_PollTextEntry() { Plat_UpdateTextEntry(tvFrame.stepCount); }

void Plat_CloseKeyboard() {
  if (g_editWindow) g_editWindow->closeKeyboard();
}

int Plat_ReadTextEntry(char* buffer, size_t capacity) {
  if (!g_editWindow) return 0;
  int result = g_editWindow->readWindow(buffer, capacity);
  const auto strip = Plat_GameDoor().stripUndrawable;
  // Cleans the caller's copy with the flags of the latest open request; the field itself is
  // unchanged. The callback gets no capacity, so it must not lengthen the text.
  if (buffer && capacity && strip) strip(buffer, static_cast<uint32_t>(tvTextEntryFlags));
  return result;
}

void Plat_SetTextEntryText(const char* text) {
  if (g_editWindow) g_editWindow->setWindowText(text);
}

// Without a window both functions return 0, so one is not the negation of the other.
int Plat_IsKeyboardHidden() { return g_editWindow && !g_editWindow->keyboardVisible ? 1 : 0; }
int Plat_IsKeyboardVisible() { return g_editWindow && g_editWindow->keyboardVisible ? 1 : 0; }

// The window's keyboard and toolbar in engine pixels; without a window the host's
// setting stands for a keyboard the game did not open.
float Plat_GetKeyboardHeight() {
  // The toolbar share is added even when the keyboard is down: on 1136 pixels the result is 56
  // then, and 488 with a keyboard of 432.
  if (g_editWindow)
    return g_editWindow->currentHeight + static_cast<float>(static_cast<int>(tvAppState.pixelHeight / 20));
  return static_cast<float>(host::Settings_GetFloat("keyboard.height", 0.0));
}
