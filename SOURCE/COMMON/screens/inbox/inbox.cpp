#include "screens/inbox/inbox.h"

void InboxScreens_Decls(std::vector<HandlerDecl>& out) {
  RewardsAndSupport_Decls(out);
}
