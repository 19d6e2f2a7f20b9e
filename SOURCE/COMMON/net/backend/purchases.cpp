// Purchase validation, coin requests and inbox badges.
#include "net/backend/purchases.h"

#include "engine/handler.h"

bool AddPurchaseValidationCall(int32_t, int32_t) { return false; }
void PollPurchaseValidationReply() {}
bool AddCoinRequestCall(int32_t, int32_t) { return false; }
void PollCoinRequestReplies() {}
int32_t CountWaitingRequests() { return 0; }
void UpdateRequestBadges() {}

const HandlerDecl* Purchase_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
