#pragma once
#include "HOST/view.h"

#include <string>

// Keyboard stand-in: a text field that takes typing through its delegate, the keyboard's
// notifications, and the current input mode. Tests type, press Done and move the keyboard.
namespace host {

class KeyboardObserver {
 public:
  virtual ~KeyboardObserver() = default;
  virtual void keyboardWillShow(Rect endFrame) = 0;
  virtual void keyboardWillHide(Rect endFrame) = 0;
  virtual void keyboardWillChangeFrame(Rect endFrame) = 0;
  virtual void keyboardDidChangeFrame(Rect endFrame) = 0;
  virtual void keyboardDidShow(Rect) {}
  virtual void keyboardDidHide(Rect) {}
};

void Keyboard_AddObserver(KeyboardObserver* observer);
void Keyboard_RemoveObserver(KeyboardObserver* observer);
// The keyboard rises with this height (points) or goes down, telling every observer.
void Keyboard_Show(float height);
void Keyboard_Hide();
bool Keyboard_Up();
// The current input mode's primary language: "emoji", "" for none, else a language.
std::string Keyboard_InputLanguage();
void Keyboard_SetInputLanguage(std::string language);

class TextField : public View {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // start and length in bytes of text.
    virtual bool shouldChangeCharacters(TextField& field, size_t start, size_t length, const std::string& replacement) = 0;
    virtual bool shouldReturn(TextField& field) = 0;
  };

  explicit TextField(Rect frame) : View(frame, "TextField") {}
  ~TextField() override;
  bool TakesTouches() const override { return true; }

  // Typing at the end of the text; true when the delegate let it in.
  bool Type(const std::string& characters);
  // Deletes the last n bytes (a backspace over them).
  bool DeleteBackward(size_t bytes);
  void PressReturn();
  void BecomeFirstResponder();  // the keyboard rises (setting "keyboard.points", 216)
  void ResignFirstResponder();  // the keyboard goes down
  bool IsFirstResponder() const { return firstResponder_; }

  Delegate* delegate = nullptr;
  std::string text;
  std::string placeholder;
  int alignment = 0;
  int keyboardType = 0;
  float alpha = 1;
  int fontPoints = 0;

 private:
  bool firstResponder_ = false;
};

// Composed character sequences (grapheme clusters) of UTF-8 text.
size_t Text_CountGraphemes(const std::string& utf8);

}  // namespace host
