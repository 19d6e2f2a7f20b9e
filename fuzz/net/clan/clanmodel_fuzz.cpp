// Fuzzes the clan member model's replies: the first byte picks the request (kind, detail
// flag, action code, selected member), the second the call's end (200 with the rest as
// the reply, or a failure with the rest as the server's message), and the poller reads it.
#include "net/clan/clanmodel.h"

#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Does nothing: a block borrowed from another screen needs storage here, not behaviour.
void NoState(int32_t, const void*) {}
std::vector<HandlerDecl> g_decls;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  // The same n is reused, so from here it counts the model's own declarations, appended after the
  // backend's.
  const HandlerDecl* model = ClanModel_Decls(&n);
  g_decls.insert(g_decls.end(), model, model + n);
  // Screens whose words the model sets.
  for (int32_t id : {1112, 1634, 1670, 1673, 1679, 1683, 1684, 1732, 2021, 2022, 2026})
    if (std::none_of(g_decls.begin(), g_decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      g_decls.push_back({id, NoState, nullptr, 128 * 4});
  // Set only once the list is complete: the catalogue gets a raw pointer, and a later push_back
  // could move the array.
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const uint8_t pick = data[0], end = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  tvBackend_OnRestart();
  tvGlobals_Reset();
  Startup_SetUserId("user-000001");
  tvStr_Assign(&tvUserClan.clanId, "clan-000002");
  tvUserClan.inClan = 1;
  if (ClanModelState* m = ClanModel()) m->leaveFlag = pick >> 7;

  // Nothing is sent: the call only claims a slot, and the code below writes its outcome by hand.
  const int32_t id = QueueServiceCall("Fuzz/Reply", "", 1);
  static constexpr int32_t kCodes[] = {0, 1, 2, 3, 4, 5, 7, 8};
  // The fields share bits of the one byte. For pick 0x6D the kind is 1, the detail flag 1, the
  // code kCodes[5] = 5, the fifth value 1 - 1 = 0 and the last 3. The fifth runs from -1 to 2, so
  // "none" style negatives are covered too.
  const ClanModelRequest request{id, pick & 3, (pick >> 2) & 1, kCodes[(pick >> 3) & 7], (pick >> 6) - 1, (pick >> 5) & 3};
  if (!QueueClanModelRequest(request)) __builtin_trap();
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  static constexpr int32_t kStatuses[] = {200, 500, 404, 200};
  // Remainders 0 and 3 both give 200, so half of the end bytes lead to reply parsing.
  slot.status = kStatuses[end % 4];
  if (slot.status == 200) {
    // One byte more than the text, for the terminator that the copy below brings along.
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
    if (!slot.reply) return 0;
    memcpy(slot.reply, text.c_str(), text.size() + 1);
  } else {
    ServiceError& e = tvBackend.server.Error;
    // Cuts a text longer than the message buffer and still terminates it.
    snprintf(e.message, sizeof e.message, "%s", text.c_str());
    e.callId = id;
    e.code = slot.status;
  }
  PollClanMemberModel();
  // The second pass runs with the request already finished and must cope with that.
  PollClanMemberModel();
  if (slot.reply != nullptr) __builtin_trap();  // the finished call is released
  const ClanModelState* m = ClanModel();
  // The counts are checked after both passes, so a list that grew past its limit in either one
  // traps.
  if (!m || m->requestCount < 0 || m->requestCount > kClanModelRequests || m->memberCount < 0 ||
      m->memberCount > kClanModelMaxItems || m->exMemberCount > kClanModelMaxItems ||
      tvUserClan.memberDetailCount > kClanModelMaxItems)
    __builtin_trap();
  tvBackend_OnRestart();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
