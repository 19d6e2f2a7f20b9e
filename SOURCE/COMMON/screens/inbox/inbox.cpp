#include "screens/inbox/inbox.h"

void InboxScreens_Decls(std::vector<HandlerDecl>& out) {
  GiftHub_Decls(out);
}
