// Native alerts from game texts.
#include "TovrinAppDelegate.h"

#include "engine/plat.h"
#include "gui/text.h"

#include <array>

void Plat_ShowAlert(const char* title, const char* message, const char* button1, const char* button2) {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate) return;
  std::array<char, 512> titleText{}, first{}, second{};
  std::array<char, 4100> messageText{};
  (void)tvText_Unescape(titleText, title ? title : "");
  (void)tvText_Unescape(messageText, message ? message : "");
  (void)tvText_Unescape(first, button1 ? button1 : "");
  if (button2) (void)tvText_Unescape(second, button2);
  // An alert button needs a title: a blank one stands in.
  const char* firstButton = first[0] ? first.data() : " ";
  const char* secondButton = second[0] ? second.data() : nullptr;
  delegate->createUIAlert(messageText.data(), titleText.data(), firstButton, secondButton, nullptr);
}
