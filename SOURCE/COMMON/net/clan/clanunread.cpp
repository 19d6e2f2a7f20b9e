#include "net/clan/clanunread.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/numberformat.h"
#include "game/data/schedule.h"
#include "game/data/user.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"

#include <cstring>

namespace clanunread {
namespace {
constexpr int32_t kShownMax = 99;
}  // namespace
}  // namespace clanunread

void RunClanUnreadBadge(int32_t id, const void*) {
  HandlerScope scope(id);
  if (tvServiceNotices.clanDisabled) {
    tvObj_Show(kClanBadgeHolder, 0.0f);
    return;
  }
  const ClanInboxState* inbox = ClanInbox();
  int32_t count = inbox ? inbox->unreadCount : 0;
  if (ClanIdUsable()) {
    const ClanChatState* chat = ClanChat();
    if (!tvServiceNotices.chatDisabled && chat) count += chat->unreadCount;
    const int32_t intervalEnd = tvClientData.ClnLI;
    if (intervalEnd > 0 && intervalEnd < GetServerTime()) count += 1;
  }
  if (count > clanunread::kShownMax)
    tvObj_SetText(kClanBadgeCount, "99+", 0);
  else
    SetObjectTextInt(kClanBadgeCount, count);
  tvObj_Show(kClanBadgeHolder, count != 0 ? 1.0f : 0.0f);
}

const HandlerDecl* ClanUnreadBadge_Decls(int32_t* count) {
  static const HandlerDecl kDecls[] = {{kClanUnreadBadgeId, RunClanUnreadBadge, nullptr, 0}};
  *count = 1;
  return kDecls;
}
