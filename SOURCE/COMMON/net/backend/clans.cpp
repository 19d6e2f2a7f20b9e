// Clan replies and clan lists.
#include "net/backend/clans.h"

#include "engine/handler.h"

void PollClanReplies() {}
void PollClanListReplies() {}

const HandlerDecl* Clan_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
