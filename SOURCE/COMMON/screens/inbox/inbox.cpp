/*
 * Appends the inbox screens' handler declarations to one list the caller owns, group by group.
 */
#include "screens/inbox/inbox.h"

#include "screens/inbox/storedshots.h"

void InboxScreens_Decls(std::vector<HandlerDecl>& out) {
  StoredShots_Decls(out);
  ShotPopups_Decls(out);
  CoinRequests_Decls(out);
  Gifting_Decls(out);
  GiftHub_Decls(out);
  RewardsAndSupport_Decls(out);
}
