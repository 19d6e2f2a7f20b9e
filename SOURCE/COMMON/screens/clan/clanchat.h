#pragma once

// Pumps the clan chat client once per network service.
void ServiceClanChat();
// The menu root's hold on the clan chat: the connection's upkeep once per update, and its
// close when the user may not chat (least forms until the clan chat comes).
void UpdateClanChat();
void CloseClanChatIfNotAllowed();
