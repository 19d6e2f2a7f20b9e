#include "screens/clan/chatpanel.h"

// Least form until the list is drawn: the chat screens run it and nothing shows.
void RunClanChatPanel(int32_t) {}
