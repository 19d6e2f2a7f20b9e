// Fuzzes the login flow's reply reading through its states. The first byte picks the reply:
// even, the User/Login reply read by StateLogin; odd, the User/GetCognitoId reply read by
// StateNewPlayer. The rest is the reply's data text.
#include "net/backend/backend.h"
#include "net/backend/startup.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "gui/state.h"
#include "testkit/engineinit.h"

#include <cstring>
#include <string>

namespace {
void RunPhase(int32_t id, int32_t phase) {
  HandlerPhase = phase;
  tvHandler_CallById(id);
}

// Answers call id with the text as a successful reply.
void Answer(int32_t id, const std::string& text) {
  if (id <= 0 || id >= kCallSlots) return;
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  char* reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
  if (!reply) return;
  std::memcpy(reply, text.c_str(), text.size() + 1);
  if (slot.reply) tvBlk_Free(slot.reply);
  slot.reply = reply;
  slot.status = 200;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* decls = tvBackend_StateDecls(&n);
  tvHandler_SetCatalogue(decls, n);
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  tvGlobals_Reset();
  tvState_Reset();
  tvBackend_Reset();
  Startup_ResetLogin();
  if ((data[0] & 1) == 0) {
    RunPhase(kStateLogin, kPhaseEnter);  // nothing stored: a login without an identity
    Answer(tvUserPoll.callId, text);
    RunPhase(kStateLogin, kPhaseUpdate);
  } else {
    RunPhase(kStateNewPlayer, kPhaseEnter);
    RunPhase(kStateNewPlayer, kPhaseUpdate);  // stage 0 sends the identity call
    Answer(tvBackend.lastCallId, text);
    RunPhase(kStateNewPlayer, kPhaseUpdate);
  }
  // The user id text stays within its field, whatever the reply held.
  if (std::strlen(Startup_UserId()) >= static_cast<size_t>(kUserIdBytes)) __builtin_trap();
  // So does the session the login reply gave, and the next batch's envelope carries it.
  if (strnlen(tvUser.sessionId, sizeof tvUser.sessionId) >= sizeof tvUser.sessionId) __builtin_trap();
  static char envelope[16384];
  if (FormatBatchEnvelope(envelope, sizeof envelope, "") < 0) __builtin_trap();
  tvDoc_Close(0);
  tvUser_Reset();
  tvClientData_Reset();
  tvPollers = {};
  tvBackend_Reset();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
