#pragma once
#include <cstdint>

// The match HUD's clan chat body (2275), the inner state of the chat container 2274: the
// clan's messages (the chat panel in its match form), a status line, and the typed line's
// field, offered once the server says the user may chat.
namespace hudchat {
constexpr int32_t kHudChat = 2275;
enum Word : int32_t {
  kLayoutRequest = 10,
  kOutsideTapTime = 11,  // float seconds
  kOutsideTap = 12,
  kEntryState = 13,      // 1 waiting, 2 the native field open
  kTyped = 14,           // 256 words: the typed text, 1,024 bytes
  // 270 unused
  kPanelHeight = 271,
  kVisitStart = 272,     // server time; on exit the visit's length
  kKeyboardShown = 273,  // the chat panel reads it
  kKeyboardHeight = 274, // float
  kLastChatState = 275,  // -1 none
  kStatusShown = 276,    // game text id, -1 none
  kStatusWanted = 277,
  kFieldTap = 278,
  kFieldTapTime = 279,   // float seconds
  kNoticePending = 280,
  kActivityTimer = 281,  // float seconds
  kWords = 282,
};
constexpr int32_t kWaiting = 1, kOpen = 2;
constexpr int32_t kRoot = 6467, kRising = 6468, kStatus = 7281, kInputRow = 6476, kField = 6469;
constexpr int32_t kFieldInset = 6472, kFieldText = 6473;
constexpr int32_t kConnecting = 2602, kSubscribing = 2603, kNoChannel = 2604, kNotEligible = 2639;

// What the status line wants for a client state that changed; *again is set when the
// state must be looked at again next update (the eligibility still pending, or the history
// not yet taken in after subscribing).
int32_t StatusFor(int32_t clientState, int32_t entryCount, bool historyTaken, bool pending, bool eligible,
                  int32_t current, bool* again);

void RunHudClanChat(int32_t id, const void* params);
}  // namespace hudchat
