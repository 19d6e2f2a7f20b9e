#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"

// The message states 1783-1798 of the pop-up layer: each fills the shared message box
// (33576-33603) when it enters, reads its buttons and hides it when it leaves, as one
// row of a table says. The connection-error states 1800/1801 fill the connection-error
// panel (33631-33650), the match-ended states 1803-1807 the match-ended panel
// (33651-33670); 1799 and 1802 are those two panels' open and close transitions.
namespace messagebox {
constexpr int32_t kFirstState = 1783, kLastState = 1798;
constexpr int32_t kRoot = 33576, kAnchor = 33579, kPanel = 33580, kTitle = 33586, kMessage = 33588,
                  kMainButton = 33590, kCaption = 33595, kSecondGroup = 33596, kSecondButton = 33597;
constexpr int32_t kErrorCodeWord = 10;  // of 1789 and 1794: the code its opener left
constexpr int32_t kOwnTextWord = 10;    // of 1796: a DynString (words 10, 11), the message
constexpr int32_t kOwnTitleWord = 12;   // of 1796: the title's game text
constexpr int32_t kShownWord = 11;      // of 1793: the seconds shown last
constexpr int32_t kStateWords = 13;

// What the main button does.
enum class MessageAction : uint8_t {
  kClose,           // lowers the pop-up layer by one
  kLeaveToHome,     // leaves the room, then the match for the home screen (a rejoined match restarts)
  kBackToHome,      // switches 1112 to the home screen 1118 and clears the pop-up request
};
using MessageHook = void (*)(int32_t* w);
struct MessageRow {
  int32_t state;
  int32_t title;     // game text; 0 leaves the title as it is
  int32_t message;   // game text; 0 leaves the message as it is (its opener wrote it)
  bool second;       // the close-style second button shown (and read)
  MessageAction action;
  float panelHeight; // 0: the transition's
  MessageHook enter = nullptr;   // after the row's texts
  MessageHook update = nullptr;  // every update, before the buttons
};
std::span<const MessageRow> MessageRows();

// 1789's message for an error code: the game text of a known code, else text 719 and the
// code through the checked formatter. Returns the text entry used.
int32_t MessageBox_ErrorText(int32_t code, std::span<char> out);

// ---- The connection-error panel (1800, 1801) ----
constexpr int32_t kConnectionRoot = 33631, kConnectionScaled = 33632, kConnectionHidden = 33637,
                  kConnectionPlaced = 33638, kConnectionTitle = 33639, kConnectionBody = 33640,
                  kConnectionNumber = 33641, kConnectionButton = 33643, kConnectionCaption = 33650;
constexpr int32_t kFailureKindWord = 10;  // of 1800: the kind UpdateMatchNetwork recorded
constexpr int32_t kConnectionFailedId = 1800, kConnectionLostId = 1801, kConnectionPanelId = 1799;
// "(Error #122)" to "(Error #128)": the number a failure kind shows (1801 always #128).
const char* ConnectionErrorNumber(int32_t state, int32_t kind);

// ---- The match-ended panel (1803-1807) ----
constexpr int32_t kEndedRoot = 33651, kEndedScaled = 33652, kEndedBodyBox = 33653, kEndedBodyFrame = 33654,
                  kEndedTitle = 33659, kEndedLine1 = 33660, kEndedLine2 = 33661, kEndedLine3 = 33662,
                  kEndedLine4 = 33663, kEndedButtonRow = 33664, kEndedButton = 33665, kEndedCaption = 33670;
constexpr int32_t kFirstEndedState = 1803, kLastEndedState = 1807, kEndedPanelId = 1802;
}  // namespace messagebox

// ---- The match connection pop-ups (1898, 1900 over body panel 1897; 1902 over 1901) ----
namespace matchconn {
constexpr int32_t kReconnect = 1898, kWait = 1900, kColdReconnect = 1902, kBodyPanel = 1897, kColdPanel = 1901;
constexpr int32_t kRoot = 37851, kFrame = 37852, kBody = 37853, kTitle = 37859, kMessage = 37860, kFailureText = 37861,
                  kSpinner = 37862, kFailureButton = 37864, kCaption = 37870;
constexpr int32_t kColdRoot = 37844, kColdTitle = 37849, kColdMessage = 37850;
constexpr int32_t kAttemptsWord = 10, kTimerWord = 11;  // of 1898 and 1902 (the timer a float, seconds)
constexpr int32_t kColdStartWord = 12;  // of 1898 and 1902: the resume flag as it stood on enter
constexpr int32_t kStateWords = 13;
constexpr int32_t kSpinnerWord = 44;   // of 1897: the spinner's frame count
constexpr int32_t kRetries = 14;
constexpr float kRetryDelay = 2.0f, kGivenUp = 999999.0f;
// The match-network status code these pop-ups read (the matchmaking phase): 0 no news,
// 56 reconnecting, 57 restored, 10 failed; a value that is not finite reads 0.
int32_t StatusCode();
}  // namespace matchconn
void MatchConnection_Decls(std::vector<HandlerDecl>& out);

// Appends the message states' declarations, the connection-error and match-ended states'
// and their panels' transitions.
void MessageBox_Decls(std::vector<HandlerDecl>& out);
