// Fuzzes the clan inbox and the clan pollers: the first byte picks the reader (inbox,
// league ids, league intervals, activity statuses, tournament counters), the second the
// call's end (200 with the rest as the reply, or a failure with the rest as the server's
// message). Every finished call is released and the lists stay within their blocks.
#include "net/clan/clanmessages.h"
#include "net/clan/clanpollers.h"

#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in as the callback of blocks that only need to exist so the readers can write to them.
void NoState(int32_t, const void*) {}
std::vector<HandlerDecl> g_decls;

// Puts the call id where the chosen reader looks for it. Readers 1 and 2 go to the same list and
// differ only in the kind stored with the id.
void Arm(uint8_t reader, int32_t id) {
  switch (reader) {
    case 0: ClanInbox()->callId = id; break;
    case 1: AddClanLeagueHistoryCall(id, kClanLeagueIds); break;
    case 2: AddClanLeagueHistoryCall(id, kClanLeagueHistory); break;
    case 3: AddActivityStatusCall(id); break;
    default: ClanTournamentStats()->callId = id; break;
  }
}

// Must keep the same numbering as Arm, or the armed call would never be polled. Readers 1 and 2
// share one poller, which tells them apart by the kind Arm gave.
void Poll(uint8_t reader) {
  switch (reader) {
    case 0: UpdateClanMessages(); break;
    case 1:
    case 2: PollClanLeagueHistory(); break;
    case 3: PollActivityStatuses(); break;
    default: PollClanTournamentStats(); break;
  }
}

// Frees the strings each row holds, not the row block itself. The count is checked against the
// list's capacity before the walk, so a bad count traps instead of reading past the rows; a list
// without rows is skipped.
void FreeInboxTexts(uint32_t handle, int32_t count) {
  ClanInboxMessage* rows = ListRows<ClanInboxMessage>(handle);
  if (count > ListCapacity<ClanInboxMessage>(handle)) __builtin_trap();
  for (int32_t i = 0; rows && i < count; ++i)
    for (DynString* s : {&rows[i].id, &rows[i].senderId, &rows[i].senderName, &rows[i].senderFacebookId,
                         &rows[i].clanId, &rows[i].clanName, &rows[i].body, &rows[i].targetUserId, &rows[i].lId})
      tvStr_Free(s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  // Each function overwrites n with its own count, so its range is appended before the next one is
  // asked.
  for (const HandlerDecl* (*clan)(int32_t*) : {ClanMessages_Decls, ClanPollers_Decls}) {
    const HandlerDecl* d = clan(&n);
    g_decls.insert(g_decls.end(), d, d + n);
  }
  // Blocks of the screens the readers write words of.
  for (int32_t id : {1634, 1679, 1680, 1681, 1684, 1732, 1757, 1761, 2034, 2037, 2089, 2090, 29084})
    if (std::none_of(g_decls.begin(), g_decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      g_decls.push_back({id, NoState, nullptr, 64 * 4});
  // Comes after the last push_back, since growing the vector could move the array whose address is
  // passed here.
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  // Folds the byte onto the five readers: 13 gives 3, the activity statuses.
  const uint8_t reader = data[0] % 5;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  tvBackend_OnRestart();
  tvGlobals_Reset();
  // Row 74 is the last index used, so 75 zeroed rows are needed before it can be written.
  tvGameData.settings.rows.assign(75, SettingsRow{});
  tvGameData.settings.rows[74] = {74, 1.0f};  // the clan tournament counters are on
  tvGameData.settings.count = 75;
  tvStr_Assign(&tvUserClan.clanId, "clan-000002");
  tvUserClan.joinedAt = 1;

  const int32_t id = QueueServiceCall("Fuzz/Reply", "", 1);
  Arm(reader, id);
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  static constexpr int32_t kStatuses[] = {200, 500, -1, 200};
  // A remainder of 1 gives 500 and 2 gives -1; both 0 and 3 give 200, so replies are read as often
  // as failures.
  slot.status = kStatuses[data[1] % 4];
  if (slot.status == 200) {
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
    if (!slot.reply) return 0;
    // Copies the terminator too, which is why the block is one byte larger than the text.
    memcpy(slot.reply, text.c_str(), text.size() + 1);
  } else {
    snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", text.c_str());
  }
  Poll(reader);
  if (slot.reply != nullptr) __builtin_trap();  // every finished call is released

  const ClanInboxState* inbox = ClanInbox();
  // Notices and requests share one limit, so their sum is tested; unread messages are counted
  // among the notices only.
  if (inbox->noticeCount + inbox->requestCount > kMaxInboxMessages || inbox->unreadCount > inbox->noticeCount)
    __builtin_trap();
  // The rows are reached through the inbox's handles, so their texts are freed before the resets
  // and bulk frees at the end.
  FreeInboxTexts(inbox->notices, inbox->noticeCount);
  FreeInboxTexts(inbox->requests, inbox->requestCount);
  const ClanLeagueHistoryState* h = ClanLeagueHistory();
  // An index must lie below the interval count, but an empty list still allows 0: with no
  // intervals the bound is 1, with three it is 3, so 2 is the highest index accepted.
  if (h->intervalCount > ListCapacity<ClanLeagueInterval>(h->intervals) ||
      h->leagueCount > ListCapacity<int32_t>(h->leagues) || h->newest >= std::max(h->intervalCount, 1) ||
      h->previous >= std::max(h->intervalCount, 1))
    __builtin_trap();
  // Queued message texts are strings of their own and are freed one by one, as the inbox texts
  // were.
  if (ClanMessageContext* ctx = ClanMessages())
    for (DynString& s : ctx->queue) tvStr_Free(&s);
  ClearUserClanInfo();
  tvBackend_OnRestart();
  tvGlobals_Reset();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
