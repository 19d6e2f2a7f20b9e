#include "net/clan/clanchat.h"

// Least forms until the chat client comes.
void ServiceClanChat() {}
void UpdateClanChat() {}
void CloseClanChatIfNotAllowed() {}
int32_t GetChatClientState() { return 0; }
void PublishClanChatText(const char*) {}
