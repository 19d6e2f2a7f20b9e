/*
 * Builds the quick-chat table from constants and answers lookups on it by list index or by message
 * number. ChatItemsFilled makes the table, both for the initial value of tvChatItems and for each
 * LoadChatItems call. Index lookups are bounded by the counts in the table, while
 * ChatItems_Message goes by the fixed constants and so also reaches icons that are not offered.
 */
#include "game/data/chatitems.h"

#include "engine/log.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int32_t kChatPhrases = 12, kChatIconsOffered = 20;
// The position of a name is part of the message numbering: index 0 is message 13 and index 29 is
// message 42. OpenedMouthSmile stands at 15 and again at 22; removing either would renumber the
// icons after it.
constexpr const char* kChatIconNames[] = {
    "TEX/cache/icons/chat/SunglassesSmile.tga", "TEX/cache/icons/chat/WinkTongue.tga",
    "TEX/cache/icons/chat/Astonished.tga",      "TEX/cache/icons/chat/CryingLaughing.tga",
    "TEX/cache/icons/chat/SeenoEvil.tga",       "TEX/cache/icons/chat/SpeaknoEvil.tga",
    "TEX/cache/icons/chat/Angry.tga",           "TEX/cache/icons/chat/TearsStreaming.tga",
    "TEX/cache/icons/chat/A-okFingers.tga",     "TEX/cache/icons/chat/FingersCrossed.tga",
    "TEX/cache/icons/chat/Applaud.tga",         "TEX/cache/icons/chat/PiloOfPoo.tga",
    "TEX/cache/icons/chat/MoneyMouthEyes.tga",  "TEX/cache/icons/chat/DevilSmile.tga",
    "TEX/cache/icons/chat/BeamingSmile.tga",    "TEX/cache/icons/chat/OpenedMouthSmile.tga",
    "TEX/cache/icons/chat/NerdyNerd.tga",       "TEX/cache/icons/chat/Fearful.tga",
    "TEX/cache/icons/chat/RollingEyes.tga",     "TEX/cache/icons/chat/Drooling.tga",
    "TEX/cache/icons/chat/FistPump.tga",        "TEX/cache/icons/chat/NosePuff.tga",
    "TEX/cache/icons/chat/OpenedMouthSmile.tga", "TEX/cache/icons/chat/OpenMouthed.tga",
    "TEX/cache/icons/chat/Thinking.tga",        "TEX/cache/icons/chat/Screaming.tga",
    "TEX/cache/icons/chat/Sleeping.tga",        "TEX/cache/icons/chat/Crying.tga",
    "TEX/cache/icons/chat/ThumbsUp.tga",        "TEX/cache/icons/chat/Tired.tga",
};
constexpr int32_t kChatIconNameCount = static_cast<int32_t>(std::size(kChatIconNames));
// Keeps the fill loop inside iconPaths, since the 30 names must fit the 32 slots.
static_assert(kChatIconNameCount == 30 && kChatIconNameCount <= kChatItemSlots);
static_assert(kChatPhrases + kChatIconNameCount == kChatMessageLast);

ChatItemTable ChatItemsFilled() {
  ChatItemTable t{};
  for (int32_t i = 0; i < kChatPhrases; ++i) t.phraseTexts[i] = i + 1;
  for (size_t i = 0; i < std::size(kChatIconNames); ++i) t.iconPaths[i] = kChatIconNames[i];
  t.phraseCount = kChatPhrases;
  t.iconCount = kChatIconsOffered;
  t.loaded = 1;
  return t;
}

// The counts sit in a global that other code can write, so they are bounded at each read: -3
// becomes 0 and 40 becomes 32.
int32_t ChatItemsBounded(int32_t count) { return std::clamp(count, 0, kChatItemSlots); }
}  // namespace

ChatItemTable tvChatItems = ChatItemsFilled();

void LoadChatItems() { tvChatItems = ChatItemsFilled(); }

int32_t ChatItems_PhraseCount() { return ChatItemsBounded(tvChatItems.phraseCount); }
int32_t ChatItems_IconCount() { return ChatItemsBounded(tvChatItems.iconCount); }

int32_t ChatItems_PhraseText(int32_t i) {
  return i >= 0 && i < ChatItems_PhraseCount() ? tvChatItems.phraseTexts[i] : -1;
}

const char* ChatItems_IconPath(int32_t i) {
  return i >= 0 && i < ChatItems_IconCount() ? tvChatItems.iconPaths[i] : nullptr;
}

ChatItemShown ChatItems_Message(int32_t n) {
  if (n >= 1 && n <= kChatPhrases) return {tvChatItems.phraseTexts[n - 1], nullptr};
  // Message 13 gives index 0 and message 42 gives index 29. An empty slot falls through to the log
  // line like a number out of range.
  if (n > kChatPhrases && n <= kChatMessageLast && tvChatItems.iconPaths[n - kChatPhrases - 1])
    return {-1, tvChatItems.iconPaths[n - kChatPhrases - 1]};
  tvLog_Printf("chat: message %d is none of ours, nothing shown", n);
  return {-1, nullptr};
}
