// Wallet refresh and reward replies.
#include "net/backend/wallet.h"

#include "engine/handler.h"

void ApplyUserWalletReply() {}
void PollRewardsReply() {}

const HandlerDecl* Wallet_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
