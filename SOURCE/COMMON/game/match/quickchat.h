#pragma once
#include <cstdint>

struct HandlerDecl;

// Quick chat during a match: the button bar (2350) grows its chat button into the picker
// (2351) whose content (2352) runs the phrase grid 2354 and the icon strip 2356; a choice
// goes into the sender's outgoing slot of the realtime match update (843's words 328/329
// + 99 x player index: message id and send time in game steps), which the match sync passes
// on. Each player's latest message shows for 2 s in a bubble (2380 left, 2381 right). All
// are HUD panels (HudPanelState); game-logic states, phases 1 enter, 2 update, 3 exit.

namespace quickchatid {
constexpr int32_t kBar = 2350, kPicker = 2351, kContent = 2352, kLeftBubble = 2380, kRightBubble = 2381;
// The button bar: its root, the holder whose height the picker keeps clear, the slide and
// the chat button that grows into the picker.
constexpr int32_t kBarRoot = 6156, kBarHolder = 6157, kBarSlide = 6158, kChatButton = 6159;
// The picker: close button, the chat icon that fades, the grow cover, the icon strip's
// frame, the phrase grid's frame.
constexpr int32_t kCloseButton = 6160, kChatIcon = 6166, kGrowCover = 6167, kIconFrame = 6168, kPhraseFrame = 6333;
// Bubbles: root, scaled part, text bubble, text, icon bubble, icon; the right one's are
// the left one's + kBubbleStride.
constexpr int32_t kBubbleRoot = 5584, kBubbleScaled = 5585, kTextBubble = 5586, kBubbleText = 5590,
                  kIconBubble = 5591, kBubbleIcon = 5596;
constexpr int32_t kBubbleStride = 16;
// The states the picker content holds closed while it runs.
constexpr int32_t kHeldPanels[] = {2276, 2277, 2278};
constexpr int32_t kMatchResult = 2215, kInHoleUpdate = 2167;
}  // namespace quickchatid

// Words after the panel layout.
enum QuickChatWord : int32_t {
  kPickerWidthWord = 32,   // of 2351: the grown picker's width (float)
  kBubbleTimerWord = 32,   // of a bubble: seconds left to show (float)
  kBubbleTakenWord = 33,   // the message id last taken from the slot
  kBubbleSentWord = 34,    // the send time that came with it, counted down
  kQuickChatWords = 35,
};

// A message lives this many game steps in its sender's slot.
constexpr int32_t kChatSendSteps = 20;
constexpr float kBubbleSeconds = 2.0f;

void UpdateQuickChatButton(int32_t id, const void* params);  // 2350
void UpdateQuickChatPicker(int32_t id, const void* params);  // 2351
void RunQuickChatContent(int32_t id, const void* params);    // 2352
void UpdateChatBubble(int32_t id, const void* params);       // 2380, 2381
