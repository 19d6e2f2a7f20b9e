#pragma once
#include <cstdint>

// Clan messages: the JSON texts the game writes into the clan's chat channel.

// Builds the clan message of a kind around text (escaped; the caller's text is not
// changed) and publishes it, or queues it while the chat is not ready. 1 when it went out
// at once, 0 when queued or dropped, -1 when the queue was full.
int32_t PostClanMessage(const char* text, int32_t kind);
// The other party of the next member message (kinds 1-3, 6, 9): copied, not kept.
void SetClanMessageOtherParty(const char* userId, const char* name, int32_t outcome);
// The messages waiting for the chat, and their flush (each published in order, the queue
// emptied) once the chat is subscribed.
int32_t QueuedClanMessageCount();
void FlushQueuedClanMessages();
