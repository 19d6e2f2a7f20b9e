// Fuzzes the clan chat list: the input is split at zero bytes into chat texts, each
// received from one member (the first byte of a text picks the user or another member)
// while subscribed, and taken by UpdateClanChat into the list of 100.
#include "net/clan/clanchat.h"

#include "JVector.h"
#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "net/clan/chatkit.h"
#include "testkit/engineinit.h"

#include <string>
#include <vector>

namespace {
std::vector<HandlerDecl> g_decls;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* d = tvBackend_StateDecls(&n);
  g_decls.assign(d, d + n);
  d = ClanChat_Decls(&n);
  g_decls.insert(g_decls.end(), d, d + n);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  Startup_SetUserId("me-0001");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  tvStr_Assign(&tvUserClan.clanId, "clan-0001");
  tvUserClan.inClan = 1;
  ClanChatListener().subscribeChannelsReturn(RelayKit::Common::JVector<RelayKit::Common::JString>(), RelayKit::Common::JVector<bool>());
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  while (p < end) {
    const char* stop = static_cast<const char*>(memchr(p, 0, static_cast<size_t>(end - p)));
    if (!stop) stop = end;
    if (stop > p) {
      std::string text(p + 1, stop);
      PushIncomingChatMessage((*p & 1) ? "me-0001" : "u1", text.c_str());
    }
    p = stop + 1;
  }
  UpdateClanChat();  // the history at once
  UpdateClanChat();
  const ClanChatState* st = ClanChat();
  if (!st || st->entryCount < 0 || st->entryCount > kClanChatEntries) __builtin_trap();
  for (const ClanChatEntry& e : st->entries)
    if (e.holeCount < 0 || e.holeCount > kClanChatHoles) __builtin_trap();
  ClanChatListener().disconnectReturn();
  UpdateClanChat();  // idle with entries: the list is closed and cleared
  ClearClanChatList();
  ClearIncomingChatMessages();
  tvBackend_OnRestart();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
