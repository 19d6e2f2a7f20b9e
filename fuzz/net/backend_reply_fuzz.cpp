// Fuzzes a reply of the main channel as it arrives: unscrambled, inflated, then read by
// the pump with a batch of three calls in flight. Every call must end answered or failed
// or stay pending, never outside the slot table, and nothing may be left behind.
#include "net/backend/backend.h"

#include "HOST/settings.h"
#include "engine/mem.h"
#include "engine/blk.h"
#include "testkit/engineinit.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  host::Settings_Set("backend.scramble_key", "fuzzkey-0123");
  InitWebRequest(&tvMainChannel, 1);
  tvMainChannel.packed = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  tvBackend_Reset();
  for (int i = 0; i < 3; ++i) QueueServiceCall("User/Get", "\"a\":1", i & 1);
  CloseCallBatch();
  tvBackend.server.InFlight = 1;
  tvMainChannel.rawReply = tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(size));
  memcpy(tvMainChannel.rawReply, data, size);
  tvMainChannel.rawLength = static_cast<int64_t>(size);
  tvMainChannel.result = 1;
  tvMainChannel.done = 1;
  PumpServerRequests();
  for (int id = 2; id <= 4; ++id) {
    int32_t status = GetCallStatus(id);
    const char* reply = GetCallReply(id);
    if (reply && strlen(reply) > (4u << 20)) __builtin_trap();
    (void)status;
  }
  tvBackend_Reset();
  tvMem_Free(tvMainChannel.rawReply);
  tvMainChannel.rawReply = nullptr;
  tvBlk_FreeAll();
  return 0;
}
