// Native alerts from game texts.
#include "PlatGameDoor.h"
#include "TovrinAppDelegate.h"

#include "engine/plat.h"
#include "engine/str.h"

#include <array>

void Plat_ShowAlert(const char* title, const char* message, const char* button1, const char* button2) {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate) return;
  std::array<char, 512> titleText{}, first{}, second{};
  std::array<char, 4100> messageText{};
  // Without the text system the texts show as they came.
  auto unescape = Plat_GameDoor().unescapeText;
  auto put = [unescape](std::span<char> dest, const char* src) {
    if (unescape)
      unescape(dest, src);
    else
      tvStr_SafeCopy(dest, src);
  };
  put(titleText, title ? title : "");
  put(messageText, message ? message : "");
  put(first, button1 ? button1 : "");
  if (button2) put(second, button2);
  // An alert button needs a title: a blank one stands in.
  const char* firstButton = first[0] ? first.data() : " ";
  const char* secondButton = second[0] ? second.data() : nullptr;
  delegate->createUIAlert(messageText.data(), titleText.data(), firstButton, secondButton, nullptr);
}
