#pragma once
#include <cstdint>

// The clan chat: one chat client at most, its connection and the chat list the clan
// screens draw.

// Pumps the clan chat client once per network service.
void ServiceClanChat();
// The chat's upkeep once per update (933), and its close when the user may not chat (936).
void UpdateClanChat();
void CloseClanChatIfNotAllowed();
// 0 idle, 2 connected and subscribing, 3 subscribed (ready to publish).
int32_t GetChatClientState();
// Publishes a clan message text on the clan's channel while subscribed; nothing otherwise.
void PublishClanChatText(const char* text);
