#pragma once
#include "HOST/keyboard.h"

#include <memory>
#include <string>

// The native text entry window: a toolbar docked above the keyboard with the field, a
// hint, a send and a wipe button. One window at most; reopening waits 0.8 s.
class EditWindowViewController : public host::KeyboardObserver, public host::TextField::Delegate {
 public:
  ~EditWindowViewController() override;
  void newActivate(const char* prompt, const char* initText, int maxLength, int alignment, float fontSize,
                   int keyboardType, bool openUp, bool allowEmoji, bool closeOnDown);
  void newDeactivate();
  int readWindow(char* buffer, size_t capacity);
  void setWindowText(const char* text);
  void closeKeyboard();
  void Animate();
  void send();
  void wipe();

  bool shouldChangeCharacters(host::TextField& field, size_t start, size_t length, const std::string& replacement) override;
  bool shouldReturn(host::TextField& field) override;
  void keyboardWillShow(host::Rect endFrame) override;
  void keyboardWillHide(host::Rect endFrame) override;
  void keyboardWillChangeFrame(host::Rect endFrame) override;
  void keyboardDidChangeFrame(host::Rect endFrame) override;

  int newTextFieldMaxLen = 0;
  int minLen = 0;
  std::unique_ptr<host::TextField> newTextField;
  std::unique_ptr<host::TextField> hintTextField;
  std::unique_ptr<host::View> toolbar;
  std::unique_ptr<host::View> whiteView;
  host::Rect sendRect, wipeRect;
  std::unique_ptr<host::View> sendButton, wipeButton;
  std::unique_ptr<host::View> sendImageView, wipeImageView;
  float sendAlpha = 1, wipeAlpha = 1;
  bool keyboardVisible = false;
  int wantSend = 0;
  float currentHeight = 0;
  int useAllowEmoji = 0;
  int useCloseOnDown = 0;
  char useHintText[512] = {};
  int sendAnim = 0, wipeAnim = 0;

 private:
  bool observing_ = false;
  void setButtonAlphas();
};

// The open window, or null.
EditWindowViewController* TextEntry_Window();
// Seconds left of the reopen delay (0 when none).
float TextEntry_ReopenDelay();
// Closes everything and forgets a pending request (tests and the restart).
void TextEntry_Reset();

// What the engine keeps of the entry: its owner object (as a float), its flags, and
// whether the player sent the text.
extern float tvTextEntryOwner;
extern int tvTextEntryFlags;
extern int tvTextEntryResult;
