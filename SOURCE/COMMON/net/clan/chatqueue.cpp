// The queue of received clan chat texts, between the chat listener and the chat list.
#include "net/clan/clanchat.h"

#include "engine/log.h"
#include "engine/utf8.h"

#include <cstring>
#include <deque>

namespace {

// Keeps received texts in arrival order: a push cuts sender and text into a fixed-size record at
// the back, a pop copies the front record out and removes it.
struct ChatRecord {
  char sender[kChatSenderBytes];
  char text[kChatMessageBytes];
};
std::deque<ChatRecord> g_incoming;

}  // namespace

void CopyWholeUtf8(char* dest, size_t capacity, const char* src) {
  // Capacity must be at least 1, since 0 would wrap the subtraction; with 64, at most 63 bytes of
  // src are read.
  const size_t n = tvUtf8_WholePrefix(src, strnlen(src, capacity - 1));
  memcpy(dest, src, n);
  dest[n] = 0;
}

bool PushIncomingChatMessage(const char* sender, const char* text) {
  // A full queue keeps its older texts and loses the new one.
  if (g_incoming.size() >= static_cast<size_t>(kChatQueueMax)) {
    tvLog_Printf("clan chat: %d received texts wait, one dropped", kChatQueueMax);
    return false;
  }
  ChatRecord& r = g_incoming.emplace_back();
  CopyWholeUtf8(r.sender, sizeof r.sender, sender ? sender : "");
  CopyWholeUtf8(r.text, sizeof r.text, text ? text : "");
  return true;
}

int32_t PopIncomingChatMessage(char* sender, char* text) {
  if (g_incoming.empty()) return 0;
  const ChatRecord& r = g_incoming.front();
  memcpy(sender, r.sender, strlen(r.sender) + 1);
  memcpy(text, r.text, strlen(r.text) + 1);
  // Removed only after both copies, because r refers into this record.
  g_incoming.pop_front();
  return 1;
}

int32_t IncomingChatMessageCount() { return static_cast<int32_t>(g_incoming.size()); }

void ClearIncomingChatMessages() { g_incoming.clear(); }
