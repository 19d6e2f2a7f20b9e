#include "net/clan/clanmessages.h"

// Least forms until the clan messages come.
int32_t PostClanMessage(const char*, int32_t) { return 0; }
void SetClanMessageOtherParty(const char*, const char*, int32_t) {}
int32_t QueuedClanMessageCount() { return 0; }
void FlushQueuedClanMessages() {}
