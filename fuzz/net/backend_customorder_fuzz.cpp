// Fuzzes the customisation engine's order reply as PollCustomBundleReply reads it: the list
// keeps its twenty entries, its count and group, and the call slot is released.
#include "net/backend/backend.h"
#include "net/backend/startup.h"

#include "engine/blk.h"
#include "testkit/engineinit.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  tvBackend_Reset();
  // Count 0: nothing is stored, only the reply is read.
  tvCustomBundles = {};
  tvCustomBundles.group = 9;
  int32_t id = QueueServiceCall("Analytics/ProcessCustomizationEngineApi", "", 1);
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  slot.status = 200;
  slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(size + 1)));
  memcpy(slot.reply, data, size);
  slot.reply[size] = 0;
  tvCustomBundleCallId = id;
  PollCustomBundleReply();
  if (tvCustomBundleCallId != 0 || tvCustomBundles.count != 0 || tvCustomBundles.group != 9 ||
      GetCallReply(id) != nullptr)
    __builtin_trap();
  tvBackend_Reset();
  tvBlk_FreeAll();
  return 0;
}
