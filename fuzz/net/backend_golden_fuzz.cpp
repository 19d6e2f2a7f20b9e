// Fuzzes the golden-shot request's reply as the match states read it: the pump reads the
// bytes as the reply of the request in flight (validation call 2, wind call 3), the match
// door reads the validation's status and error text, the wallet and wind pollers take their
// calls, and the door releases the request. The error text stays within its buffer and
// every call the pollers finished or the door released holds no reply.
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"

#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/match/matchdoor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

void NoState(int32_t, const void*) {}
std::vector<HandlerDecl> g_decls;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvGameTable_SetRows(10, 20, 50);
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  // Blocks of other screens that the pump and the pollers write words of.
  for (int32_t id : {1028, 1112, 1114, 1366, 1732, 1809, 1810, 2248, 2251})
    if (std::none_of(g_decls.begin(), g_decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      g_decls.push_back({id, NoState, nullptr, 256 * 4});
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  tvBackend_InstallMatchDoor();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tvBackend_OnRestart();
  tvGlobals_Reset();

  // The request in flight, as the pump leaves it after sending.
  GoldenShotRequestState& g = tvBackend.golden;
  const int32_t validation = tvBackend_DrawCallId(), wind = tvBackend_DrawCallId();
  for (int32_t id : {validation, wind}) tvBackend.callSlots.slots[id] = {0, nullptr, 1};
  SetWalletReplyCall(validation);
  tvBackend_SetStateWord(kGoldenWindPollerId, 0, wind);
  g.validationId = validation;
  g.windId = wind;
  g.inFlight = 1;
  tvBackend.server.InFlight = 1;

  HandleServiceReply(text.c_str());
  const MatchBackendDoor& door = tvMatch_BackendDoor();
  const int32_t call = door.validationCall();
  if (call != validation) __builtin_trap();
  door.callStatus(call);
  const char* error = door.callError(call);
  if (!error || strnlen(error, kServiceErrorMax + 1) > kServiceErrorMax) __builtin_trap();
  ApplyUserWalletReply();
  PollGoldenShotWindReply();
  door.releaseGoldenShot();
  if (door.validationCall() != 0) __builtin_trap();
  if (tvBackend.callSlots.slots[validation].reply != nullptr) __builtin_trap();
  // The wind call is the poller's until it finishes: then its reply is gone too.
  if (tvBackend.callSlots.slots[wind].status != 0 && tvBackend.callSlots.slots[wind].reply != nullptr) __builtin_trap();
  tvBackend_OnRestart();
  tvGlobals_Reset();
  tvBlk_FreeAll();
  return 0;
}
