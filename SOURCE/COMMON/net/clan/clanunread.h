#pragma once
#include <cstdint>

struct HandlerDecl;

// The clan button's unread badge (1719): the inbox's unread items, and for a member of a
// real clan the chat's unread messages and a finished league interval. Code below this
// folder reaches it by its id through UpdateClanUnreadBadge (game/data/clanbadge.h).
constexpr int32_t kClanUnreadBadgeId = 1719;
constexpr int32_t kClanBadgeHolder = 27964, kClanBadgeCount = 27967;
void RunClanUnreadBadge(int32_t id, const void* params);
const HandlerDecl* ClanUnreadBadge_Decls(int32_t* count);
