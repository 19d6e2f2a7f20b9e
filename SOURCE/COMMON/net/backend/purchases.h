#pragma once
#include <cstdint>

// Purchase validation (892), coin requests (893) and the social inbox badges (894, 895).

// Follows a User/ValidateTransaction call with the index of its Payments row (-1 none);
// false with a log line when 16 calls wait (the caller then does not send).
bool AddPurchaseValidationCall(int32_t id, int32_t paymentsRow);
void PollPurchaseValidationReply();
// Follows a coin request call of kind 1 GetReceived, 2 AcceptAndReply, 3 Send, 4 GetSent;
// false with a log line when 100 calls wait.
bool AddCoinRequestCall(int32_t id, int32_t kind);
void PollCoinRequestReplies();
int32_t CountWaitingRequests();
void UpdateRequestBadges();

struct HandlerDecl;
const HandlerDecl* Purchase_Decls(int32_t* count);
