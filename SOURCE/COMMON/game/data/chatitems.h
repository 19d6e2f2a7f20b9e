#pragma once
#include <cstdint>

// The quick-chat items a player can send: phrases (game texts) and emote icons (texture
// names). Filled at start-up; the pickers and the chat bubbles read it.

constexpr int32_t kChatItemSlots = 32;  // capacity of each list

struct ChatItemTable {
  int32_t phraseTexts[kChatItemSlots];      // game text ids
  const char* iconPaths[kChatItemSlots];    // texture names; null: none
  int32_t phraseCount, iconCount;           // items offered of each list
  int32_t loaded;                           // 1 once filled
};
extern ChatItemTable tvChatItems;

// Fills tvChatItems: phrases 1-12, the 30 icon names of which the first 20 are offered.
void LoadChatItems();

// The counts bounded to the lists' capacity (a negative count offers nothing).
int32_t ChatItems_PhraseCount();
int32_t ChatItems_IconCount();
// Game text of phrase i, -1 outside the offered phrases.
int32_t ChatItems_PhraseText(int32_t i);
// Texture name of icon i; null outside the offered icons or when the slot is empty.
const char* ChatItems_IconPath(int32_t i);

// What a chat message number shows: 1-12 the phrase's game text, 13-42 icon n - 13 of the
// whole icon list (not only the offered ones). A number is a peer's: any other shows
// nothing (text -1, no icon), with a log line.
struct ChatItemShown {
  int32_t textId;        // -1: not a phrase
  const char* iconPath;  // null: not an icon
};
constexpr int32_t kChatMessageLast = 42;
ChatItemShown ChatItems_Message(int32_t n);
