#include "screens/inbox/inbox.h"

#include "screens/inbox/storedshots.h"

void InboxScreens_Decls(std::vector<HandlerDecl>& out) {
  StoredShots_Decls(out);
  ShotPopups_Decls(out);
}
