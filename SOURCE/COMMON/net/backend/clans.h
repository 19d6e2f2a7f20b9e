#pragma once
#include <cstdint>

// Clan replies (915) and clan lists (916).

void PollClanReplies();
void PollClanListReplies();

struct HandlerDecl;
const HandlerDecl* Clan_Decls(int32_t* count);
