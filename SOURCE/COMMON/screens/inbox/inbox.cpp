#include "screens/inbox/inbox.h"

void InboxScreens_Decls(std::vector<HandlerDecl>& out) {
  CoinRequests_Decls(out);
  Gifting_Decls(out);
  GiftHub_Decls(out);
  RewardsAndSupport_Decls(out);
}
