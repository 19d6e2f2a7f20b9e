#pragma once
#include <cstdint>
#include <string>

// What the gift hub calls of the gifting screen's operations, the rewards section and the
// support inbox until those land beside it; their least forms are in gifthub_pending.cpp.
// Accepts every waiting request and social reward; the number of calls sent.
int32_t AcceptAllCoinRequests();
// Sends coins to the friends in groups of 15; the number of Send calls.
int32_t SendCoinsToFriends(const int32_t* friendIndexes, int32_t count);
// Anything waiting in the rewards section.
bool RewardsWaiting();
// A support message's body as a row shows it: cut after its 55th character with " ...".
std::string SupportInboxPreview(const char* body);
