#pragma once
#include <cstdint>

// The clan chat screen (1680): the chat panel's list, a status line and the typed line's
// field, raised above the keyboard. Words 10-13 and 23 are the ones other states write;
// the typed text lies past 23 (the members screen clears 23 whenever it shows).
namespace chatscreen {
enum Word : int32_t {
  kVisitStart = 10,      // server time of this entry; on exit the visit's length
  kShownChatState = 11,  // the client state the status line shows, -1 none
  kSentMark = 12,        // raised by a sent kind-0 message, cleared on entry
  kEntryState = 13,      // 0 closed, 1 to be opened, 2 open, 3 held while a pop-up is open
  kTyped = 24,           // 256 words: the typed text, 1,024 bytes
  kTypedChars = 280,
  kDragging = 281,
  kDragTime = 282,       // float seconds
  kKeyboardShown = 283,  // the keyboard is up (the chat panel reads it)
  kPanelY = 284,         // float: where the panel stands
  kWords = 285,
};
enum EntryState : int32_t { kClosed = 0, kToOpen = 1, kOpen = 2, kHeld = 3 };

constexpr int32_t kPanel = 23279, kList = 23396, kListView = 23396, kListShown = 23399, kStatus = 24206, kTabButton = 23332;
constexpr int32_t kScreenRoot = 23379, kBackButton = 23330;
constexpr int32_t kHiddenWhileTyping[] = {27597, 22669, 22678, 22687};
constexpr float kPanelRest = 90.0f, kPanelLowest = -550.0f, kListHeight = 1230.0f;

// Where the panel heads for a keyboard of height k, and the list's height then.
struct Layout {
  float target, listHeight;
};
Layout LayoutFor(float keyboardHeight);

void RunClanChatScreen(int32_t id, const void* params);
}  // namespace chatscreen
