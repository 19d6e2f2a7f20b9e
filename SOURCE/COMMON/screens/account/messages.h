#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"

// The message states 1783-1798 of the pop-up layer: each fills the shared message box
// (33576-33603) when it enters, reads its buttons and hides it when it leaves, as one
// row of a table says.
namespace messagebox {
constexpr int32_t kFirstState = 1783, kLastState = 1798;
constexpr int32_t kRoot = 33576, kAnchor = 33579, kPanel = 33580, kTitle = 33586, kMessage = 33588,
                  kMainButton = 33590, kCaption = 33595, kSecondGroup = 33596, kSecondButton = 33597;
constexpr int32_t kErrorCodeWord = 10;  // of 1789: the code its opener left
constexpr int32_t kStateWords = 11;

// What the main button does.
enum class MessageAction : uint8_t {
  kClose,           // lowers the pop-up layer by one
  kLeaveMatch,      // switches the match container 2132 to 2251
  kBackToHome,      // switches 1112 to the home screen 1118
};
struct MessageRow {
  int32_t state;
  int32_t title;     // game text; 0 leaves the title as it is
  int32_t message;   // game text; 0 leaves the message as it is (its opener wrote it)
  bool second;       // the close-style second button shown (and read)
  MessageAction action;
  float panelHeight; // 0: the transition's
};
std::span<const MessageRow> MessageRows();

// 1789's message for an error code: the game text of a known code, else text 719 and the
// code through the checked formatter. Returns the text entry used.
int32_t MessageBox_ErrorText(int32_t code, std::span<char> out);
}  // namespace messagebox

// Appends the message states' declarations.
void MessageBox_Decls(std::vector<HandlerDecl>& out);
