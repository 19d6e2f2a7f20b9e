#pragma once
#include <cstdint>

// The clan chat's message list (1681): mode 0 in the chat screen (1680), mode 1 in the
// match HUD's chat (2275), each over its own objects. Reads the handler phase itself.
void RunClanChatPanel(int32_t mode);
